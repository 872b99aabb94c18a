#pragma once
// The start-up splash: a frameless window showing picture 327, whose pure
// magenta pixels are see-through (alpha where the desktop composes windows, a
// window mask where it does not).

#include <QImage>
#include <QWidget>

class ClStartupSplashDlg : public QWidget {
    Q_OBJECT
public:
    explicit ClStartupSplashDlg(QWidget* parent = nullptr);

    // The picture at the given size and pixel ratio, magenta made transparent.
    static QImage SplashPicture(const QSize& size, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Makes the picture's magenta see-through.
    void OnInitDialog();

    QImage m_picture;
};
