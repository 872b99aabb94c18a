#include "ui/form/LocationsPage.h"

#include "app/CommandIds.h"
#include "engine/ScanRunState.h"
#include "ui/controls/CheckBoxPainter.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/ImageButton.h"
#include "ui/controls/TextBytes.h"
#include "ui/form/FolderButtonImages.h"
#include "ui/form/FolderCommandRule.h"

#include <QFocusEvent>
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kFolderRole = Qt::UserRole + 1;
// Free pixels above and below a protect row's check box.
constexpr int kRowGap = 2;

struct ButtonSetup {
    ClFolderButton picture;
    const char* toolTip;
    unsigned command; // the folder command the button sends, whose rule enables it; 0: none
};

// In the order of ClLocationsPage::Button.
const ButtonSetup kButtonSetups[] = {
    {ClFolderButton::MoveUp, "Moves the selected folder up", ID_FOLDER_MOVE_UP},
    {ClFolderButton::MoveDown, "Moves the selected folder down", ID_FOLDER_MOVE_DOWN},
    {ClFolderButton::Add, "Adds folder to the list", ID_FOLDER_ADD},
    {ClFolderButton::Remove, "Removes selected folder from the list", ID_FOLDER_REMOVE},
    {ClFolderButton::Clear, "Clears the list", 0},
};

// A folder list that marks a row only when it is selected. Qt makes the first
// row current when a list without a current row gets the focus, and some
// looks draw the current row as a light bar, so it would read as selected
// while Remove is grey: a list that gets the focus with nothing selected has
// no current row, and the first arrow key then goes to the first folder.
class ClFolderList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        if (selectedItems().isEmpty())
            selectionModel()->clearCurrentIndex();
    }
};

// Draws a row as the current one only while it is selected: a row left
// current after its selection was taken away (Ctrl and a click) shows plain.
class ClFolderItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            option->state &= ~QStyle::State_HasFocus;
    }
};

// Draws the protect list's rows with the check box of the program's own lists
// (a framed square with a green tick) in place of the style's, which some
// looks draw hardly darker than the list's background.
class ClProtectItemDelegate : public ClFolderItemDelegate {
public:
    using ClFolderItemDelegate::ClFolderItemDelegate;

    // Rows a little taller than their box, as the program's check-box lists
    // have them, so the boxes of neighbouring rows never touch.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return ClFolderItemDelegate::sizeHint(option, index) + QSize(0, 2 * kRowGap);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option(given);
        initStyleOption(&option, index);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        painter->save();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
        if (option.features & QStyleOptionViewItem::HasCheckIndicator)
            DrawBox(*painter, option, style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        DrawText(*painter, option,
                 style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(margin, 0, -margin, 0));
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }

private:
    static QPalette::ColorGroup Group(const QStyleOptionViewItem& option)
    {
        if (!(option.state & QStyle::State_Enabled))
            return QPalette::Disabled;
        return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    }

    static void DrawBox(QPainter& painter, const QStyleOptionViewItem& option, const QRect& area)
    {
        const int side = std::min(area.width(), area.height());
        const QRect box(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side);
        const bool enabled = option.state & QStyle::State_Enabled;
        const QColor mark = enabled ? kCheckMarkColor : option.palette.color(QPalette::Disabled, QPalette::Text);
        DrawCheckBox(painter, box, option.checkState == Qt::Checked,
                     option.palette.color(Group(option), QPalette::Base), mark);
    }

    static void DrawText(QPainter& painter, const QStyleOptionViewItem& option, const QRect& area)
    {
        if (option.text.isEmpty())
            return;
        const bool selected = option.state & QStyle::State_Selected;
        painter.setPen(option.palette.color(Group(option), selected ? QPalette::HighlightedText : QPalette::Text));
        painter.setFont(option.font);
        const QString shown = option.fontMetrics.elidedText(option.text, option.textElideMode, area.width());
        painter.drawText(area, static_cast<int>(option.displayAlignment) | Qt::TextSingleLine, shown);
    }
};

} // namespace

