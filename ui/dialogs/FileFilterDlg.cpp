/*
 * Edits a list of file filter masks in a working copy and writes it back to the caller's list only
 * on OK. Each row shows the mask at the same index in m_working, so every add, delete and reset
 * changes the vector and the rows together to keep the indices matching. The Set checkbox marks
 * masks as selected, and ApplyAnyFileRule keeps an any-file mask from being selected together with
 * other masks. Masks are added and edited through ClFileFilterEditDlg, and an anchored positioner
 * moves the controls when the dialog is resized.
 */
#include "ui/dialogs/FileFilterDlg.h"

#include "ui/controls/DialogUnits.h"
#include "ui/controls/ListCtrl.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/FileFilterEditDlg.h"

#include <QItemSelectionModel>
#include <QPushButton>

namespace {

enum Column { SetColumn = 0, NameColumn = 1, FiltersColumn = 2 };

} // namespace

// Does nothing when the index is out of range or the mask was just unselected. A newly selected
// any-file mask unselects every other mask; any other mask unselects only the any-file masks. For
// example, with [any, *.jpg, *.png] all selected, ticking *.jpg unselects only the first.
void ApplyAnyFileRule(ClFileFilterList& filters, std::size_t changed)
{
    if (changed >= filters.size() || !filters[changed].m_selected)
        return;
    const bool anyFile = filters[changed].IsAnyFileMask();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (i != changed && (anyFile || filters[i].IsAnyFileMask()))
            filters[i].m_selected = false;
    }
}

ClFileFilterDlg::ClFileFilterDlg(ClFileFilterList& target, const ClFileFilterList& defaults, const QString& caption,
                                 QWidget* parent)
    : QDialog(parent),
      m_target(target),
      m_defaultList(defaults),
      m_working(target),
      m_list(new ClListCtrl(this)),
      m_add(new QPushButton("&Add Mask", this)),
      m_edit(new QPushButton("&Edit Mask", this)),
      m_delete(new QPushButton("&Delete Mask", this)),
      m_defaults(new QPushButton("De&faults", this))
{
    // Controls come first, because filling the rows needs the list's columns.
    MakeControls();
    OnInitDialog(caption);
}

void ClFileFilterDlg::OnInitDialog(const QString& caption)
{
    setWindowTitle(caption);
    FillRows();
}

void ClFileFilterDlg::MakeControls()
{
    const ClDialogUnits units(font());
    m_list->SetFullRowSelect(true);
    m_list->setShowGrid(true);
    // These column widths are in pixels, not dialog units.
    m_list->InsertColumn(SetColumn, "Set", Qt::AlignLeft, 40);
    m_list->InsertColumn(NameColumn, "Name", Qt::AlignLeft, 100);
    m_list->InsertColumn(FiltersColumn, "Filters", Qt::AlignLeft, 300);
    m_list->setGeometry(units.Rect(7, 7, 301, 129));
    m_add->setGeometry(units.Rect(315, 25, 50, 14));
    m_edit->setGeometry(units.Rect(315, 43, 50, 14));
    m_delete->setGeometry(units.Rect(315, 62, 50, 14));
    m_defaults->setGeometry(units.Rect(315, 92, 50, 14));
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setGeometry(units.Rect(132, 149, 50, 14));
    cancel->setGeometry(units.Rect(188, 149, 50, 14));
    ok->setDefault(true);
    // The mask buttons never become the default, so Enter stays with OK.
    for (QPushButton* button : {m_add, m_edit, m_delete, m_defaults})
        button->setAutoDefault(false);
    AnchorControls(ok, cancel);

    connect(m_add, &QPushButton::clicked, this, &ClFileFilterDlg::OnAddMask);
    connect(m_edit, &QPushButton::clicked, this, &ClFileFilterDlg::OnEditMask);
    connect(m_delete, &QPushButton::clicked, this, &ClFileFilterDlg::OnDeleteMask);
    connect(m_defaults, &QPushButton::clicked, this, &ClFileFilterDlg::OnDefaults);
    connect(ok, &QPushButton::clicked, this, &ClFileFilterDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ClFileFilterDlg::reject);
    connect(m_list, &ClListCtrl::CheckboxClicked, this, &ClFileFilterDlg::OnClickList);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ClFileFilterDlg::OnItemChangedList);
}

// The dialog grows to show long masks and may be smaller than its design, so
// it fits a small screen: the list takes the change, the mask buttons follow
// the right edge, OK and Cancel the bottom.
void ClFileFilterDlg::AnchorControls(QWidget* ok, QWidget* cancel)
{
    const ClDialogUnits units(font());
    AnchorDialog(*this, m_positioner, units.Rect(0, 0, 372, 170).size(), units.Rect(0, 0, 320, 150).size(),
                 {{m_list, ClControlPos::kStretchWidth | ClControlPos::kStretchHeight},
                  {m_add, ClControlPos::kMoveRight},
                  {m_edit, ClControlPos::kMoveRight},
                  {m_delete, ClControlPos::kMoveRight},
                  {m_defaults, ClControlPos::kMoveRight},
                  {ok, ClControlPos::kMoveDown},
                  {cancel, ClControlPos::kMoveDown}});
}

void ClFileFilterDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The base class runs first, so the new size is in place when the controls are moved.
    m_positioner.MoveControls();
}

void ClFileFilterDlg::FillRows()
{
    m_list->DeleteAllItems();
    for (std::size_t i = 0; i < m_working.size(); ++i)
        FillRow(m_list->InsertItem(static_cast<int>(i)));
    // Refilling the rows clears the selection, so Edit and Delete are updated.
    OnItemChangedList();
}

void ClFileFilterDlg::FillRow(int row)
{
    ShowSetBox(row);
    const ClFilterRowTexts shown = OnGetDispInfoList(row);
    m_list->SetItemText(row, NameColumn, shown.name);
    m_list->SetItemText(row, FiltersColumn, shown.filters);
}

void ClFileFilterDlg::ShowSetBox(int row)
{
    m_list->SetCheckbox(row, SetColumn, m_working[static_cast<std::size_t>(row)].m_selected ? 1 : 0);
}

ClFilterRowTexts ClFileFilterDlg::OnGetDispInfoList(int row) const
{
    const ClFileFilterMask& filter = m_working[static_cast<std::size_t>(row)];
    return {TextFromBytes(filter.GetName()), TextFromBytes(filter.GetFilters())};
}

void ClFileFilterDlg::OnClickList(int row, int column)
{
    if (column != SetColumn || row < 0 || row >= static_cast<int>(m_working.size()))
        return;
    const auto changed = static_cast<std::size_t>(row);
    // The box's state after the click becomes the mask's selected flag.
    m_working[changed].m_selected = m_list->GetCheckbox(row, SetColumn) == 1;
    ApplyAnyFileRule(m_working, changed);
    // Every box is redrawn, because the rule may have unticked other masks.
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        ShowSetBox(i);
}

void ClFileFilterDlg::OnItemChangedList()
{
    const bool selected = m_list->GetFirstSelectedItem() >= 0;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void ClFileFilterDlg::OnAddMask()
{
    ClFileFilterEditDlg edit(this);
    edit.SetCaption("Add Filter");
    // A cancelled edit dialog leaves the list unchanged.
    if (edit.exec() != QDialog::Accepted)
        return;
    ClFileFilterMask filter;
    filter.SetName(edit.GetName());
    filter.SetFilters(edit.GetFilterText());
    m_working.push_back(std::move(filter));
    // Appended at the end, matching the push_back into m_working.
    const int row = m_list->InsertItem(m_list->GetItemCount());
    FillRow(row);
    m_list->SelectItem(row);
}

void ClFileFilterDlg::OnEditMask()
{
    const int row = m_list->GetFirstSelectedItem();
    if (row < 0 || row >= static_cast<int>(m_working.size()))
        return;
    ClFileFilterMask& filter = m_working[static_cast<std::size_t>(row)];
    ClFileFilterEditDlg edit(this);
    edit.SetCaption("Edit Filter");
    edit.SetName(filter.GetName());
    edit.SetFilterText(filter.GetFilters());
    if (edit.exec() != QDialog::Accepted)
        return;
    filter.SetName(edit.GetName());
    filter.SetFilters(edit.GetFilterText());
    FillRow(row);
    m_list->SelectItem(row);
}

void ClFileFilterDlg::OnDeleteMask()
{
    const int row = m_list->GetFirstSelectedItem();
    if (row < 0 || row >= static_cast<int>(m_working.size()))
        return;
    const std::string& name = m_working[static_cast<std::size_t>(row)].GetName();
    const QString question = "Do you want to delete the filter: " + TextFromBytes(name) + " ?";
    // Only Yes deletes; No and Cancel both keep the mask.
    if (ShowPlainMessage(this, question, QMessageBox::Warning,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    // The row and the mask are removed together, so the later rows still match their indices.
    m_list->DeleteItem(row);
    m_working.erase(m_working.begin() + row);
    if (m_list->GetItemCount() > 0)
        m_list->SelectItem(std::min(row, m_list->GetItemCount() - 1));
    OnItemChangedList();
}

void ClFileFilterDlg::OnDefaults()
{
    // Only the working list is reset; the caller's list changes on OK alone.
    m_working = m_defaultList;
    FillRows();
}

void ClFileFilterDlg::accept()
{
    // The whole working list replaces the caller's list, in its current order.
    m_target = m_working;
    QDialog::accept();
}
