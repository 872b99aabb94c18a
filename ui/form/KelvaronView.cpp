// The main form: its controls at the form's places, their anchors, the
// counters, and the locking of the set-up while a scan runs.
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "engine/TextHelpers.h"
#include "ui/controls/ControlPos.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/FlatComboBox.h"
#include "ui/controls/ImageButton.h"
#include "ui/controls/TextBytes.h"
#include "ui/desktop/DesktopServices.h"
#include "ui/form/FilterButtonImages.h"
#include "ui/form/LocationsTabCtrl.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The form's size in dialog units.
constexpr int kFormWidth = 490;
constexpr int kFormHeight = 299;

// The counters' places: label x, label width, edit x. Each label ends 3 or
// more units before its edits, so its text keeps clear of the edit's frame;
// a label whose text needs more room grows to the left (PlaceLabel).
struct CounterPlace {
    const char* label;
    int labelX;
    int labelWidth;
    int editX;
};
constexpr std::array<CounterPlace, 4> kCounters{{
    {"Files Scanned:", 9, 47, 59},
    {"Original:", 143, 28, 174},
    {"Duplicate:", 257, 33, 293},
    {"Total:", 386, 20, 410},
}};

QLabel* MakeLabel(const char* text, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeReadOnlyEdit(Qt::Alignment alignment, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(alignment | Qt::AlignVCenter);
    return edit;
}

ClFlatComboBox* MakeUnitBox(QWidget* parent)
{
    auto* box = new ClFlatComboBox(parent);
    box->addItems({"B", "KB", "MB", "GB", "TB"});
    return box;
}

// Selects the item that begins with `text` (letter case aside); any other
// text counts as bytes, so the box shows "B" for it.
void SelectUnit(QComboBox& box, const std::string& text)
{
    const int found = box.findText(TextFromBytes(text), Qt::MatchStartsWith);
    box.setCurrentIndex(std::max(found, 0));
}

// A label at its dialog-unit place, widened to its text where the font needs
// more room: to the right when it is left-aligned, to the left when it is
// right-aligned, so the text never runs into the field it names.
void PlaceLabel(const ClDialogUnits& u, QLabel* label, int x, int y, int cx, int cy)
{
    QRect place = u.Rect(x, y, cx, cy);
    const int needed = label->sizeHint().width();
    if (needed > place.width()) {
        if (label->alignment() & Qt::AlignRight)
            place.setLeft(place.right() + 1 - needed);
        else
            place.setWidth(needed);
    }
    label->setGeometry(place);
}

// The size fields start after the longer check box text where the font needs
// more room than the form gives; their right edges stay, so the columns still
// line up.
int SizeFieldLeft(const ClDialogUnits& u, const QWidget* minCheck, const QWidget* maxCheck)
{
    int left = u.X(61);
    for (const QWidget* check : {minCheck, maxCheck})
        left = std::max(left, check->geometry().left() + check->sizeHint().width() + 2);
    return left;
}

} // namespace

ClKelvaronView::ClKelvaronView(ClKelvaronDoc& doc, ClAppSettings& settings, ClFileFilterStore& filters, QWidget* parent)
    : QScrollArea(parent),
      m_doc(doc),
      m_settings(settings),
      m_filters(filters),
      m_page(new QWidget),
      m_form(std::make_unique<Form>()),
      m_positioner(std::make_unique<ClControlPos>()),
      m_desktop(new ClDesktopServices(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(m_page);
    m_page->setMinimumSize(GetDesignSize());
    CreateForm();
    PlaceForm();
    AnchorForm();
    ConnectForm();
    AcceptDigitsOnlyInSizes();
    SetFilterPictures();
    m_form->locations->CreatePages();
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        m_form->counts[i]->setText(TextFromBytes(IntToString(0)));
        m_form->bytes[i]->setText(TextFromBytes(FormatFileSize(0)));
    }
    OnUpdate(nullptr, 0, nullptr);
    m_doc.SetModifiedFlag(false);
    m_page->installEventFilter(this);
}

ClKelvaronView::~ClKelvaronView() = default;

