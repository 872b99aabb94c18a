#pragma once
// Answers every message box the code under test shows while the object lives:
// the box's show event is the gate, the answer is queued into the box's own
// event loop. Each box's text and text format are kept.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include <vector>

class MessageBoxAnswerer : public QObject {
public:
    struct Box {
        QString text;
        Qt::TextFormat format;
    };

    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok) : m_answer(answer)
    {
        qApp->installEventFilter(this);
    }
    ~MessageBoxAnswerer() override { qApp->removeEventFilter(this); }

    const std::vector<Box>& Boxes() const { return m_boxes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            m_boxes.push_back({box->text(), box->textFormat()});
            QPointer<QMessageBox> target(box);
            const auto answer = m_answer;
            QMetaObject::invokeMethod(
                box,
                [target, answer] {
                    if (target)
                        target->done(answer);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QMessageBox::StandardButton m_answer;
    std::vector<Box> m_boxes;
};
