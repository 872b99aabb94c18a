#include "ui/frame/RibbonStatusBar.h"

#include "app/ProductInfo.h"
#include "engine/TextHelpers.h"
#include "ui/controls/TextBytes.h"

#include <QLabel>

namespace {

QLabel* MakePane(const QString& text, QWidget* parent)
{
    auto* pane = new QLabel(text, parent);
    // Status lines carry file names: never read them as rich text.
    pane->setTextFormat(Qt::PlainText);
    pane->setContentsMargins(4, 0, 4, 0);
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
    m_ready = MakePane(QString::fromLatin1(kReady), this);
    m_version = MakePane(ProductVersionLine(), this);
    m_information = MakePane(QString(), this);
    // A long path must not widen the window: the line is cut at the bar's end.
    m_information->setMinimumWidth(1);
    m_information->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_information->hide();
    addWidget(m_ready, 1);
    addWidget(m_information, 1);
    addPermanentWidget(m_version);
}

void ClRibbonStatusBar::SetInformation(const QString& text)
{
    if (!m_informationMode) {
        m_informationMode = true;
        m_ready->hide();
        m_version->hide();
        m_information->show();
    }
    m_information->setText(text);
}

void ClRibbonStatusBar::ShowPrompt(const QString& prompt)
{
    if (!m_informationMode)
        m_ready->setText(prompt.isEmpty() ? QString::fromLatin1(kReady) : prompt);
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
