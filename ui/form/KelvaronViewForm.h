#pragma once
// The controls of the main form, shared by the files that hold the view's handlers.
// The widgets are owned by the view through Qt's parent links.

#include "ui/form/KelvaronView.h"

class CLocationsTabCtrl;
class ClFlatComboBox;
class ClImageButton;
class QCheckBox;
class QLineEdit;

struct ClKelvaronView::Form {
    CLocationsTabCtrl* locations = nullptr;
    QCheckBox* minSizeOn = nullptr;
    QCheckBox* maxSizeOn = nullptr;
    QLineEdit* minSize = nullptr;
    QLineEdit* maxSize = nullptr;
    ClFlatComboBox* minUnit = nullptr;
    ClFlatComboBox* maxUnit = nullptr;
    QLineEdit* includeMasks = nullptr;
    QLineEdit* excludeMasks = nullptr;
    ClImageButton* includeFilter = nullptr;
    ClImageButton* excludeFilter = nullptr;
};
