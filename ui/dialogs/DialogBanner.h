#pragma once
// The picture down the left side of the About and update dialogs: the
// program's name over a band of colour, with a small mark of two equal files.

#include <QWidget>

class ClDialogBanner : public QWidget {
    Q_OBJECT
public:
    // `caption` is shown under the program's name.
    ClDialogBanner(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintMark(QPainter& painter, const QRectF& area) const;

    QString m_caption;
};
