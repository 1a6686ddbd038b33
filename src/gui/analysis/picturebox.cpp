/*
 * Shows one picture scaled to fit the widget, keeping its proportions. load stores the file name
 * and decode reads the file; when the picture is wider than the box would show it, decode asks the
 * reader for the shown size directly and sets m_reduced. resizeEvent decodes again once the box
 * wants more pixels than a reduced image holds. paintEvent keeps one smoothly scaled pixmap per
 * target size and draws it by m_alignment. setImage shows an image held in memory, with no file
 * behind it.
 */
#include "analysis/picturebox.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace tabulon::gui {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);
}

QSize PictureBox::shownSize(const QSize &picture) const
{
    // The result is in device pixels: a 200 by 100 box at pixel ratio 2 showing a 1000 by 1000
    // picture gives 200 by 200.
    return picture.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio);
}

bool PictureBox::load(const QString &fileName)
{
    m_fileName = fileName;
    if (decode())
        return true;
    m_fileName.clear();
    return false;
}

bool PictureBox::decode()
{
    QImageReader reader(m_fileName);
    // Pictures saved with a rotation flag show the way the camera held them.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const QSize shown = full.isValid() ? shownSize(full) : QSize();
    // Only shrinking counts as reduced; a picture smaller than the box is read at full size.
    m_reduced = !shown.isEmpty() && shown.width() < full.width();
    if (m_reduced)
        reader.setScaledSize(shown);
    m_image = reader.read();
    m_scaled = QPixmap();
    update();
    return !m_image.isNull();
}

void PictureBox::setImage(const QImage &image)
{
    m_image = image;
    m_fileName.clear();
    m_reduced = false;
    m_scaled = QPixmap();
    update();
}

void PictureBox::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PictureBox::clear()
{
    setImage(QImage());
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a reduced image is read again. For example, an image read 400 wide is decoded anew when
    // the box now wants 600.
    if (m_reduced && !m_image.isNull() && shownSize(m_image.size()).width() > m_image.width())
        decode();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    const QSize target = shownSize(m_image.size());
    if (target.isEmpty())
        return;
    // The costly smooth scale runs only when the target size changes, not on every paint.
    if (m_scaled.size() != target) {
        m_scaled = QPixmap::fromImage(
            m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    const QRect shown = QStyle::alignedRect(layoutDirection(), m_alignment,
                                            m_scaled.deviceIndependentSize().toSize(), rect());
    QPainter painter(this);
    painter.drawPixmap(shown.topLeft(), m_scaled);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the box after pressing inside it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tabulon::gui
