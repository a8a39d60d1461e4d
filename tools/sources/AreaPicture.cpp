/*
 * Paints an image with the map's areas and selection handles over it, and passes mouse input on as
 * signals without acting on it. Areas and handles are read through references at paint time, so
 * both must outlive the widget, and a change to them or to the selection needs an update() call to
 * show. The rubber band is a child widget, which keeps it out of the picture's own painting.
 */
#include "tools/sources/AreaPicture.h"

#include "tools/sources/CAreaHandles.h"
#include "tools/sources/CImageMap.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace
{

// Outline width of the rubber band.
constexpr int kBandWidth = 2;

QRect boxOf(const AreaRect& r)
{
    // A box from (left, top) to (right, bottom), both corners drawn.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The rubber band: a transparent overlay over the whole picture that
// inverts the pixels under its outline.
class BandOverlay : public QWidget
{
  public:
    explicit BandOverlay(QWidget* picture) : QWidget(picture)
    {
        // Clicks and moves go through the band to the picture, so a drag keeps sending its signals
        // while the band is shown.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("band"));
        hide();
    }

    void setBand(const QRect& box)
    {
        // The old outline must be taken before m_box changes, or the strip the band leaves would
        // keep its inverted pixels.
        const QRegion before = outline(m_box);
        m_box = box;
        if (!isVisible()) {
            setGeometry(parentWidget()->rect());
            show();
        }
        update(before.united(outline(m_box)));
    }
    bool hasBand() const { return isVisible(); }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, kBandWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_box);
    }

  private:
    static QRegion outline(const QRect& box)
    {
        // The strip is wider than the pen on both sides, with one more pixel at right and bottom,
        // where drawRect reaches past the box. A box under 5 pixels wide or high leaves no valid
        // inner part, so the full outer rectangle is repainted.
        const QRect outer = box.adjusted(-kBandWidth, -kBandWidth, kBandWidth + 1, kBandWidth + 1);
        const QRect inner = box.adjusted(kBandWidth, kBandWidth, -kBandWidth, -kBandWidth);
        return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
    }

    QRect m_box;
};

} // namespace

AreaPicture::AreaPicture(const CImageMap& map, const CAreaHandles& handles, QWidget* parent)
    : QWidget(parent), m_map(map), m_handles(handles)
{
    setObjectName(QStringLiteral("picExhibit"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    m_band = new BandOverlay(this);
}

void AreaPicture::SetPicture(const QImage& image)
{
    m_picture = image;
    resize(image.size());
    if (m_band->isVisible())
        m_band->setGeometry(rect());
    update();
}

void AreaPicture::ShowBand(const AreaRect& rect)
{
    static_cast<BandOverlay*>(m_band)->setBand(boxOf(rect.normalized()));
}

void AreaPicture::HideBand()
{
    m_band->hide();
}

bool AreaPicture::BandShown() const
{
    return static_cast<const BandOverlay*>(m_band)->hasBand();
}

void AreaPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty.topLeft(), m_picture, dirty);
    // With WA_OpaquePaintEvent Qt clears nothing beforehand, so whatever the picture does not
    // cover must be filled here.
    for (const QRect& outside : QRegion(dirty).subtracted(QRegion(m_picture.rect())))
        painter.fillRect(outside, palette().base());

    painter.setBrush(Qt::NoBrush);
    const auto& areas = m_map.Areas();
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const AreaRect& r = areas.at(i).rect;
        const QRect box = boxOf(r);
        // The outline reaches one pixel past the box: left 10 and right 20 give a box of columns
        // 10 to 19, but drawRect also paints column 20. Without the margin a repaint could miss
        // that edge.
        if (!box.adjusted(-1, -1, 1, 1).intersects(dirty))
            continue;
        painter.setPen(Qt::black);
        painter.drawRect(box);
        painter.setPen(Qt::white);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        if (i == m_selected) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            for (int h = 0; h < CAreaHandles::Count; ++h) {
                if (m_handles.IsShown(h))
                    painter.drawRect(boxOf(m_handles.Handle(h)));
            }
            // Later areas would be filled white if the handles' brush stayed set.
            painter.setBrush(Qt::NoBrush);
        }
    }
}

void AreaPicture::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->position(), event->button());
}

void AreaPicture::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->position());
}

void AreaPicture::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->position(), event->button());
}

void AreaPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(event->position());
}
