#pragma once
// The list of duplicate files: a table over the engine's result list with a
// check box per row, rows shaded by group, several rows selectable. A click on
// a row's check box or Space on the current row toggles its check mark.

#include <QTableView>

#include <vector>

class ClFileInfo;
class ClResultsModel;
class ClScanEngine;

class ClResultsView : public QTableView {
    Q_OBJECT
public:
    explicit ClResultsView(const ClScanEngine& engine, QWidget* parent = nullptr);

    ClResultsModel& Model() const { return *m_model; }
    // Takes the engine's rows afresh. The selection is cleared, since the rows
    // may now be other files; the current row stays within the rows. The
    // number and group columns are made as wide as their widest numbers (and
    // the number column's check box) need.
    void Refresh();
    // The records of the selected rows, in ascending row order.
    std::vector<ClFileInfo*> SelectedRecords() const;

signals:
    // The user asked for the rows' menu at `globalPos`.
    void ContextMenuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The room `column` needs for any number up to `largest`, with a check box
    // in the number column; never less than the form gives it.
    int FittedWidth(int column, int largest) const;

    ClResultsModel* m_model;
};
