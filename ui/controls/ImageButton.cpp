#include "ui/controls/ImageButton.h"

ClImageButton::ClImageButton(QWidget* parent) : QAbstractButton(parent) {}

void ClImageButton::paintEvent(QPaintEvent*) {}