QSize ClKelvaronView::GetDesignSize() const
{
    const ClDialogUnits units(font());
    return {units.X(kFormWidth), units.Y(kFormHeight)};
}

// The controls in the form's tab order; their places come from PlaceForm.
void ClKelvaronView::CreateForm()
{
    m_form->locationsLabel = MakeLabel("Locations to check for duplicate files:", Qt::AlignLeft, m_page);
    m_form->locations = new CLocationsTabCtrl(m_page);
    CreateFilterRows();
    m_form->duplicatesLabel = MakeLabel("Duplicate Files:", Qt::AlignLeft, m_page);
    m_form->results = new ClResultsView(m_doc.m_engine, m_page);
    CreateCounters();
}

void ClKelvaronView::CreateFilterRows()
{
    Form& f = *m_form;
    f.minSizeOn = new QCheckBox(QStringLiteral("Min File Size"), m_page);
    f.minSize = new QLineEdit(m_page);
    f.minSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.minUnit = MakeUnitBox(m_page);
    f.includeLabel = MakeLabel("Include:", Qt::AlignRight, m_page);
    f.includeMasks = MakeReadOnlyEdit(Qt::AlignLeft, m_page);
    f.includeFilter = new ClImageButton(m_page);
    f.maxSizeOn = new QCheckBox(QStringLiteral("Max File Size"), m_page);
    f.maxSize = new QLineEdit(m_page);
    f.maxSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.maxUnit = MakeUnitBox(m_page);
    f.excludeLabel = MakeLabel("Exclude:", Qt::AlignRight, m_page);
    f.excludeMasks = MakeReadOnlyEdit(Qt::AlignLeft, m_page);
    f.excludeFilter = new ClImageButton(m_page);
}

void ClKelvaronView::CreateCounters()
{
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        m_form->counterLabels[i] = MakeLabel(kCounters[i].label, Qt::AlignRight, m_page);
        m_form->counts[i] = MakeReadOnlyEdit(Qt::AlignRight, m_page);
        m_form->bytes[i] = MakeReadOnlyEdit(Qt::AlignRight, m_page);
        // Read, not edited: the tab key passes them by.
        m_form->counts[i]->setFocusPolicy(Qt::ClickFocus);
        m_form->bytes[i]->setFocusPolicy(Qt::ClickFocus);
    }
}

// Dialog units to pixels from the view's font, as the form was designed.
void ClKelvaronView::PlaceForm()
{
    const ClDialogUnits u(font());
    Form& f = *m_form;
    PlaceLabel(u, f.locationsLabel, 7, 7, 119, 8);
    f.locations->setGeometry(u.Rect(7, 17, 476, 98));
    u.Place(f.minSizeOn, 7, 123, 54, 10);
    f.minSize->setGeometry(u.Rect(61, 121, 58, 12));
    f.minUnit->setGeometry(u.Rect(122, 121, 36, 12));
    PlaceLabel(u, f.includeLabel, 164, 124, 27, 8);
    f.includeMasks->setGeometry(u.Rect(193, 121, 272, 12));
    f.includeFilter->move(u.X(468), u.Y(120));
    u.Place(f.maxSizeOn, 7, 138, 53, 10);
    f.maxSize->setGeometry(u.Rect(61, 137, 58, 12));
    f.maxUnit->setGeometry(u.Rect(122, 137, 35, 12));
    PlaceLabel(u, f.excludeLabel, 163, 139, 28, 8);
    f.excludeMasks->setGeometry(u.Rect(193, 137, 272, 12));
    f.excludeFilter->move(u.X(468), u.Y(136));
    const int fieldLeft = SizeFieldLeft(u, f.minSizeOn, f.maxSizeOn);
    for (QLineEdit* field : {f.minSize, f.maxSize})
        field->setGeometry(field->geometry().adjusted(fieldLeft - field->x(), 0, 0, 0));
    PlaceLabel(u, f.duplicatesLabel, 7, 153, 49, 8);
    f.results->setGeometry(u.Rect(7, 162, 476, 94));
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        const CounterPlace& c = kCounters[i];
        PlaceLabel(u, f.counterLabels[i], c.labelX, 263, c.labelWidth, 8);
        f.counts[i]->setGeometry(u.Rect(c.editX, 260, 73, 14));
        f.bytes[i]->setGeometry(u.Rect(c.editX, 277, 73, 14));
    }
}

