/*
 * Turns a look id into a Qt style name and a full palette built from five base colours, and stores
 * the chosen id in the settings. Every lookup goes through NormalizeApplicationLook, so an id
 * outside the table borrows the default look's entry. ApplyApplicationLook wraps the named style
 * in ClLookStyle, which changes three details of drawing, then sets the palette on the whole
 * application. Reading and writing keep the raw id, so an unknown id survives a round trip through
 * the settings.
 */
#include "ui/frame/ApplicationLook.h"

#include "app/AppSettings.h"
#include "app/ProfileSection.h"
#include "ui/controls/DarkColour.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>

#include <algorithm>
#include <iterator>

namespace {

// One row of the look table: the id, the Qt style name passed to QStyleFactory, and the five
// colours from which ApplicationLookPalette derives every other role.
struct ClLookColours {
    int id;
    const char* style;
    QRgb window;
    QRgb base;
    QRgb text;
    QRgb button;
    QRgb highlight;
};

// Colours after the looks' namesakes, chosen so text stays readable on every surface.
constexpr ClLookColours kLooks[] = {
    {210, "Windows", 0xd4d0c8, 0xffffff, 0x000000, 0xd4d0c8, 0x0a246a},
    {211, "Fusion", 0xeceae6, 0xffffff, 0x1a1a1a, 0xf4f3f0, 0x4a6eb0},
    {212, "Fusion", 0xece9d8, 0xffffff, 0x000000, 0xf3f1e6, 0x316ac5},
    {213, "Fusion", 0xd6e4f8, 0xffffff, 0x0b1c33, 0xe6effb, 0x3d6db5},
    {214, "Fusion", 0xeeede5, 0xffffff, 0x1e1e1e, 0xf6f5ef, 0x3169c6},
    {215, "Fusion", 0xdbe7f6, 0xffffff, 0x15283f, 0xeaf1fa, 0x3a78c8},
    {216, "Fusion", 0x353535, 0x232323, 0xf0f0f0, 0x454545, 0x3d7fd1},
    {217, "Fusion", 0xe6e8ec, 0xffffff, 0x1f2329, 0xf1f2f5, 0x5f7591},
    {218, "Fusion", 0xd3e7ea, 0xffffff, 0x0f2a2f, 0xe3f1f3, 0x25808f},
};

const ClLookColours& FindLook(int id)
{
    const int normal = NormalizeApplicationLook(id);
    // The find result is dereferenced unchecked; it is found because NormalizeApplicationLook
    // returns either a listed id or kDefaultApplicationLook, which is listed in kLooks.
    return *std::find_if(std::begin(kLooks), std::end(kLooks),
                         [normal](const ClLookColours& look) { return look.id == normal; });
}

QColor Mix(const QColor& a, const QColor& b, double share)
{
    // A linear blend per channel: share 0 gives a, share 1 gives b; mixing black with white at 0.3
    // gives a grey of 0.3 in each channel.
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

// A look's style with plain text on the buttons of every dialog and message
// box: some desktops hand the standard buttons small pictures that blur when
// scaled, while the program's own dialogs have none. A heading aligned right
// keeps the header's margin before the next heading, which some styles leave
// out, so that "No" and "File Name" never read as one. The chosen radio
// button's dot is drawn solid in the text colour: the style's own is a pale
// shade of it, a low-contrast grey on a dark look.
class ClLookStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The style's own indicator is drawn first; the solid dot then covers its pale one.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_IndicatorRadioButton && (option->state & State_On))
            DrawRadioDot(*option, *painter);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element == CE_HeaderLabel && header && (header->textAlignment & Qt::AlignRight)) {
            QStyleOptionHeader inset(*header);
            // With a header margin of 4 pixels, a label rect whose right edge is at 100 is drawn
            // ending at 96, leaving that gap before the next heading.
            inset.rect.setRight(inset.rect.right() - pixelMetric(PM_HeaderMargin, option, widget));
            QProxyStyle::drawControl(element, &inset, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Zero tells dialog button boxes to show their buttons without icons; every other hint
        // keeps the wrapped style's answer.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    static void DrawRadioDot(const QStyleOption& option, QPainter& painter)
    {
        constexpr double kDotShare = 0.42; // of the indicator's width
        const QRectF area(option.rect);
        // For a 13 by 13 indicator the dot is 13 times 0.42, about 5.5 pixels across, centred on
        // the indicator.
        const double diameter = std::min(area.width(), area.height()) * kDotShare;
        QRectF dot(0, 0, diameter, diameter);
        dot.moveCenter(area.center());
        // Save and restore keep the antialiasing, pen and brush from reaching whatever the style
        // draws next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(option.palette.color(QPalette::Text));
        painter.drawEllipse(dot);
        painter.restore();
    }
};

constexpr const char* kWorkspaceSection = "Workspace";
constexpr const char* kLookValue = "ApplicationLook";

} // namespace

int NormalizeApplicationLook(int id)
{
    const bool known =
        std::any_of(std::begin(kLooks), std::end(kLooks), [id](const ClLookColours& look) { return look.id == id; });
    // Only exact matches count; for example 209 or 219 becomes 216.
    return known ? id : kDefaultApplicationLook;
}

QString ApplicationLookStyle(int id)
{
    return QString::fromLatin1(FindLook(id).style);
}

QPalette ApplicationLookPalette(int id)
{
    const ClLookColours& look = FindLook(id);
    const QColor window(look.window), base(look.base), text(look.text), button(look.button), highlight(look.highlight);
    // Whether the window colour is dark decides the light, shadow, link and tooltip roles below,
    // so one set of rules serves both light and dark looks.
    const bool dark = IsDarkColour(window);
    // Starts from the button and window colours, from which Qt fills every other role; the calls
    // below then replace most of them.
    QPalette palette(button, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, Mix(base, window, 0.5));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Light, dark ? button.lighter(140) : QColor(Qt::white));
    palette.setColor(QPalette::Midlight, Mix(button, palette.color(QPalette::Light), 0.5));
    palette.setColor(QPalette::Mid, Mix(button, text, 0.3));
    palette.setColor(QPalette::Dark, Mix(button, text, 0.5));
    palette.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : Mix(button, text, 0.7));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, dark ? highlight.lighter(150) : highlight.darker(110));
    palette.setColor(QPalette::LinkVisited, palette.color(QPalette::Link));
    palette.setColor(QPalette::ToolTipBase, dark ? base : QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::ToolTipText, dark ? text : QColor(Qt::black));
    palette.setColor(QPalette::PlaceholderText, Mix(text, window, 0.4));
    // Disabled text lies 55 percent of the way from the text colour to the window colour, and
    // disabled fields take the window colour.
    const QColor disabledText = Mix(text, window, 0.55);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}

void ApplyApplicationLook(int id)
{
    // When the name gives no style, the current style stays and only the palette changes.
    if (QStyle* style = QStyleFactory::create(ApplicationLookStyle(id)))
        QApplication::setStyle(new ClLookStyle(style)); // the proxy owns the style
    QApplication::setPalette(ApplicationLookPalette(id));
}

int ReadApplicationLook(const ClAppSettings& settings)
{
    const ClProfileSection section = settings.OpenProfileSection(kWorkspaceSection);
    // The raw stored value, not normalized, so an unknown id read here stays the window's look.
    return section.ReadInt(kLookValue, kDefaultApplicationLook);
}

bool WriteApplicationLook(const ClAppSettings& settings, int id)
{
    // The look the file gives already, stored or by default, is not written again.
    if (id == ReadApplicationLook(settings))
        return true;
    ClProfileSection section = settings.OpenProfileSection(kWorkspaceSection);
    section.WriteInt(kLookValue, id);
    return section.Sync();
}
