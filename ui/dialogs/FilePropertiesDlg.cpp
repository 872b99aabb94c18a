#include "ui/dialogs/FilePropertiesDlg.h"

#include "app/FileTimeText.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/FileStatus.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/TextBytes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace {

struct ClFileFacts {
    std::string path;
    ClFileStatus status;

    std::string Name() const { return NamePart(path); }
    std::string Folder() const { return FolderPart(path); }
};

std::vector<ClFileFacts> LookAt(const std::vector<std::string>& paths)
{
    std::vector<ClFileFacts> files;
    for (const std::string& path : paths) {
        if (auto status = ReadFileStatus(path))
            files.push_back({path, *status});
    }
    return files;
}

// The one value all files share, or a note that they differ.
QString Shared(const std::vector<ClFileFacts>& files, const std::function<std::string(const ClFileFacts&)>& value)
{
    const std::string first = value(files.front());
    for (const ClFileFacts& file : files) {
        if (value(file) != first)
            return QStringLiteral("(different for each file)");
    }
    return TextFromBytes(first);
}

std::string SizeText(std::uint64_t size)
{
    return FormatFileSize(size) + " (" + UInt64ToString(size) + " bytes)";
}

std::string PermissionText(unsigned mode)
{
    return FormatPermissions(mode) + " (" + FormatText("%04o", mode) + ")";
}

} // namespace

ClFilePropertiesDlg::ClFilePropertiesDlg(const std::vector<std::string>& paths, QWidget* parent)
    : QDialog(parent), m_rows(new QFormLayout)
{
    const std::vector<ClFileFacts> files = LookAt(paths);
    m_fileCount = int(files.size());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (files.empty())
        return;

    const bool one = files.size() == 1;
    setWindowTitle(one ? TextFromBytes(files.front().Name()) + QStringLiteral(" Properties")
                       : QStringLiteral("Properties of %1 files").arg(files.size()));
    std::uint64_t total = 0;
    for (const ClFileFacts& file : files)
        total += file.status.size;
    AddElidedRow(QStringLiteral("Name:"),
                 one ? TextFromBytes(files.front().Name()) : QStringLiteral("%1 files").arg(files.size()));
    AddElidedRow(QStringLiteral("Folder:"), Shared(files, [](const ClFileFacts& f) { return f.Folder(); }));
    AddRow(QStringLiteral("Size:"), TextFromBytes(SizeText(total)));
    AddRow(QStringLiteral("Created:"),
           Shared(files, [](const ClFileFacts& f) { return FormatFileTime(f.status.created); }));
    AddRow(QStringLiteral("Modified:"),
           Shared(files, [](const ClFileFacts& f) { return FormatFileTime(f.status.lastWritten); }));
    AddRow(QStringLiteral("Accessed:"),
           Shared(files, [](const ClFileFacts& f) { return FormatFileTime(f.status.lastAccessed); }));
    AddRow(QStringLiteral("Owner:"),
           Shared(files, [](const ClFileFacts& f) { return f.status.owner + " (" + f.status.group + ")"; }));
    AddRow(QStringLiteral("Permissions:"),
           Shared(files, [](const ClFileFacts& f) { return PermissionText(f.status.mode); }));
}

// A value is a line of its own that can be selected and scrolled: a long name
// keeps the dialog's width, and nothing of it is cut off.
void ClFilePropertiesDlg::AddRow(const QString& label, const QString& value)
{
    auto* text = new QLineEdit(value, this);
    text->setReadOnly(true);
    text->setFrame(false);
    text->setCursorPosition(0);
    // On the dialog's own background, as a label would be.
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    text->setPalette(palette);
    text->setMinimumWidth(MinimumValueWidth(*text));
    m_rows->addRow(label, text);
}

// A value that may be longer than the dialog is wide (a long name, a deep
// folder): what does not fit gives way to "…" in its middle, and the whole
// text is its tooltip.
void ClFilePropertiesDlg::AddElidedRow(const QString& label, const QString& value)
{
    auto* text = new ClElidedLabel(Qt::ElideMiddle, this);
    text->SetText(value);
    // As wide as the other values; a long text never widens the dialog.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setMinimumWidth(MinimumValueWidth(*text));
    // A line as high as the other values', its text starting where theirs
    // does: Qt's line edit sets its text 2 pixels in.
    QLineEdit line;
    line.setFrame(false);
    text->setMinimumHeight(line.sizeHint().height());
    text->setContentsMargins(2, 0, 0, 0);
    m_rows->addRow(label, text);
}

int ClFilePropertiesDlg::MinimumValueWidth(const QWidget& value)
{
    return value.fontMetrics().averageCharWidth() * 40;
}

QWidget* ClFilePropertiesDlg::Field(const QString& label) const
{
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const auto* name = qobject_cast<QLabel*>(m_rows->itemAt(row, QFormLayout::LabelRole)->widget());
        if (name && name->text() == label)
            return m_rows->itemAt(row, QFormLayout::FieldRole)->widget();
    }
    return nullptr;
}

QString ClFilePropertiesDlg::Value(const QString& label) const
{
    const QWidget* field = Field(label);
    if (const auto* value = qobject_cast<const QLineEdit*>(field))
        return value->text();
    if (const auto* value = qobject_cast<const QLabel*>(field))
        return value->text();
    return {};
}

bool ShowFilesProperties(const std::vector<std::string>& paths, QWidget* parent)
{
    auto dialog = std::make_unique<ClFilePropertiesDlg>(paths, parent);
    if (dialog->FileCount() == 0)
        return false;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog.release()->show(); // the dialog deletes itself when closed
    return true;
}

bool ShowFileProperties(const std::string& path, QWidget* parent)
{
    return ShowFilesProperties({path}, parent);
}
