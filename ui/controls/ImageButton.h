#pragma once
// A small button that shows a picture.

#include <QAbstractButton>

class ClImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClImageButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
