#pragma once
// A text link: drawn in the link colour (the visited colour once it has been
// opened), underlined and red while the pointer is over it, with a hand cursor
// and its address as tooltip. A click, Enter or Space has its opener open the
// address; the link turns to the visited colour once that has succeeded, and a
// failure beeps, says why and leaves the link colour.

#include <QColor>
#include <QLabel>

#include <functional>
#include <string>

class ClHyperLink : public QLabel {
    Q_OBJECT
public:
    // Opens `address`, then calls `finished` once: with an empty text when it
    // was opened, else with the reason it was not.
    using Opener =
        std::function<void(const std::string& address, std::function<void(const std::string& error)> finished)>;

    explicit ClHyperLink(QWidget* parent = nullptr);

    // The address opened by a click. An empty text shows the address; an empty
    // address takes the text.
    void SetURL(const std::string& address);
    std::string GetURL() const { return m_address; }
    // The text shown, as plain text; the control is fitted to it.
    void SetLinkText(const QString& text);
    // What opens the address, set by the code that makes the link.
    void SetOpener(Opener opener) { m_opener = std::move(opener); }

    bool IsVisited() const { return m_visited; }
    // The colour the text is drawn in: the hover colour while the pointer is
    // over the link, else the visited colour once it has been opened, else the
    // link colour; lighter ones of each on a dark background. The background
    // is left as it is.
    QColor CtlColor() const;

    // Opens the address as a click does; OpenFinished tells the outcome.
    void OnClicked();
    // Hands `address` to the opener. Whether it opened is known only once the
    // opener has ended: then the link takes the visited colour, or beeps, says
    // why and keeps the link colour, and OpenFinished tells the outcome.
    void GotoURL(const std::string& address);

signals:
    // The last attempt to open the address has ended; `opened` when it succeeded.
    void OpenFinished(bool opened);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Fits the control to its text, keeping the edge (or the centre) its
    // alignment names, and never past its parent's edge; a longer text is
    // elided when drawn.
    void PositionWindow();
    // The link's pointer over it: the hand.
    void SetDefaultCursor();
    void OnOpenEnded(const std::string& error);
    void ReportError(const std::string& reason);
    QFont UnderlineFont() const;
    bool OnDarkBackground() const;

    std::string m_address;
    bool m_over = false;
    bool m_visited = false;
    Opener m_opener;
};
