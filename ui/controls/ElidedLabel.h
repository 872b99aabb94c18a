#pragma once
// A one-line label of plain text that never asks for more than a few
// characters of width: what does not fit is elided, and the whole text is then
// its tooltip. For panes whose text comes from outside (prompts, paths), so a
// long text never widens the window that holds them.

#include <QLabel>

class ClElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // The whole text, shown elided where the label is too narrow for it.
    void SetText(const QString& text);

    QSize minimumSizeHint() const override;
    // The text as drawn at the label's present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateToolTip();

    Qt::TextElideMode m_mode;
};
