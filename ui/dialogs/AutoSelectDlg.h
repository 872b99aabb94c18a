#pragma once
// Lets the user order the automatic-selection rules and choose which end of
// each criterion is kept, before the selection runs. The dialog edits copies;
// the caller's rules change only on OK, in the order of the rows.

#include "app/AutoSelectionData.h"

#include <QDialog>

#include <memory>
#include <vector>

class ClListCtrl;
class QPlainTextEdit;
class QPushButton;

// The rule chain in words, rule after rule, as the dialog shows it below its list.
std::string DescribeAutoSelectionRules(const ClAutoSelectionRules& rules);

class ClAutoSelectDlg : public QDialog {
    Q_OBJECT
public:
    ClAutoSelectDlg(ClAutoSelectionRules& rules, QWidget* parent);
    ~ClAutoSelectDlg() override;

    ClListCtrl* List() const { return m_list; }
    QPlainTextEdit* Description() const { return m_description; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* DefaultsButton() const { return m_defaults; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The rules as the rows show them, in row order.
    ClAutoSelectionRules RowRules() const;

    void OnRuleCellClick(int row, int column);
    void OnMoveUp();
    void OnMoveDown();
    void OnDefaults();
    // Hands the rows' rules to the caller's rules.
    void accept() override;

private:
    void CreateControls();
    void CreateList();
    void FitColumns();
    void OnInitDialog();
    // Rows of copies of the rules, the last one selected.
    void ShowRules(const ClAutoSelectionRules& rules);
    void OnRuleItemChanged();
    void SetRuleRow(ClAutoSelectionData* rule, int index);
    void MoveSelectedRule(int offset);
    void RenumberRows();
    void UpdateMoveButtons();
    void UpdateDescription();
    ClAutoSelectionData* RuleAt(int row) const;

    ClAutoSelectionRules& m_target;
    // The dialog's own copies; the rows point at them and may be in another order.
    std::vector<std::unique_ptr<ClAutoSelectionData>> m_copies;
    ClListCtrl* m_list = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
