#pragma once
// The three folder pages of the main form: a list of folders with Add, Remove,
// Move Up and Move Down buttons (and a hidden Clear). The include and exclude
// pages list folders; the protect page lists the protected folders with a
// check box each, and its buttons stay disabled.
//
// A page keeps no folder state of its own: the view refills it from the
// document and reads it back after every edit. Each item keeps the folder's
// bytes as given, so a name that is not UTF-8 goes back unchanged.

#include "ui/controls/ControlPos.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class ClImageButton;
class QListWidget;
class QListWidgetItem;

class ClLocationsPage : public QWidget {
    Q_OBJECT
public:
    // The buttons in the order their handlers are set up.
    enum Button { MoveUp, MoveDown, Add, Remove, Clear, ButtonCount };

    QListWidget* List() const { return m_list; }
    ClImageButton* GetButton(Button button) const { return m_buttons[button]; }
    // The folder command a button sends and is enabled by; 0 for Clear, which sends none.
    static unsigned CommandOf(Button button);

    // The folder of an item, as bytes.
    static std::string FolderOf(const QListWidgetItem* item);
    // A new item showing the folder (invalid UTF-8 with replacement characters).
    static QListWidgetItem* MakeItem(const std::string& folder);

    int GetCount() const;
    int GetSel() const;
    void SetSel(int index);
    std::vector<std::string> GetItems() const;
    bool Contains(const std::string& folder) const;
    void Append(const std::string& folder);
    void Delete(int index);
    void RemoveAll();
    // Moves the selected item one place; false when it cannot move.
    bool MoveSelected(int step);

    // The engine's run state: non-zero locks the page's buttons.
    void SetScanning(int state);
    int GetScanning() const { return m_scanning; }
    // Enables the buttons by the run state and the selection.
    virtual void UpdateLocationButtons();

    QSize sizeHint() const override { return m_designSize; }
    QSize minimumSizeHint() const override { return m_designSize; }

signals:
    // A page button asks for a folder command (Add, Remove, Move Up, Move Down).
    void CommandRequested(unsigned id);

protected:
    explicit ClLocationsPage(QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void MakeButtons();
    void PlaceControls();

    QListWidget* m_list;
    std::array<ClImageButton*, ButtonCount> m_buttons{};
    int m_scanning = 0;
    ClControlPos m_positioner;
    QSize m_designSize;
};

// The exclude page, and with it the include page: one set of button handlers
// serves both, each asking the view for the folder command of its button.
class ClLocationsExcludeTab : public ClLocationsPage {
    Q_OBJECT
public:
    explicit ClLocationsExcludeTab(QWidget* parent = nullptr);

    void OnMoveUp();
    void OnMoveDown();
    void OnAdd();
    void OnRemove();
};

class ClLocationsIncludeTab : public ClLocationsExcludeTab {
    Q_OBJECT
public:
    explicit ClLocationsIncludeTab(QWidget* parent = nullptr) : ClLocationsExcludeTab(parent) {}
};

// Every protected folder with a check box; the checked ones are protected. A
// check changed by the mouse or the keyboard is told at once.
class ClLocationsProtectTab : public ClLocationsPage {
    Q_OBJECT
public:
    explicit ClLocationsProtectTab(QWidget* parent = nullptr);

    // Every folder of `all` unchecked, then the checked ones ticked; a checked
    // folder that is not among `all` is added as a checked row, never dropped.
    // Tells nothing.
    void Fill(const std::vector<std::string>& all, const std::vector<std::string>& checked);
    std::vector<std::string> GetChecked() const;
    void UpdateLocationButtons() override;
    // Tells that the protect list changed. It runs at every check changed by
    // the mouse or the keys, so a check reaches the document at once, not at
    // the next change of the selection.
    void OnSelChangeList();

signals:
    void ProtectListChanged();
};
