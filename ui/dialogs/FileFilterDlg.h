#pragma once
// "Manage Include Filters" / "Manage Exclude Filters": the filters of one list
// with a check box each (checked filters take part in a scan), Add Mask, Edit
// Mask, Delete Mask and Defaults. It works on a copy; only OK replaces the list.
//
// Checking an any-file filter ("*", "*.*", "*." or ".*") unchecks every other
// filter; checking another filter unchecks the any-file ones. By mouse or Space alike.

#include "app/FileFilterStore.h"
#include "ui/controls/ControlPos.h"

#include <QDialog>

class ClListCtrl;
class QPushButton;

// The two texts the list shows in a filter's row.
struct ClFilterRowTexts {
    QString name;
    QString filters;
};

class ClFileFilterDlg : public QDialog {
    Q_OBJECT
public:
    // `target` is replaced on OK; `defaults` is only read. Both must outlive the dialog.
    ClFileFilterDlg(ClFileFilterList& target, const ClFileFilterList& defaults, const QString& caption,
                    QWidget* parent = nullptr);

    ClListCtrl* FilterList() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* DefaultsButton() const { return m_defaults; }
    const ClFileFilterList& WorkingCopy() const { return m_working; }

    void OnAddMask();
    void OnEditMask();
    void OnDeleteMask();
    void OnDefaults();
    void accept() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeControls();
    void OnInitDialog(const QString& caption);
    void AnchorControls(QWidget* ok, QWidget* cancel);
    void FillRows();
    // Puts the filter at `row` of the working copy into that row of the list:
    // its Set box and its two texts.
    void FillRow(int row);
    // Sets the row's Set box as the filter's flag in the working copy stands.
    void ShowSetBox(int row);
    // The texts of the filter at `row` of the working copy, for FillRow.
    ClFilterRowTexts OnGetDispInfoList(int row) const;
    // A click on a row's Set check box: the filter takes the box's state and
    // the any-file rule clears the filters it excludes.
    void OnClickList(int row, int column);
    // The list's selection changed: Edit Mask and Delete Mask are enabled
    // exactly while a row is selected.
    void OnItemChangedList();

    ClFileFilterList& m_target;
    const ClFileFilterList& m_defaultList;
    ClFileFilterList m_working;
    ClListCtrl* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_defaults;
    ClControlPos m_positioner;
};

// The any-file rule after filter `changed` was toggled: clears the flags it
// excludes. Nothing changes when the filter was unchecked.
void ApplyAnyFileRule(ClFileFilterList& filters, std::size_t changed);
