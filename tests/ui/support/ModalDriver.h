#pragma once
// Answers the modal dialogs the code under test opens, in order, while the
// object lives: when a dialog is shown, the next queued step runs on it from
// inside its own event loop. No timers, no polling: the dialog's show event is
// the gate. Message boxes are recorded with their text and format.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <vector>

class ModalDriver : public QObject {
public:
    using Step = std::function<void(QDialog&)>;

    ModalDriver() { qApp->installEventFilter(this); }
    ~ModalDriver() override { qApp->removeEventFilter(this); }

    // Queues a step for the next dialog that is shown modally.
    ModalDriver& Then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    // Queues an answer to a message box: the button is clicked.
    ModalDriver& Answer(QMessageBox::StandardButton button)
    {
        return Then([button](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box && box->button(button))
                box->button(button)->click();
            else
                dialog.reject();
        });
    }

    struct Box {
        QString text;
        Qt::TextFormat format;
    };
    const std::vector<Box>& Boxes() const { return m_boxes; }
    bool AllStepsRan() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isModal() || m_steps.empty())
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            m_boxes.push_back({box->text(), box->textFormat()});
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        QPointer<QDialog> target(dialog);
        QMetaObject::invokeMethod(
            this,
            [target, step = std::move(step)] {
                if (target)
                    step(*target);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::deque<Step> m_steps;
    std::vector<Box> m_boxes;
};
