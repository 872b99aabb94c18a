/*
 * Shows the automatic-selection rules as list rows, lets the user reorder them and tick which
 * option of each rule is kept, and writes them back to the caller on OK. ShowRules puts a heap
 * copy of each rule in m_copies and stores that copy's address as the row's data. Moving a rule
 * deletes its row and reinserts the same pointer, so m_copies keeps its own order while the row
 * order becomes the rules' order. RowRules reads the rules back through the row pointers, and both
 * the description and accept use it. Defaults replaces the copies and the rows together.
 */
#include "ui/dialogs/AutoSelectDlg.h"

#include "app/AutoSelection.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/ListCtrl.h"
#include "ui/controls/TextBytes.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kPreferenceColumn = 0;
constexpr int kCriterionColumn = 1;
constexpr int kKeepAColumn = 2;
constexpr int kKeepBColumn = 3;

// What the next rule's sentence starts with, after a rule of this criterion.
const char* TieOpening(int previousCriterion)
{
    // Returns empty for the -1 used before the first rule, and for any criterion not listed here.
    switch (previousCriterion) {
    case kAutoSelModified:
        return " If more than one file in group has same modify date then files with ";
    case kAutoSelName:
        return " If more than one file in group has same name length then then files with ";
    case kAutoSelPath:
        return " If more than one file in group has same directory path length then files with ";
    default:
        return "";
    }
}

// The end of a rule's sentence. An unlisted criterion gets an empty ending.
const char* KeptEnding(int criterion)
{
    switch (criterion) {
    case kAutoSelModified:
        return " modify dates will be kept.";
    case kAutoSelName:
        return " names will be kept.";
    case kAutoSelPath:
        return " directory paths will be kept.";
    default:
        return "";
    }
}

// Option -1 asks for the criterion's own label, which the Criterion column shows.
QString Label(int criterion, int option)
{
    return TextFromBytes(GetAutoSelectLabel(criterion, option));
}

} // namespace

std::string DescribeAutoSelectionRules(const ClAutoSelectionRules& rules)
{
    // An empty rule list gives an empty text.
    std::string text;
    // -1 matches no criterion, so TieOpening adds nothing before the first rule.
    int previous = -1;
    for (std::size_t index = 0; index < rules.size(); ++index) {
        const ClAutoSelectionData& rule = rules[index];
        // Only the ticked option is described. For example, [modified keep A, name keep B] gives
        // "Files with <A> modify dates will be kept. If more than one file in group has same
        // modify date then files with <B> names will be kept."
        const int kept = rule.m_bKeepOptionA ? rule.m_nOptionA : rule.m_nOptionB;
        text += TieOpening(previous);
        // Only the first rule opens with "Files with"; each later rule's opening comes from
        // TieOpening.
        if (index == 0)
            text += "Files with ";
        text += GetAutoSelectLabel(rule.m_nCriterion, kept);
        text += KeptEnding(rule.m_nCriterion);
        previous = rule.m_nCriterion;
    }
    return text;
}

// m_target refers to the caller's rules, so they must outlive the dialog.
ClAutoSelectDlg::ClAutoSelectDlg(ClAutoSelectionRules& rules, QWidget* parent) : QDialog(parent), m_target(rules)
{
    CreateControls();
    OnInitDialog();
}

ClAutoSelectDlg::~ClAutoSelectDlg() = default;

void ClAutoSelectDlg::CreateControls()
{
    const ClDialogUnits du(font());
    setWindowTitle(tr("Auto Selection Dialog"));
    setFixedSize(du.X(330), du.Y(169));
    CreateList();
    m_up = new QPushButton(tr("&Up"), this);
    m_up->setGeometry(du.Rect(296, 33, 27, 14));
    m_down = new QPushButton(tr("&Down"), this);
    m_down->setGeometry(du.Rect(296, 49, 27, 14));
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->setGeometry(du.Rect(7, 100, 284, 41));
    m_defaults = new QPushButton(tr("De&faults"), this);
    m_defaults->setGeometry(du.Rect(7, 148, 50, 14));
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setGeometry(du.Rect(182, 148, 50, 14));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setGeometry(du.Rect(239, 148, 50, 14));

    connect(m_up, &QPushButton::clicked, this, &ClAutoSelectDlg::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &ClAutoSelectDlg::OnMoveDown);
    connect(m_defaults, &QPushButton::clicked, this, &ClAutoSelectDlg::OnDefaults);
    connect(m_ok, &QPushButton::clicked, this, &ClAutoSelectDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ClAutoSelectDlg::reject);
}

