#include "ui/dialogs/FileFilterEditDlg.h"

#include "app/FileFilterMask.h"
#include "engine/TextHelpers.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/TextBytes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

std::string FilterTextFromEdit(const std::string& text)
{
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        joined += text[i] == '\n' || text[i] == '\r' ? ';' : text[i];
    }
    return Trim(joined);
}

ClFileFilterEditDlg::ClFileFilterEditDlg(QWidget* parent)
    : QDialog(parent), m_nameEdit(new QLineEdit(this)), m_filterEdit(new QPlainTextEdit(this))
{
    setWindowTitle("File Filter Edit Dialog");
    MakeControls();
}

void ClFileFilterEditDlg::MakeControls()
{
    const ClDialogUnits units(font());
    auto* nameLabel = new QLabel("&Name:", this);
    auto* filterLabel = new QLabel("&Filters:", this);
    for (QLabel* label : {nameLabel, filterLabel})
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    nameLabel->setBuddy(m_nameEdit);
    filterLabel->setBuddy(m_filterEdit);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ClFileFilterEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ClFileFilterEditDlg::reject);
    // The labels get the room left of the fields rather than the template's
    // narrow 22 units, so no font cuts them.
    nameLabel->setGeometry(units.Rect(2, 10, 27, 10));
    m_nameEdit->setGeometry(units.Rect(32, 7, 248, 14));
    filterLabel->setGeometry(units.Rect(2, 31, 27, 10));
    m_filterEdit->setGeometry(units.Rect(32, 31, 248, 79));
    ok->setGeometry(units.Rect(91, 123, 50, 14));
    cancel->setGeometry(units.Rect(146, 123, 50, 14));
    m_filterEdit->setTabChangesFocus(true);
    m_filterEdit->installEventFilter(this);
    setFixedSize(units.Rect(0, 0, 287, 144).size());
}

void ClFileFilterEditDlg::SetName(const std::string& name)
{
    m_nameEdit->setText(TextFromBytes(name));
}

void ClFileFilterEditDlg::SetFilterText(const std::string& text)
{
    m_filterEdit->setPlainText(TextFromBytes(text));
}

bool ClFileFilterEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The masks field has no line breaks of its own: Enter presses OK.
    if (watched == m_filterEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ClFileFilterEditDlg::accept()
{
    m_name = Trim(BytesFromText(m_nameEdit->text()));
    m_filterText = FilterTextFromEdit(BytesFromText(m_filterEdit->toPlainText()));
    m_nameEdit->setText(TextFromBytes(m_name));
    m_filterEdit->setPlainText(TextFromBytes(m_filterText));
    // Separators alone ("\n\n" became ";;") hold no mask either.
    ClFileFilterMask masks;
    masks.SetFilters(m_filterText);
    if (masks.GetMaskCount() == 0) {
        ShowPlainMessage(this, "Please provide the file filter.");
        return;
    }
    QDialog::accept();
}
