#include "ui/dialogs/FileFilterEditDlg.h"

#include "app/FileFilterMask.h"
#include "engine/TextHelpers.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/TextBytes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <memory>

namespace {

// Shown after every ";": a line of masks breaks there and at blanks, never
// inside a mask. Qt's line breaking reads "*.a;*.b;*.c" as one word and, when
// it does not fit, cuts it wherever the line ends (after "*.", say). The mark
// lives only in the field: whatever is read from it or copied goes without.
constexpr QChar kBreakMark(0x200B);

QString WithBreakMarks(const QString& masks)
{
    QString marked;
    marked.reserve(masks.size() + masks.count(u';'));
    for (const QChar c : masks) {
        if (c == kBreakMark)
            continue;
        marked += c;
        if (c == u';')
            marked += kBreakMark;
    }
    return marked;
}

QString WithoutBreakMarks(QString masks)
{
    return masks.remove(kBreakMark);
}

// The masks field: a separator is typed, pasted and deleted together with its
// mark, and the caret steps over a mark as if it were not there. What leaves
// the field, copied or dragged, is the masks as plain text without marks, and
// what comes in is taken as plain text. Undo takes back one edit at a time: a
// run of typing, a paste, a run of deletions (whatever it deletes, separators
// and their marks included).
class ClMaskTextEdit : public QPlainTextEdit {
public:
    explicit ClMaskTextEdit(QWidget* parent) : QPlainTextEdit(parent)
    {
        connect(document(), &QTextDocument::contentsChange, this, [this] {
            if (!m_typing)
                m_typingGoesOn = false;
            if (m_deleting)
                m_deletedSome = true;
            else
                m_deletingGoesOn = false;
        });
        // A caret moved by the user ends a run of deletions.
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (!m_deleting)
                m_deletingGoesOn = false;
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (Deletes(*event))
            return DeleteByKey(event);
        if (!TypesText(*event))
            return EditByKey(event);
        // Qt folds text typed right after a paste into the paste's undo step;
        // typing that does not go on from typing starts a step of its own.
        QTextCursor step = textCursor();
        const bool ownStep = !m_typingGoesOn;
        m_typing = true;
        if (ownStep)
            step.beginEditBlock();
        EditByKey(event);
        if (ownStep)
            step.endEditBlock();
        m_typing = false;
        m_typingGoesOn = true;
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        QMimeData plain;
        if (source->hasText())
            plain.setText(WithBreakMarks(source->text()));
        QPlainTextEdit::insertFromMimeData(&plain);
    }

    // Only the plain text: the rich forms Qt adds would carry the marks.
    QMimeData* createMimeDataFromSelection() const override
    {
        const std::unique_ptr<QMimeData> rich(QPlainTextEdit::createMimeDataFromSelection());
        if (!rich)
            return nullptr;
        auto* plain = new QMimeData;
        plain->setText(WithoutBreakMarks(rich->text()));
        return plain;
    }

private:
    static bool TypesText(const QKeyEvent& key)
    {
        return !key.text().isEmpty() && key.text().front().isPrint() &&
            !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    }

    static bool Deletes(const QKeyEvent& key)
    {
        return key.key() == Qt::Key_Backspace || key.matches(QKeySequence::Delete) ||
            key.matches(QKeySequence::DeleteStartOfWord) || key.matches(QKeySequence::DeleteEndOfWord);
    }

    // Qt merges single characters deleted one after another but not a
    // separator deleted with its mark, so each deletion of a run joins the
    // run's one undo step. A key that deletes nothing starts no run: there
    // would be no step of its own to join. The document tells of the change
    // and the caret's move when the step ends.
    void DeleteByKey(QKeyEvent* event)
    {
        QTextCursor step = textCursor();
        m_deleting = true;
        m_deletedSome = false;
        if (m_deletingGoesOn)
            step.joinPreviousEditBlock();
        else
            step.beginEditBlock();
        EditByKey(event);
        step.endEditBlock();
        m_deleting = false;
        m_deletingGoesOn = m_deletingGoesOn || m_deletedSome;
    }

    void EditByKey(QKeyEvent* event)
    {
        QTextCursor cursor = textCursor();
        if (event->text() == QStringLiteral(";")) {
            cursor.insertText(WithBreakMarks(event->text()));
            setTextCursor(cursor);
            return;
        }
        if (!cursor.hasSelection() && DeleteSeparatorAndMark(cursor, *event))
            return;
        const int before = cursor.position();
        QPlainTextEdit::keyPressEvent(event);
        StepOverMark(before);
    }

    bool IsMarkAt(int position) const { return position >= 0 && document()->characterAt(position) == kBreakMark; }

    // Backspace after a mark or Delete before a separator removes both.
    bool DeleteSeparatorAndMark(QTextCursor& cursor, const QKeyEvent& key)
    {
        const int at = cursor.position();
        int from = -1;
        if (key.key() == Qt::Key_Backspace && IsMarkAt(at - 1))
            from = at - 2;
        else if (key.matches(QKeySequence::Delete) && IsMarkAt(at))
            from = at - 1;
        else if (key.matches(QKeySequence::Delete) && IsMarkAt(at + 1))
            from = at;
        if (from < 0 || document()->characterAt(from) != u';')
            return false;
        cursor.setPosition(from);
        cursor.setPosition(from + 2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        return true;
    }

    // A caret moved between a separator and its mark goes on past the mark.
    void StepOverMark(int before)
    {
        QTextCursor cursor = textCursor();
        if (cursor.position() == before || !IsMarkAt(cursor.position()))
            return;
        const auto mode = cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        cursor.movePosition(cursor.position() > before ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                            mode);
        setTextCursor(cursor);
    }

    bool m_typing = false;
    bool m_typingGoesOn = false;
    bool m_deleting = false;
    bool m_deletedSome = false;
    bool m_deletingGoesOn = false;
};

} // namespace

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
    : QDialog(parent), m_nameEdit(new QLineEdit(this)), m_filterEdit(new ClMaskTextEdit(this))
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

QString ClFileFilterEditDlg::FilterText() const
{
    return WithoutBreakMarks(m_filterEdit->toPlainText());
}

void ClFileFilterEditDlg::SetFilterText(const std::string& text)
{
    m_filterEdit->setPlainText(WithBreakMarks(TextFromBytes(text)));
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
    m_filterText = FilterTextFromEdit(BytesFromText(FilterText()));
    m_nameEdit->setText(TextFromBytes(m_name));
    SetFilterText(m_filterText);
    // Separators alone ("\n\n" became ";;") hold no mask either.
    ClFileFilterMask masks;
    masks.SetFilters(m_filterText);
    if (masks.GetMaskCount() == 0) {
        ShowPlainMessage(this, "Please provide the file filter.");
        return;
    }
    QDialog::accept();
}
