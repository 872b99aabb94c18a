// The size and mask filter fields of the main form. Every user edit goes into
// the settings at once and marks the document modified; the view's refresh
// sets the fields with their signals blocked, so it marks nothing.
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "engine/TextHelpers.h"
#include "ui/controls/FlatComboBox.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/FileFilterDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Digits only: "-5" or "1.5" cannot become a size that keeps nothing. Twenty
// digits hold every 64-bit size; a larger number is stored as the largest.
void AcceptDigitsOnly(QLineEdit& edit)
{
    if (!edit.validator())
        edit.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,20}"), &edit));
}

// The box shows the stored unit in its own spelling; a unit it does not list
// counts as bytes, as the scan counts it, and shows "B". Tells nothing.
void ShowStoredUnit(QComboBox& box, const std::string& unit)
{
    int index = 0;
    for (int i = 0; i < box.count(); ++i) {
        if (EqualsNoCase(BytesFromText(box.itemText(i)), unit))
            index = i;
    }
    const QSignalBlocker quiet(&box);
    box.setCurrentIndex(index);
}

std::uint64_t SizeOf(const QLineEdit& edit)
{
    return StringToUInt64(BytesFromText(edit.text()));
}

} // namespace

void ShowMaskText(QLineEdit& field, const std::string& masks)
{
    field.setText(TextFromBytes(masks));
    // A long text shows its start, where the first masks are.
    field.setCursorPosition(0);
}

void ClKelvaronView::OnMinSizeCheck()
{
    m_settings.m_minSizeEnabled = m_form->minSizeOn->isChecked();
    EnableSizeControls();
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnMaxSizeCheck()
{
    m_settings.m_maxSizeEnabled = m_form->maxSizeOn->isChecked();
    EnableSizeControls();
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnMinSizeUnitChange()
{
    m_settings.SetMinSizeUnit(BytesFromText(m_form->minUnit->currentText()));
    ShowStoredSizeUnits();
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnMaxSizeUnitChange()
{
    m_settings.SetMaxSizeUnit(BytesFromText(m_form->maxUnit->currentText()));
    ShowStoredSizeUnits();
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnMinSizeChange()
{
    m_settings.m_minSize = SizeOf(*m_form->minSize);
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnMaxSizeChange()
{
    m_settings.m_maxSize = SizeOf(*m_form->maxSize);
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnSetIncludeFilter()
{
    if (EditFilters(m_filters.m_includeFilters, m_filters.GetDefaultIncludeFilters(), "Manage Include Filters"))
        ShowMaskText(*m_form->includeMasks, m_filters.GetIncludeMaskText());
}

void ClKelvaronView::OnSetExcludeFilter()
{
    if (EditFilters(m_filters.m_excludeFilters, m_filters.GetDefaultExcludeFilters(), "Manage Exclude Filters"))
        ShowMaskText(*m_form->excludeMasks, m_filters.GetExcludeMaskText());
}

bool ClKelvaronView::EditFilters(ClFileFilterList& filters, const ClFileFilterList& defaults, const char* title)
{
    ClFileFilterDlg dialog(filters, defaults, title, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_doc.SetModifiedFlag();
    return true;
}

void ClKelvaronView::AcceptDigitsOnlyInSizes()
{
    AcceptDigitsOnly(*m_form->minSize);
    AcceptDigitsOnly(*m_form->maxSize);
}

void ClKelvaronView::ShowStoredSizeUnits()
{
    ShowStoredUnit(*m_form->minUnit, m_settings.GetMinSizeUnit());
    ShowStoredUnit(*m_form->maxUnit, m_settings.GetMaxSizeUnit());
}

void ClKelvaronView::EnableSizeControls()
{
    const Form& form = *m_form;
    form.minSize->setEnabled(m_settings.m_minSizeEnabled);
    form.minUnit->setEnabled(m_settings.m_minSizeEnabled);
    form.maxSize->setEnabled(m_settings.m_maxSizeEnabled);
    form.maxUnit->setEnabled(m_settings.m_maxSizeEnabled);
}
