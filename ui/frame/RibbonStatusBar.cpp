/*
 * Provides the status bar's three panes: a left pane that shows "Ready." or a prompt, a path-style
 * information pane that starts hidden, and a permanent version pane. The first SetInformation call
 * switches to information mode, hiding the prompt and version panes and showing the information
 * pane. From then on ShowPrompt is ignored, so prompts never replace a scan's status line.
 */
#include "ui/frame/RibbonStatusBar.h"

#include "app/ProductInfo.h"
#include "engine/TextHelpers.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/TextBytes.h"

#include <QLabel>

namespace {

constexpr QMargins kPaneMargins(4, 0, 4, 0);

// A pane whose text comes from outside: prompts and status lines carry file
// names, plain text cut to the pane's width.
ClElidedLabel* MakeTextPane(const QString& text, Qt::TextElideMode mode, QWidget* parent)
{
    auto* pane = new ClElidedLabel(mode, parent);
    pane->setContentsMargins(kPaneMargins);
    pane->SetText(text);
    return pane;
}

constexpr const char* kReady = "Ready.";

} // namespace

QString ProductVersionLine()
{
    return TextFromBytes(Trim(std::string(kProductName) + " v" + GetProductVersion()));
}

ClRibbonStatusBar::ClRibbonStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusBar"));
    m_ready = MakeTextPane(QString::fromLatin1(kReady), Qt::ElideRight, this);
    m_version = new QLabel(ProductVersionLine(), this);
    m_version->setTextFormat(Qt::PlainText);
    m_version->setContentsMargins(kPaneMargins);
    // A status line most often names a path, whose both ends tell most.
    m_information = MakeTextPane(QString(), Qt::ElideMiddle, this);
    m_information->hide();
    // Both text panes get stretch 1, but only one of them is visible at a time, so it fills the
    // width left of the version pane.
    addWidget(m_ready, 1);
    addWidget(m_information, 1);
    addPermanentWidget(m_version);
}

void ClRibbonStatusBar::SetInformation(const QString& text)
{
    // Only the first call switches the panes; later calls just replace the text.
    if (!m_informationMode) {
        m_informationMode = true;
        m_ready->hide();
        m_version->hide();
        m_information->show();
    }
    m_information->SetText(text);
}

void ClRibbonStatusBar::ShowPrompt(const QString& prompt)
{
    if (!m_informationMode)
        m_ready->SetText(prompt.isEmpty() ? QString::fromLatin1(kReady) : prompt);
}

QString ClRibbonStatusBar::ReadyText() const
{
    return m_ready->text();
}

QString ClRibbonStatusBar::VersionText() const
{
    return m_version->text();
}

QString ClRibbonStatusBar::InformationText() const
{
    return m_information->text();
}
