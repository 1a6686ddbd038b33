#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tabulon::gui {

// A picture shown as large as the box allows, in proportion and smoothly
// scaled; a click on it is reported. A picture file larger than the box is
// decoded at the box's size (a large photograph would otherwise cost more
// than everything else a click does), and decoded again when the box grows
// past it. Scaling is done once per size, not on every paint.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Loads the picture file; false (and an empty box) when it cannot be read.
    bool load(const QString &fileName);
    void setImage(const QImage &image);
    void clear();
    bool hasPicture() const { return !m_image.isNull(); }
    // Where in the box a picture of another shape sits (default: centred).
    void setAlignment(Qt::Alignment alignment);
    QString fileName() const { return m_fileName; }

    QSize sizeHint() const override { return {320, 320}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The size, in device pixels, that the picture of the given size takes
    // in the box.
    QSize shownSize(const QSize &picture) const;
    bool decode();

    QImage m_image;
    QString m_fileName;
    bool m_reduced = false; // m_image is smaller than the file's picture
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QPixmap m_scaled; // m_image at the size last painted
};

} // namespace tabulon::gui