ClLocationsPage::ClLocationsPage(QWidget* parent) : QWidget(parent), m_list(new ClFolderList(this))
{
    m_list->setItemDelegate(new ClFolderItemDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    MakeButtons();
    PlaceControls();
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateLocationButtons(); });
    UpdateLocationButtons();
}

void ClLocationsPage::PlaceControls()
{
    // The page's design in dialog units: the list at the left, the buttons in a
    // column at its right, the hidden Clear under the list's corner.
    const ClDialogUnits units(font());
    m_designSize = units.Rect(0, 0, 205, 83).size();
    resize(m_designSize);
    m_list->setGeometry(units.Rect(7, 7, 174, 68));
    const int buttonTops[ButtonCount] = {41, 58, 7, 24, 64};
    for (int index = 0; index < ButtonCount; ++index)
        m_buttons[static_cast<std::size_t>(index)]->setGeometry(
            units.Rect(index == Clear ? 0 : 185, buttonTops[index], 16, 16));
    m_positioner.SetParent(this);
    m_positioner.SetDesignSize(m_designSize);
    m_positioner.UpdateParentSize();
    m_positioner.AddControl(m_list, ClControlPos::kStretchWidth | ClControlPos::kStretchHeight);
    for (ClImageButton* button : m_buttons)
        m_positioner.AddControl(button, ClControlPos::kMoveRight);
    // The keys go down the buttons as they stand: Add, Remove, Move Up, Move Down.
    setTabOrder(m_list, m_buttons[Add]);
    setTabOrder(m_buttons[Add], m_buttons[Remove]);
    setTabOrder(m_buttons[Remove], m_buttons[MoveUp]);
    setTabOrder(m_buttons[MoveUp], m_buttons[MoveDown]);
}

void ClLocationsPage::focusInEvent(QFocusEvent* event)
{
    // A page that gets the focus hands it to its list.
    QWidget::focusInEvent(event);
    m_list->setFocus(event->reason());
}

void ClLocationsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_positioner.MoveControls();
}

void ClLocationsPage::MakeButtons()
{
    for (int index = 0; index < ButtonCount; ++index) {
        const ButtonSetup& setup = kButtonSetups[index];
        auto* button = new ClImageButton(this);
        if (button->SetBitmap(MakeFolderButtonImage(setup.picture, devicePixelRatioF()), true))
            button->SetToolTip(setup.toolTip);
        button->SetFlat(true);
        button->SetDrawFocusRect(false);
        button->setAccessibleName(setup.toolTip);
        m_buttons[static_cast<std::size_t>(index)] = button;
    }
    m_buttons[Clear]->hide();
}

std::string ClLocationsPage::FolderOf(const QListWidgetItem* item)
{
    return item ? item->data(kFolderRole).toByteArray().toStdString() : std::string();
}

QListWidgetItem* ClLocationsPage::MakeItem(const std::string& folder)
{
    auto* item = new QListWidgetItem(TextFromBytes(folder));
    item->setData(kFolderRole, QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));
    return item;
}

int ClLocationsPage::GetCount() const
{
    return m_list->count();
}

int ClLocationsPage::GetSel() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? m_list->row(item) : -1;
}

void ClLocationsPage::SetSel(int index)
{
    if (index < 0 || index >= GetCount()) {
        m_list->setCurrentRow(-1);
        return;
    }
    m_list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->item(index));
}

std::vector<std::string> ClLocationsPage::GetItems() const
{
    std::vector<std::string> folders;
    folders.reserve(static_cast<std::size_t>(GetCount()));
    for (int row = 0; row < GetCount(); ++row)
        folders.push_back(FolderOf(m_list->item(row)));
    return folders;
}

bool ClLocationsPage::Contains(const std::string& folder) const
{
    for (int row = 0; row < GetCount(); ++row) {
        if (FolderOf(m_list->item(row)) == folder)
            return true;
    }
    return false;
}

void ClLocationsPage::Append(const std::string& folder)
{
    m_list->addItem(MakeItem(folder));
}

void ClLocationsPage::Delete(int index)
{
    delete m_list->takeItem(index);
}

