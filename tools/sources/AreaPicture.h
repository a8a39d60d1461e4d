#pragma once

#include "tools/sources/AreaRect.h"

#include <QImage>
#include <QWidget>

class CAreaHandles;
class CImageMap;

// The picture of the image-map editor (picExhibit): the picture at its own
// size, the areas over it (a black box with a white box one pixel inside),
// and the handles of the selected area drawn right after it, so that later
// areas lie over both. The rubber band of a drag is drawn on an overlay
// that inverts what lies under its outline: moving it repaints only the
// strips it leaves and enters, never the picture as a whole, and hiding it
// leaves no trace.
//
// Mouse events go out as signals, positions in picture pixels.
class AreaPicture : public QWidget
{
    Q_OBJECT

  public:
    AreaPicture(const CImageMap& map, const CAreaHandles& handles, QWidget* parent);

    void SetPicture(const QImage& image);
    const QImage& Picture() const { return m_picture; }
    // The area drawn with handles; -1 for none.
    void SetSelected(qsizetype index) { m_selected = index; }

    // The band at the rectangle (taken in normal order), or none.
    void ShowBand(const AreaRect& rect);
    void HideBand();
    bool BandShown() const;

    QSize sizeHint() const override { return m_picture.size(); }

  signals:
    void pressed(QPointF position, Qt::MouseButton button);
    void moved(QPointF position);
    void released(QPointF position, Qt::MouseButton button);
    void doubleClicked(QPointF position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const CImageMap& m_map;
    const CAreaHandles& m_handles;
    QImage m_picture;
    qsizetype m_selected = -1;
    QWidget* m_band = nullptr;
};
