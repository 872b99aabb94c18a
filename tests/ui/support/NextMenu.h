#pragma once
// Acts once on the next menu shown, as soon as the event loop turns after it
// showed: a test drives the menu a button opens without knowing when it opens
// (a menu's exec does not return until the menu closes).

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <utility>

class NextMenu : public QObject {
public:
    explicit NextMenu(std::function<void(QMenu&)> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }
    ~NextMenu() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::Show || m_seen)
            return false;
        m_seen = true;
        const QPointer<QMenu> target(menu);
        QMetaObject::invokeMethod(
            this,
            [this, target] {
                if (target)
                    m_act(*target);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(QMenu&)> m_act;
    bool m_seen = false;
};
