#pragma once
// A small push button that shows a picture instead of text. Pure black pixels
// of the picture are transparent; a disabled button shows an embossed grey
// copy made from the same picture. Enter clicks once per key-down (auto-repeats
// included), Space and the mouse click on release like any button. Every click
// reaches the parent once, as the clicked signal.

#include <QAbstractButton>
#include <QImage>

class ClImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClImageButton(QWidget* parent = nullptr);

    // Loads the picture at `path` (a Qt resource or file; SVG is drawn at the
    // screen's scale) and builds both images. False when it cannot be read.
    bool SetBitmap(const QString& path, bool highlight);
    // Builds both images from `picture`; its device pixel ratio gives its size
    // on screen. False for a null picture.
    bool SetBitmap(const QImage& picture, bool highlight);
    void SetToolTip(const QString& text);
    void SetFlat(bool flat);
    void SetDrawFocusRect(bool draw);

    // Drawn sunken: from a press until its release, wherever the pointer
    // moves meanwhile, and while Enter is held.
    bool IsPushed() const { return m_mousePushed || m_keyPushed; }
    // The images as built, for a look at the pixels.
    const QImage& NormalImage() const { return m_normal; }
    const QImage& DisabledImage() const { return m_disabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Tells the parent of one click, as the clicked signal: every click by the
    // mouse, Enter or Space is told here, once.
    void NotifyClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateButtonImages();
    void SizeToImage();
    QSize ImageSize() const; // W x H in device-independent pixels

    QImage m_source;
    QImage m_normal;
    QImage m_disabled;
    bool m_sized = false;
    bool m_hasImage = false;
    bool m_highlight = false;
    bool m_mousePushed = false;
    bool m_keyPushed = false;
    bool m_flat = false;
    bool m_drawFocusRect = true;
};