void ClAutoSelectDlg::CreateList()
{
    const ClDialogUnits du(font());
    m_list = new ClListCtrl(this);
    m_list->setGeometry(du.Rect(7, 7, 284, 88));
    m_list->SetFullRowSelect(true);
    m_list->setShowGrid(true);
    m_list->InsertColumn(kPreferenceColumn, tr("Preference"), Qt::AlignRight, du.FormPixels(65));
    m_list->InsertColumn(kCriterionColumn, tr("Criterion"), Qt::AlignLeft, du.FormPixels(115));
    m_list->InsertColumn(kKeepAColumn, tr("Keep"), Qt::AlignLeft, du.FormPixels(120));
    m_list->InsertColumn(kKeepBColumn, tr("Keep"), Qt::AlignLeft, du.FormPixels(120));
    FitColumns();
    // A checkbox click changes a rule's kept option; a change of selection updates the move
    // buttons.
    connect(m_list, &ClListCtrl::CheckboxClicked, this, &ClAutoSelectDlg::OnRuleCellClick);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // Acts only when rows were newly selected; a change that only deselects leaves the
                // buttons as they were.
                if (!selected.isEmpty())
                    OnRuleItemChanged();
            });
}

void ClAutoSelectDlg::FitColumns()
{
    // The first heading is the longest word; the last column's texts are short,
    // so it gives up what the first needs beyond the list's width.
    QHeaderView* header = m_list->horizontalHeader();
    // Polished first, so that the header's font and style are settled before its size hint is
    // measured.
    header->ensurePolished();
    // One average character is added as a margin beyond the heading's hint.
    const int headingWidth = header->sectionSizeHint(kPreferenceColumn) + header->fontMetrics().averageCharWidth();
    m_list->setColumnWidth(kPreferenceColumn, std::max(m_list->columnWidth(kPreferenceColumn), headingWidth));
    int total = 0;
    for (int column = 0; column < m_list->GetColumns(); ++column)
        total += m_list->columnWidth(column);
    // The usable width is the list's width less its frame on both sides. For example, columns
    // totalling 420 in a list 400 wide with a frame of 1 give an excess of 22, which the last Keep
    // column gives up.
    const int excess = total - (m_list->width() - 2 * m_list->frameWidth());
    if (excess > 0)
        m_list->setColumnWidth(kKeepBColumn, m_list->columnWidth(kKeepBColumn) - excess);
}

void ClAutoSelectDlg::OnInitDialog()
{
    ShowRules(m_target);
}

void ClAutoSelectDlg::ShowRules(const ClAutoSelectionRules& rules)
{
    // The rows point at the copies: they go first.
    m_list->DeleteAllItems();
    // Clearing m_copies frees the rules the old rows point at, which is why the rows are deleted
    // first.
    m_copies.clear();
    for (const ClAutoSelectionData& rule : rules) {
        m_copies.push_back(std::make_unique<ClAutoSelectionData>(rule));
        // Each row is inserted at its own index, and SetRuleRow selects it, so the last rule ends
        // up selected.
        SetRuleRow(m_copies.back().get(), static_cast<int>(m_copies.size() - 1));
    }
    UpdateMoveButtons();
    UpdateDescription();
}

