#include "ui/controls/ImageButton.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Reads a picture at `dpr` times its own size where the format can scale
// (SVG), so it stays sharp on a scaled screen.
QImage ReadPicture(const QString& path, qreal dpr)
{
    QImageReader reader(path);
    const QSize logical = reader.size();
    if (logical.isValid() && dpr > 1.0 && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(logical * dpr);
    }
    QImage image = reader.read();
    if (!image.isNull() && logical.isValid() && logical.width() > 0) {
        image.setDevicePixelRatio(qreal(image.width()) / logical.width());
    }
    return image;
}

// The picture as opaque pixels over the button face; fully transparent and
// pure black pixels are left as the face.
QImage OpaqueOnFace(const QImage& picture, QRgb face)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = src[x];
            const int a = qAlpha(p);
            if (a == 0 || (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0)) {
                dst[x] = face;
                continue;
            }
            auto mix = [a](int c, int f) { return (c * a + f * (255 - a)) / 255; };
            dst[x] = qRgb(mix(qRed(p), qRed(face)), mix(qGreen(p), qGreen(face)), mix(qBlue(p), qBlue(face)));
        }
    }
    return out;
}

} // namespace

ClImageButton::ClImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool ClImageButton::SetBitmap(const QString& path, bool highlight)
{
    return SetBitmap(ReadPicture(path, devicePixelRatioF()), highlight);
}

bool ClImageButton::SetBitmap(const QImage& picture, bool highlight)
{
    m_hasImage = true;
    if (picture.isNull()) {
        return false;
    }
    m_source = picture;
    m_highlight = highlight;
    CreateButtonImages();
    SizeToImage();
    return true;
}

// The normal image is the picture inside a border of the button face (one
// pixel on screen); black is transparent. The disabled image is the picture's
// shape in grey between a level taken from the face and 235, over a white
// shadow one pixel down-right (highlight) or up-left.
void ClImageButton::CreateButtonImages()
{
    const QRgb face = palette().color(QPalette::Button).rgb();
    const qreal dpr = m_source.devicePixelRatio();
    const int b = std::max(1, int(std::lround(dpr)));
    const QImage picture = OpaqueOnFace(m_source, face);
    const int width = picture.width() + 2 * b;
    const int height = picture.height() + 2 * b;

    m_normal = QImage(width, height, QImage::Format_RGB32);
    m_normal.fill(face);
    QPainter(&m_normal).drawImage(b, b, picture);
    m_disabled = QImage(width, height, QImage::Format_RGB32);
    m_disabled.fill(face);

    const int shift = m_highlight ? b : -b;
    for (int y = b; y < height - b; ++y) {
        for (int x = b; x < width - b; ++x) {
            if (m_normal.pixel(x, y) != face) {
                m_disabled.setPixel(x + shift, y + shift, qRgb(255, 255, 255));
            }
        }
    }
    const int base = (qRed(face) + qGreen(face) + qBlue(face)) / 6 + 32;
    for (int y = b; y < height - b; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = m_normal.pixel(x, y);
            if (p != face) {
                const int e = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                const int grey = int(double(e) * (235 - base) / 255.0 + base);
                m_disabled.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    }
    m_normal.setDevicePixelRatio(dpr);
    m_disabled.setDevicePixelRatio(dpr);
}

QSize ClImageButton::ImageSize() const
{
    return m_normal.isNull() ? QSize() : m_normal.deviceIndependentSize().toSize();
}

QSize ClImageButton::sizeHint() const
{
    return m_normal.isNull() ? QSize(16, 16) : ImageSize() + QSize(6, 6);
}

// Once per button: the first picture decides its size, its top-left stays.
void ClImageButton::SizeToImage()
{
    if (m_sized || !m_hasImage || m_normal.isNull()) {
        return;
    }
    m_sized = true;
    resize(sizeHint());
    update();
}

void ClImageButton::SetToolTip(const QString& text)
{
    setToolTip(text + QLatin1Char(' '));
}

void ClImageButton::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

void ClImageButton::SetDrawFocusRect(bool draw)
{
    m_drawFocusRect = draw;
    update();
}

namespace {

// Left and top edges with the first pen, right and bottom with the second.
void DrawFrame(QPainter& painter, const QRect& r, const QPen& first, const QPen& second)
{
    painter.setPen(first);
    painter.drawLine(r.bottomLeft(), r.topLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.setPen(second);
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomRight(), r.bottomLeft());
}

} // namespace

void ClImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const bool pushed = IsPushed();
    if (!m_normal.isNull()) {
        const QSize image = ImageSize();
        const int offset = pushed ? 1 : 0;
        const QPoint corner((width() - image.width()) / 2 + offset, (height() - image.height()) / 2 + offset);
        painter.drawImage(corner, isEnabled() ? m_normal : m_disabled);
    }
    // Light and shadow come from the palette so the frame suits dark looks too.
    const QPen light(palette().color(QPalette::Light), 0);
    const QPen shadow(palette().color(QPalette::Shadow), 0);
    QRect frame = rect();
    DrawFrame(painter, frame, pushed ? shadow : light, pushed ? light : shadow);
    if (!m_flat) {
        frame.adjust(1, 1, -1, -1);
        DrawFrame(painter, frame, pushed ? shadow : light, pushed ? light : shadow);
    }
    if (m_drawFocusRect && hasFocus()) {
        const QPen dotted(QColor(64, 64, 64), 0, Qt::DotLine);
        DrawFrame(painter, frame.adjusted(2, 2, -2, -2), dotted, dotted);
    }
}

void ClImageButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    // The button stays sunken while the pointer is dragged off it: the click
    // is only decided on release, and the look says a press is still going on.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_mousePushed = true;
        update();
    }
}

void ClImageButton::NotifyClick()
{
    emit clicked(isChecked());
}

void ClImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool completed = event->button() == Qt::LeftButton && m_mousePushed && isDown() &&
                           hitButton(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_mousePushed) {
        m_mousePushed = false;
        update();
    }
    if (!completed) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    // The button is raised first, so the standard handling finds no press to
    // click: it only forgets the press that would let a later drag with the
    // mouse button held sink the button again, and ignores the event. The
    // click is told by NotifyClick alone.
    setDown(false);
    QAbstractButton::mouseReleaseEvent(event);
    NotifyClick();
    event->accept();
}

void ClImageButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_keyPushed = true;
        update();
        NotifyClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ClImageButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) {
            m_keyPushed = false;
            update();
        }
        event->accept();
        return;
    }
    const bool spaceClick = event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown();
    if (spaceClick) {
        // The press is ended here and the click told by NotifyClick, without
        // the standard handling, which would click a second time.
        setDown(false);
        event->accept();
        NotifyClick();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void ClImageButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && !m_source.isNull()) {
        CreateButtonImages();
    }
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_keyPushed = false;
        m_mousePushed = false;
    }
    QAbstractButton::changeEvent(event);
}
