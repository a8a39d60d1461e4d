#pragma once

#include "tools/sources/AreaRect.h"

#include <QList>
#include <QString>
#include <QStringList>

// The image map of one picture as the image-map editor holds it: the map
// element's start-tag text and its rectangular areas in document order (the
// order they are drawn in; the last lies on top).
//
// ImageMapHtml, the text form, is one line: "<" map tag text ">", per area
// "<area " attribute text "shape=\"rect\" coords=\"l,t,r,b\"/>", then the
// areas that are not rectangles with their tags as read, then "</map>". A map
// without any area is the empty text.
//
// Every rectangle added or changed is first clipped to the picture and must
// then be at least MinimumSize pixels wide and high; a refused change keeps
// the rectangle the area had.
class CImageMap
{
  public:
    struct Area {
        AreaRect rect;
        // Attributes other than shape and coords, each as name="value" and a
        // blank.
        QString attributeText;
    };

    static constexpr qint32 MinimumSize = 14;
    // The area count is a 16-bit number.
    static constexpr qsizetype MaximumAreas = 32767;

    void SetPictureSize(qint32 width, qint32 height);
    qint32 PictureWidth() const { return m_width; }
    qint32 PictureHeight() const { return m_height; }

    // Clips the rectangle to the picture (a rectangle that does not meet it,
    // or whose edges are out of order, becomes all 0); True when the result
    // is at least MinimumSize by MinimumSize.
    bool Fit(AreaRect& rect) const;

    // Appends an area with the fitted rectangle; False (nothing added) when
    // it is refused.
    bool AddArea(const AreaRect& rect, const QString& attributeText = QString());
    // Gives the area the fitted rectangle; False, and the area unchanged,
    // when it is refused.
    bool SetAreaRect(qsizetype index, const AreaRect& rect);
    void SetAttributeText(qsizetype index, const QString& text);
    void DeleteArea(qsizetype index);

    const QList<Area>& Areas() const { return m_areas; }
    qsizetype AreaCount() const { return m_areas.size(); }
    // The tags (their text between "<" and ">", as read) of the areas whose
    // shape is not a rectangle; carried into the map text unchanged.
    const QStringList& OtherAreaTags() const { return m_otherAreaTags; }
    const QString& MapTagText() const { return m_mapTagText; }
    // No area of any shape.
    bool IsEmpty() const { return m_areas.isEmpty() && m_otherAreaTags.isEmpty(); }

    // Reads the first map element of the text, appending its areas; returns
    // the number of rectangles added.
    qsizetype LoadMapHTML(const QString& text);
    QString MapHTML() const;

    // name="value" and a blank: the form every attribute text holds. A
    // double quote in the value (possible in a single-quoted or unquoted
    // value) becomes "&quot;", so the written map stays well formed.
    static QString AttributeAssignment(const QString& name, const QString& value);
    // The number a coords field reads as: an optionally signed decimal
    // number between optional blanks, rounded to the nearest integer (halves
    // to even); 0 for anything else.
    static qint32 CoordinateValue(const QString& field);

  private:
    qint32 m_width = 0;
    qint32 m_height = 0;
    QString m_mapTagText;
    QList<Area> m_areas;
    QStringList m_otherAreaTags;
};
