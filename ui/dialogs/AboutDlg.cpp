/*
 * Builds the About dialog with fixed geometry in dialog units, then fills its texts from the
 * settings and the product constants. CreateControls makes every widget and keeps pointers to the
 * version and build labels and the two links. OnInitDialog writes through those pointers, so it
 * must run after CreateControls. Both links share one ClUrlOpener, a child of the dialog, bound to
 * each link as its opener. FormatBuildLine turns the compiler's build stamp into the text of the
 * build line.
 */
#include "ui/dialogs/AboutDlg.h"

#include "app/AppSettings.h"
#include "app/ProductInfo.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/HyperLink.h"
#include "ui/controls/TextBytes.h"
#include "ui/desktop/UrlOpener.h"
#include "ui/dialogs/DialogBanner.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <functional>

namespace {

constexpr const char* kBuildFallback = "Thu Oct 27 20:50:13 2011";
constexpr const char* kMakerLine = "Made by Orvantis.";
constexpr const char* kRightsLine = "Copyright (C) Orvantis. All rights reserved.";
constexpr const char* kNoticeFirst =
    "Warning: this computer program is protected by copyright law and international treaties.";
constexpr const char* kNoticeSecond =
    "Copying or distributing this program, or any part of it, without the permission of its maker is "
    "prohibited and may be prosecuted to the full extent of the law.";

// Plain text, so a setting that contains '<' is shown as typed and not read as rich text. The
// label is always top-aligned in its rectangle, and its parent owns it.
QLabel* PlainLabel(const QString& text, const QRect& place, QWidget* parent, Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

} // namespace

QString FormatBuildLine(const QString& compilerDate, const QString& compilerTime)
{
    // simplified() collapses runs of spaces. __DATE__ pads a one-digit day, so "Nov  9 2011" plus
    // "01:14:38" becomes "Nov 9 2011 01:14:38", which the "d" format can read.
    const QString stamp = (compilerDate + QLatin1Char(' ') + compilerTime).simplified();
    // The C locale reads the English month names whatever the user's own locale is.
    const QDateTime built = QLocale::c().toDateTime(stamp, QStringLiteral("MMM d yyyy HH:mm:ss"));
    if (!built.isValid())
        return QString::fromLatin1(kBuildFallback);
    // For example, "Nov 9 2011 01:14:38" gives "Build: 2011.11.09.01.14.38".
    return QStringLiteral("Build: ") + QLocale::c().toString(built, QStringLiteral("yyyy.MM.dd.HH.mm.ss"));
}

ClAboutDlg::ClAboutDlg(const ClAppSettings& settings, QWidget* parent) : QDialog(parent)
{
    CreateControls();
    OnInitDialog(settings);
}

void ClAboutDlg::CreateControls()
{
    // The units come from the dialog's font, so every size scales with that font.
    const ClDialogUnits du(font());
    setFixedSize(du.X(337), du.Y(186));
    (new ClDialogBanner(tr("Duplicate file finder"), this))->setGeometry(du.Rect(0, 0, 132, 186));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(du.Rect(280, 166, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_version = PlainLabel(QString(), du.Rect(139, 8, 162, 8), this);
    m_build = PlainLabel(QString(), du.Rect(139, 17, 162, 8), this);
    PlainLabel(QString::fromLatin1(kMakerLine), du.Rect(139, 31, 191, 8), this);
    PlainLabel(QString::fromLatin1(kRightsLine), du.Rect(139, 40, 191, 8), this);
    // Created before the links because both bind to it. The dialog parents it, so it lives as long
    // as the links do.
    m_linkOpener = new ClUrlOpener(this);
    PlainLabel(tr("Support:"), du.Rect(139, 50, 29, 8), this, Qt::AlignRight);
    m_supportLink = new ClHyperLink(this);
    m_supportLink->setGeometry(du.Rect(170, 50, 160, 8));
    // bind_front fixes m_linkOpener as the object, and the link supplies the rest of Open's
    // arguments when it is clicked.
    m_supportLink->SetOpener(std::bind_front(&ClUrlOpener::Open, m_linkOpener));
    PlainLabel(tr("Help:"), du.Rect(139, 59, 29, 8), this, Qt::AlignRight);
    m_helpLink = new ClHyperLink(this);
    m_helpLink->setGeometry(du.Rect(170, 59, 160, 8));
    m_helpLink->SetOpener(std::bind_front(&ClUrlOpener::Open, m_linkOpener));
    // Only the two notices wrap. The second gets a taller box because its text is longer.
    for (QLabel* notice : {PlainLabel(QString::fromLatin1(kNoticeFirst), du.Rect(139, 110, 191, 18), this),
                           PlainLabel(QString::fromLatin1(kNoticeSecond), du.Rect(139, 128, 191, 34), this)})
        notice->setWordWrap(true);
    // Focus starts on OK, the default button, so Enter closes the dialog.
    ok->setFocus();
}

void ClAboutDlg::OnInitDialog(const ClAppSettings& settings)
{
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(kProductName));
    // The same setting gives both the shown text and the target, so each link shows its own
    // address.
    m_supportLink->SetLinkText(TextFromBytes(settings.GetSupportUrl()));
    m_supportLink->SetURL(settings.GetSupportUrl());
    m_helpLink->SetLinkText(TextFromBytes(settings.GetHelpUrl()));
    m_helpLink->SetURL(settings.GetHelpUrl());
    m_version->setText(QString::fromLatin1(kProductName) + QStringLiteral(", Version: ") +
                       TextFromBytes(GetProductVersion()));
    // __DATE__ and __TIME__ are fixed when this file is compiled, so the line shows when this file
    // was built.
    m_build->setText(FormatBuildLine(QStringLiteral(__DATE__), QStringLiteral(__TIME__)));
}
