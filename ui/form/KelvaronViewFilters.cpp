// The size and mask filter fields of the main form.
#include "ui/form/KelvaronViewForm.h"

void ClKelvaronView::OnMinSizeCheck() {}
void ClKelvaronView::OnMaxSizeCheck() {}
void ClKelvaronView::OnMinSizeUnitChange() {}
void ClKelvaronView::OnMaxSizeUnitChange() {}
void ClKelvaronView::OnMinSizeChange() {}
void ClKelvaronView::OnMaxSizeChange() {}
void ClKelvaronView::OnSetIncludeFilter() {}
void ClKelvaronView::OnSetExcludeFilter() {}
void ClKelvaronView::EnableSizeControls() {}
