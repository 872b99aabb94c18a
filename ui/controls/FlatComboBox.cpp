#include "ui/controls/FlatComboBox.h"

ClFlatComboBox::ClFlatComboBox(QWidget* parent) : QComboBox(parent) {}