void ClAutoSelectDlg::SetRuleRow(ClAutoSelectionData* rule, int index)
{
    // A negative index inserts no row.
    if (index < 0)
        return;
    const int row = m_list->InsertItem(index);
    // The row keeps the rule's address, and RuleAt casts it back. The pointer is valid only while
    // m_copies still holds that copy.
    m_list->SetItemData(row, reinterpret_cast<std::uintptr_t>(rule));
    m_list->SetItemText(row, kCriterionColumn, Label(rule->m_nCriterion, -1));
    m_list->SetItemText(row, kKeepAColumn, Label(rule->m_nCriterion, rule->m_nOptionA));
    m_list->SetItemText(row, kKeepBColumn, Label(rule->m_nCriterion, rule->m_nOptionB));
    // Exactly one of the two Keep boxes is ticked, the one for the option being kept.
    m_list->SetCheckbox(row, kKeepAColumn, rule->m_bKeepOptionA ? 1 : 0);
    m_list->SetCheckbox(row, kKeepBColumn, rule->m_bKeepOptionA ? 0 : 1);
    m_list->SelectItem(row);
    // Every row is renumbered, because an insert shifts all the rows after it.
    RenumberRows();
}

void ClAutoSelectDlg::RenumberRows()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        m_list->SetItemText(row, kPreferenceColumn, QString::number(row + 1));
        m_list->UpdateSubItem(row, kPreferenceColumn);
    }
}

ClAutoSelectionData* ClAutoSelectDlg::RuleAt(int row) const
{
    // Row data of 0 gives a null pointer, which OnRuleCellClick checks for.
    return reinterpret_cast<ClAutoSelectionData*>(m_list->GetItemData(row));
}

ClAutoSelectionRules ClAutoSelectDlg::RowRules() const
{
    ClAutoSelectionRules rules;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        rules.push_back(*RuleAt(row));
    return rules;
}

void ClAutoSelectDlg::OnRuleCellClick(int row, int column)
{
    // Clicks outside the two Keep columns change nothing.
    if (column != kKeepAColumn && column != kKeepBColumn)
        return;
    ClAutoSelectionData* rule = RuleAt(row);
    if (!rule)
        return;
    // Clicking either box chooses that option, so clicking the box that is already ticked leaves
    // it ticked.
    rule->m_bKeepOptionA = column == kKeepAColumn;
    m_list->SetCheckbox(row, kKeepAColumn, rule->m_bKeepOptionA ? 1 : 0);
    m_list->SetCheckbox(row, kKeepBColumn, rule->m_bKeepOptionA ? 0 : 1);
    UpdateDescription();
}

void ClAutoSelectDlg::OnRuleItemChanged()
{
    UpdateMoveButtons();
}

void ClAutoSelectDlg::OnMoveUp()
{
    MoveSelectedRule(-1);
}

void ClAutoSelectDlg::OnMoveDown()
{
    MoveSelectedRule(+1);
}

void ClAutoSelectDlg::MoveSelectedRule(int offset)
{
    const int selected = m_list->GetFirstSelectedItem();
    const int target = selected + offset;
    // For example, Up on row 0 gives target -1, and Down on the last row gives a target equal to
    // the row count; neither moves anything. No selection gives -1 and returns.
    if (selected < 0 || target < 0 || target >= m_list->GetItemCount())
        return;
    ClAutoSelectionData* rule = RuleAt(selected);
    // Deleting the row leaves the copy in m_copies, so `rule` stays valid for the reinsert.
    // SetRuleRow then selects the row again, so repeated moves keep following the same rule.
    m_list->DeleteItem(selected);
    SetRuleRow(rule, target);
    UpdateMoveButtons();
    UpdateDescription();
}

void ClAutoSelectDlg::UpdateMoveButtons()
{
    const int selected = m_list->GetFirstSelectedItem();
    // Up needs a row above the selection and Down a row below it; with no selection both are
    // disabled.
    m_up->setEnabled(selected > 0);
    m_down->setEnabled(selected >= 0 && selected < m_list->GetItemCount() - 1);
}

void ClAutoSelectDlg::UpdateDescription()
{
    // Described from the rows, so the text follows the current order and ticks, not m_copies.
    m_description->setPlainText(TextFromBytes(DescribeAutoSelectionRules(RowRules())));
}

void ClAutoSelectDlg::OnDefaults()
{
    // Defaults go through ShowRules and replace the copies; the caller's rules stay as they were
    // until OK.
    ShowRules(GetDefaultAutoSelectionRules());
}

void ClAutoSelectDlg::accept()
{
    // The rules are copied out in row order before the dialog closes. Cancel never writes to them.
    m_target = RowRules();
    QDialog::accept();
}