// The list grows both ways, the counters follow the bottom edge, the folder
// pages and mask fields grow to the right and the filter buttons follow the
// right edge; the size filter rows stay.
void ClKelvaronView::AnchorForm()
{
    Form& f = *m_form;
    m_positioner->SetParent(m_page);
    m_positioner->ResetLayout(GetDesignSize());
    m_positioner->AddControl(f.locations, ClControlPos::kStretchWidth);
    m_positioner->AddControl(f.results, ClControlPos::kStretchWidth | ClControlPos::kStretchHeight);
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        m_positioner->AddControl(f.counterLabels[i], ClControlPos::kMoveDown);
        m_positioner->AddControl(f.counts[i], ClControlPos::kMoveDown);
        m_positioner->AddControl(f.bytes[i], ClControlPos::kMoveDown);
    }
    m_positioner->AddControl(f.includeMasks, ClControlPos::kStretchWidth);
    m_positioner->AddControl(f.includeFilter, ClControlPos::kMoveRight);
    m_positioner->AddControl(f.excludeMasks, ClControlPos::kStretchWidth);
    m_positioner->AddControl(f.excludeFilter, ClControlPos::kMoveRight);
}

void ClKelvaronView::RelayoutForm()
{
    m_page->setMinimumSize(GetDesignSize());
    PlaceForm();
    m_positioner->ResetLayout(GetDesignSize());
    m_positioner->MoveControls();
}

void ClKelvaronView::ConnectForm()
{
    Form& f = *m_form;
    connect(f.minSizeOn, &QCheckBox::clicked, this, [this] { OnMinSizeCheck(); });
    connect(f.maxSizeOn, &QCheckBox::clicked, this, [this] { OnMaxSizeCheck(); });
    connect(f.minUnit, &QComboBox::activated, this, [this] { OnMinSizeUnitChange(); });
    connect(f.maxUnit, &QComboBox::activated, this, [this] { OnMaxSizeUnitChange(); });
    connect(f.minSize, &QLineEdit::textEdited, this, [this] { OnMinSizeChange(); });
    connect(f.maxSize, &QLineEdit::textEdited, this, [this] { OnMaxSizeChange(); });
    connect(f.includeFilter, &QAbstractButton::clicked, this, [this] { OnSetIncludeFilter(); });
    connect(f.excludeFilter, &QAbstractButton::clicked, this, [this] { OnSetExcludeFilter(); });
    connect(&f.results->Model(), &ClResultsModel::CheckChanged, this, [this] { m_doc.SetModifiedFlag(); });
    connect(f.results, &ClResultsView::ContextMenuRequested, this, &ClKelvaronView::OnRClickList);
}

void ClKelvaronView::SetFilterPictures()
{
    const qreal dpr = devicePixelRatioF();
    const std::pair<ClImageButton*, bool> buttons[] = {{m_form->includeFilter, true}, {m_form->excludeFilter, false}};
    for (const auto& [button, include] : buttons) {
        if (button->SetBitmap(MakeFilterButtonImage(include, dpr), false))
            button->SetToolTip(include ? QStringLiteral("Include Filter") : QStringLiteral("Exclude Filter"));
        button->SetFlat(true);
        button->SetDrawFocusRect(false);
    }
}

void ClKelvaronView::OnUpdate(ClDocumentView*, long, void*)
{
    m_form->locations->FillLists(m_doc.m_includeFolders, m_doc.m_excludeFolders, m_doc.m_protectFolders,
                                 m_settings.m_defaultProtectFolders);
    m_form->results->Refresh();
    RefreshFilterFields();
    ShowStoredSizeUnits();
    EnableSizeControls();
}

