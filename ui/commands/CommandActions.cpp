#include "ui/commands/CommandActions.h"

#include "app/CommandIds.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QIcon>
#include <QString>

namespace {

struct ClCommandSpec {
    unsigned id;
    const char* label;
    // A freedesktop icon name; the program's own picture carries the same name.
    const char* iconName;
};

// The labels are those of the ribbon and of the application menu.
constexpr ClCommandSpec kCommands[] = {
    {ID_FILE_NEW, "&New", "document-new"},
    {ID_FILE_OPEN, "&Open...", "document-open"},
    {ID_FILE_SAVE, "&Save", "document-save"},
    {ID_FILE_SAVE_AS, "Save &As...", "document-save-as"},
    {ID_FILE_PRINT, "&Print", "document-print"},
    {ID_FILE_PRINT_DIRECT, "&Quick Print", "document-print-direct"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "document-print-preview"},
    {ID_FILE_PRINT_SETUP, "Print Set&up", "document-page-setup"},
    {ID_FILE_CLOSE, "&Close", "document-close"},
    {ID_APP_EXIT, "E&xit", "application-exit"},
    {ID_FOLDER_ADD, "Add", "folder-new"},
    {ID_FOLDER_MULTI_ADD, "Multi-Add", "folder-multi-add"},
    {ID_FOLDER_REMOVE, "Remove", "folder-remove"},
    {ID_FOLDER_CLEAR, "Clear", "edit-clear-list"},
    {ID_FOLDER_MOVE_UP, "Move Up", "go-up"},
    {ID_FOLDER_MOVE_DOWN, "Move Down", "go-down"},
    {ID_SCAN_START, "Start", "media-playback-start"},
    {ID_SCAN_STOP, "Stop", "media-playback-stop"},
    {ID_SCAN_PAUSE, "Pause", "media-playback-pause"},
    {ID_SCAN_RESUME, "Resume", "media-seek-forward"},
    {ID_SCAN_RESET, "Reset", "edit-clear"},
    {ID_REPORT_SUMMARY, "Summary", "report-summary"},
    {ID_REPORT_DETAILED, "Detailed", "report-detailed"},
    {ID_SELECT_MENU, "Select Duplicates", "edit-select-all"},
    {ID_SELECT_AUTO, "Auto", "select-auto"},
    {ID_SELECT_INVERT, "Inverse", "select-invert"},
    {ID_SELECT_ALL, "All", "select-all"},
    {ID_SELECT_CLEAR, "Clear", "select-clear"},
    {ID_DELETE_MENU, "Delete Files", "edit-delete"},
    {ID_DELETE_RECYCLE, "Recycle Bin", "user-trash"},
    {ID_DELETE_MOVE, "Move...", "move-files"},
    {ID_DELETE_PERMANENTLY, "Permanently", "delete-permanently"},
    {ID_EXPORT_LIST, "Duplicate List", "document-export"},
    {ID_SETTINGS, "Settings", "preferences-system"},
    {ID_CHECK_FOR_UPDATE, "Auto Update", "system-software-update"},
    {ID_APP_ABOUT, "About...", "help-about"},
    {ID_VIEW_APPLOOK_WIN_2000, "Windows 2000", nullptr},
    {ID_VIEW_APPLOOK_OFF_XP, "Office XP", nullptr},
    {ID_VIEW_APPLOOK_WIN_XP, "Windows XP", nullptr},
    {ID_VIEW_APPLOOK_OFF_2003, "Office 2003", nullptr},
    {ID_VIEW_APPLOOK_VS_2005, "Visual Studio 2005", nullptr},
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, "Office (&Blue Style)", nullptr},
    {ID_VIEW_APPLOOK_OFF_2007_BLACK, "Office (B&lack Style)", nullptr},
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, "Office (&Silver Style)", nullptr},
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, "Office (&Aqua Style)", nullptr},
};

bool IsLook(unsigned id)
{
    return id >= ID_VIEW_APPLOOK_WIN_2000 && id <= ID_VIEW_APPLOOK_OFF_2007_AQUA;
}

// The prompt's first line is the status-bar text, the second the tooltip title.
void ApplyPrompt(QAction& action, unsigned id)
{
    const QString prompt = QString::fromUtf8(GetCommandPrompt(id));
    const qsizetype lineBreak = prompt.indexOf(u'\n');
    action.setStatusTip(prompt.left(lineBreak).trimmed());
    if (lineBreak >= 0)
        action.setToolTip(prompt.mid(lineBreak + 1));
}

} // namespace

QIcon CommandIcon(const char* iconName)
{
    if (!iconName)
        return {};
    const QString name = QString::fromLatin1(iconName);
    const QString ownPicture = QStringLiteral(":/icons/%1.svg").arg(name);
    QIcon own(ownPicture);
    if (!QFile::exists(ownPicture))
        own = QIcon();
    return QIcon::fromTheme(name, own);
}

ClCommandActions::ClCommandActions(QObject* parent) : QObject(parent), m_lookGroup(new QActionGroup(this))
{
    m_lookGroup->setExclusive(true);
    for (const ClCommandSpec& spec : kCommands)
        AddAction(spec.id, spec.label, spec.iconName);
    for (unsigned index = 0; index < ID_FILE_MRU_COUNT; ++index) {
        AddAction(ID_FILE_MRU_FILE1 + index, "", nullptr);
        Action(ID_FILE_MRU_FILE1 + index)->setVisible(false);
    }
    Action(ID_FILE_NEW)->setShortcut(QKeySequence::New);
    Action(ID_FILE_OPEN)->setShortcut(QKeySequence::Open);
    Action(ID_FILE_SAVE)->setShortcut(QKeySequence::Save);
}

void ClCommandActions::AddAction(unsigned id, const char* label, const char* iconName)
{
    auto* action = new QAction(QString::fromUtf8(label), this);
    action->setIcon(CommandIcon(iconName));
    ApplyPrompt(*action, id);
    if (IsLook(id)) {
        action->setCheckable(true);
        m_lookGroup->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_actions.emplace(id, action);
    m_ids.push_back(id);
}

QAction* ClCommandActions::Action(unsigned id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}
