/*
 * Builds the splash at a fixed size from dialog units and keeps one picture rendered at the
 * screen's pixel ratio. The constructor sizes the window before OnInitDialog, since the picture
 * and its mask are both built at size(). showEvent centres the window and paintEvent copies the
 * picture over it.
 */
#include "ui/dialogs/StartupSplashDlg.h"

#include "ui/controls/DialogUnits.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace {

// The splash's form: 333 by 204 dialog units, the picture filling it.
constexpr int kWidthUnits = 333;
constexpr int kHeightUnits = 204;
constexpr QRgb kTransparentKey = qRgb(255, 0, 255);

} // namespace

ClStartupSplashDlg::ClStartupSplashDlg(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("startupSplash"));
    const ClDialogUnits units(font());
    setFixedSize(units.X(kWidthUnits), units.Y(kHeightUnits));
    OnInitDialog();
}

void ClStartupSplashDlg::OnInitDialog()
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_picture = SplashPicture(size(), devicePixelRatioF());
    // Without a compositor alpha is not seen: the mask cuts the magenta away.
    setMask(QBitmap::fromImage(m_picture.scaled(size()).createAlphaMask()));
}

QImage ClStartupSplashDlg::SplashPicture(const QSize& size, qreal devicePixelRatio)
{
    QImage picture(size * devicePixelRatio, QImage::Format_ARGB32);
    picture.fill(kTransparentKey);
    QSvgRenderer renderer(QStringLiteral(":/pictures/splash.svg"));
    QPainter painter(&picture);
    // Without antialiasing each edge pixel is either the picture's colour or the untouched key;
    // blended pinkish pixels would miss the exact compare below and stay visible.
    painter.setRenderHint(QPainter::Antialiasing, false);
    renderer.render(&painter);
    painter.end();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha byte is masked off, so a key pixel matches whatever alpha it holds.
            if ((line[x] & 0xFFFFFF) == (kTransparentKey & 0xFFFFFF))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

void ClStartupSplashDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred on the screen, as a dialog with the desktop as parent is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ClStartupSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode writes the transparent pixels as they are, instead of blending them over the
    // window.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect(), m_picture);
}