// Shown as the settings hold them; no handler runs, so nothing is modified.
void ClKelvaronView::RefreshFilterFields()
{
    Form& f = *m_form;
    const QSignalBlocker blockers[] = {QSignalBlocker(f.minSizeOn), QSignalBlocker(f.maxSizeOn),
                                       QSignalBlocker(f.minSize),   QSignalBlocker(f.maxSize),
                                       QSignalBlocker(f.minUnit),   QSignalBlocker(f.maxUnit)};
    f.minSizeOn->setChecked(m_settings.m_minSizeEnabled);
    f.minSize->setText(TextFromBytes(UInt64ToString(m_settings.m_minSize)));
    SelectUnit(*f.minUnit, m_settings.GetMinSizeUnit());
    f.maxSizeOn->setChecked(m_settings.m_maxSizeEnabled);
    f.maxSize->setText(TextFromBytes(UInt64ToString(m_settings.m_maxSize)));
    SelectUnit(*f.maxUnit, m_settings.GetMaxSizeUnit());
    ShowMaskText(*f.includeMasks, m_filters.GetIncludeMaskText());
    ShowMaskText(*f.excludeMasks, m_filters.GetExcludeMaskText());
}

void ClKelvaronView::OnScanStatistics(const ClScanStatistics& s)
{
    const long counts[] = {s.m_filesWalked, s.m_groupCount, s.m_duplicateCount, s.m_resultCount};
    const std::uint64_t bytes[] = {s.m_bytesWalked, s.m_originalBytes, s.m_wastedBytes, s.m_totalBytes};
    for (std::size_t i = 0; i < kCounters.size(); ++i) {
        m_form->counts[i]->setText(TextFromBytes(LongToString(counts[i])));
        m_form->bytes[i]->setText(TextFromBytes(FormatFileSize(bytes[i])));
    }
}

void ClKelvaronView::OnIdleUpdateCmdUI()
{
    if (m_form->results->Model().IsStale())
        m_form->results->Refresh();
    OnUpdateLocations();
}

void ClKelvaronView::OnUpdateLocations()
{
    m_form->locations->SetScanning(m_doc.GetRunState());
    const bool idle = m_doc.IsIdle();
    for (QWidget* control : std::initializer_list<QWidget*>{m_form->includeFilter, m_form->excludeFilter,
                                                            m_form->minSizeOn, m_form->maxSizeOn})
        control->setEnabled(idle);
}

bool ClKelvaronView::OnCommand(unsigned id)
{
    switch (id) {
    case ID_FOLDER_ADD:
        OnAddFolder();
        return true;
    case ID_FOLDER_MULTI_ADD:
        OnAddMultipleFolders();
        return true;
    case ID_FOLDER_REMOVE:
        OnRemoveFolder();
        return true;
    case ID_FOLDER_CLEAR:
        OnClearFolders();
        return true;
    case ID_FOLDER_MOVE_UP:
        OnMoveFolderUp();
        return true;
    case ID_FOLDER_MOVE_DOWN:
        OnMoveFolderDown();
        return true;
    default:
        return false;
    }
}

bool ClKelvaronView::OnUpdateCommand(ClCmdUI& cmdUI)
{
    switch (cmdUI.GetId()) {
    case ID_FOLDER_ADD:
    case ID_FOLDER_MULTI_ADD:
        OnUpdateAddFolder(cmdUI);
        return true;
    case ID_FOLDER_REMOVE:
        OnUpdateRemoveFolder(cmdUI);
        return true;
    case ID_FOLDER_CLEAR:
        OnUpdateClearFolders(cmdUI);
        return true;
    case ID_FOLDER_MOVE_UP:
        OnUpdateMoveFolderUp(cmdUI);
        return true;
    case ID_FOLDER_MOVE_DOWN:
        OnUpdateMoveFolderDown(cmdUI);
        return true;
    default:
        return false;
    }
}

// Every size change of the page passes through the positioner once, visible
// or not: the layout is incremental, and a view first sized while hidden must
// still end up anchored to its size.
bool ClKelvaronView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page) {
        if (event->type() == QEvent::Resize)
            m_positioner->MoveControls();
        else if (event->type() == QEvent::FontChange)
            RelayoutForm();
    }
    return QScrollArea::eventFilter(watched, event);
}
