#pragma once
// A drop-down list drawn flat.

#include <QComboBox>

class ClFlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ClFlatComboBox(QWidget* parent = nullptr);
};