void ClLocationsPage::RemoveAll()
{
    m_list->clear();
}

bool ClLocationsPage::MoveSelected(int step)
{
    const int from = GetSel();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= GetCount())
        return false;
    QListWidgetItem* item = m_list->takeItem(from);
    m_list->insertItem(to, item);
    SetSel(to);
    return true;
}

void ClLocationsPage::SetScanning(int state)
{
    m_scanning = state;
    UpdateLocationButtons();
}

void ClLocationsPage::UpdateLocationButtons()
{
    // The same rule as the commands the buttons send; Clear sends none and is left alone.
    const ClFolderListState list{m_scanning == kScanIdle, true, GetSel(), GetCount()};
    for (int button = MoveUp; button <= Remove; ++button)
        m_buttons[button]->setEnabled(IsFolderCommandEnabled(CommandOf(static_cast<Button>(button)), list));
}

unsigned ClLocationsPage::CommandOf(Button button)
{
    return kButtonSetups[button].command;
}

ClLocationsExcludeTab::ClLocationsExcludeTab(QWidget* parent) : ClLocationsPage(parent)
{
    connect(GetButton(MoveUp), &QAbstractButton::clicked, this, &ClLocationsExcludeTab::OnMoveUp);
    connect(GetButton(MoveDown), &QAbstractButton::clicked, this, &ClLocationsExcludeTab::OnMoveDown);
    connect(GetButton(Add), &QAbstractButton::clicked, this, &ClLocationsExcludeTab::OnAdd);
    connect(GetButton(Remove), &QAbstractButton::clicked, this, &ClLocationsExcludeTab::OnRemove);
}

void ClLocationsExcludeTab::OnMoveUp()
{
    emit CommandRequested(CommandOf(MoveUp));
}

void ClLocationsExcludeTab::OnMoveDown()
{
    emit CommandRequested(CommandOf(MoveDown));
}

void ClLocationsExcludeTab::OnAdd()
{
    emit CommandRequested(CommandOf(Add));
}

void ClLocationsExcludeTab::OnRemove()
{
    emit CommandRequested(CommandOf(Remove));
}

ClLocationsProtectTab::ClLocationsProtectTab(QWidget* parent) : ClLocationsPage(parent)
{
    List()->setItemDelegate(new ClProtectItemDelegate(List()));
    connect(List(), &QListWidget::itemChanged, this, &ClLocationsProtectTab::OnSelChangeList);
    UpdateLocationButtons();
}

void ClLocationsProtectTab::OnSelChangeList()
{
    emit ProtectListChanged();
}

void ClLocationsProtectTab::Fill(const std::vector<std::string>& all, const std::vector<std::string>& checked)
{
    const QSignalBlocker quiet(List());
    RemoveAll();
    for (const std::string& folder : all) {
        QListWidgetItem* item = MakeItem(folder);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        List()->addItem(item);
    }
    for (const std::string& folder : checked) {
        QListWidgetItem* found = nullptr;
        for (int row = 0; row < GetCount() && !found; ++row) {
            if (FolderOf(List()->item(row)) == folder)
                found = List()->item(row);
        }
        if (!found) {
            // Protected by the loaded set-up though this system does not list it:
            // shown and kept, so it is never scanned behind the user's back.
            found = MakeItem(folder);
            found->setFlags(found->flags() | Qt::ItemIsUserCheckable);
            List()->addItem(found);
        }
        found->setCheckState(Qt::Checked);
    }
}

std::vector<std::string> ClLocationsProtectTab::GetChecked() const
{
    std::vector<std::string> folders;
    for (int row = 0; row < GetCount(); ++row) {
        if (List()->item(row)->checkState() == Qt::Checked)
            folders.push_back(FolderOf(List()->item(row)));
    }
    return folders;
}

void ClLocationsProtectTab::UpdateLocationButtons()
{
    List()->setEnabled(GetScanning() == kScanIdle);
    for (int button = MoveUp; button <= Remove; ++button)
        GetButton(static_cast<Button>(button))->setEnabled(false);
}
