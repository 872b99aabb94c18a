#pragma once
// The controls of the main form, shared by the files that hold the view's handlers.
// The widgets are owned by the view through Qt's parent links.

#include "ui/form/KelvaronView.h"

#include <array>
#include <string>

class CLocationsTabCtrl;
class ClFlatComboBox;
class ClImageButton;
class ClResultsView;
class QCheckBox;
class QLabel;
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
    ClResultsView* results = nullptr;
    QLabel* locationsLabel = nullptr;
    QLabel* includeLabel = nullptr;
    QLabel* excludeLabel = nullptr;
    QLabel* duplicatesLabel = nullptr;
    // Files scanned, original, duplicate, total: the count above, the bytes below.
    std::array<QLineEdit*, 4> counts{};
    std::array<QLineEdit*, 4> bytes{};
    std::array<QLabel*, 4> counterLabels{};
};

// Shows the joined masks from their start.
void ShowMaskText(QLineEdit& field, const std::string& masks);
