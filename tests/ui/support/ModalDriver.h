#pragma once
// Answers the modal dialogs the code under test opens while the object lives:
// when a dialog is shown, the next queued step runs on it from inside its own
// event loop; once the queue is empty, the standing step (if any) runs on every
// further dialog. No timers, no polling: the dialog's show event is the gate.
// Every message box shown is recorded with its text and format.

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
    ModalDriver& Answer(QMessageBox::StandardButton button) { return Then(Clicking(button)); }

    // Runs `step` on every dialog shown after the queued steps ran out.
    ModalDriver& ThenEvery(Step step)
    {
        m_standingStep = std::move(step);
        return *this;
    }
    // Answers every message box shown after the queued steps ran out.
    ModalDriver& AnswerEvery(QMessageBox::StandardButton button) { return ThenEvery(Clicking(button)); }

    struct Box {
        QString text;
        Qt::TextFormat format;
    };
    const std::vector<Box>& Boxes() const { return m_boxes; }
    // Modal dialogs shown that a step ran on.
    int DialogsAnswered() const { return m_answered; }
    bool AllStepsRan() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isModal())
            return false;
        Step step = NextStep();
        if (!step)
            return false;
        ++m_answered;
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            m_boxes.push_back({box->text(), box->textFormat()});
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
    static Step Clicking(QMessageBox::StandardButton button)
    {
        return [button](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (box && box->button(button))
                box->button(button)->click();
            else
                dialog.reject();
        };
    }

    Step NextStep()
    {
        if (m_steps.empty())
            return m_standingStep;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        return step;
    }

    std::deque<Step> m_steps;
    Step m_standingStep;
    std::vector<Box> m_boxes;
    int m_answered = 0;
};
