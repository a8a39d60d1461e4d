/*
 * Holds the clickable rectangles of a picture and converts them from and to the HTML of an image
 * map. AddArea and SetAreaRect pass their rectangle through Fit, which cuts it to the picture, so
 * SetPictureSize has to come before LoadMapHTML or any added area. Loading keeps the map tag's
 * text, the other attributes of the rectangles and the tags of other shapes, and MapHTML puts all
 * of them back.
 */
#include "tools/sources/CImageMap.h"

#include "tools/sources/HtmlTokenizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Negative sizes become 0. Areas already held are not fitted again, so they keep their coordinates
// when the size changes.
void CImageMap::SetPictureSize(qint32 width, qint32 height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

// Changes its argument even when it returns false, so callers pass a copy. On a picture of 100 by
// 80, the rectangle 90,10,150,40 becomes 90,10,100,40. One that is inverted or lies wholly outside
// becomes a default AreaRect before the size test.
bool CImageMap::Fit(AreaRect& rect) const
{
    if (rect.right < rect.left || rect.bottom < rect.top) {
        rect = AreaRect();
    } else {
        AreaRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, m_width),
                         std::min(rect.bottom, m_height)};
        rect = clipped.left < clipped.right && clipped.top < clipped.bottom ? clipped : AreaRect();
    }
    return rect.width() >= MinimumSize && rect.height() >= MinimumSize;
}

// The attribute text should end in a blank, as AttributeAssignment leaves it, because MapHTML
// writes the shape attribute directly after it.
bool CImageMap::AddArea(const AreaRect& rect, const QString& attributeText)
{
    AreaRect fitted = rect;
    if (!Fit(fitted) || m_areas.size() >= MaximumAreas)
        return false;
    m_areas.append(Area{fitted, attributeText});
    return true;
}

// A bad index or a rectangle that does not fit leaves the area as it was.
bool CImageMap::SetAreaRect(qsizetype index, const AreaRect& rect)
{
    if (index < 0 || index >= m_areas.size())
        return false;
    AreaRect fitted = rect;
    if (!Fit(fitted))
        return false;
    m_areas[index].rect = fitted;
    return true;
}

void CImageMap::SetAttributeText(qsizetype index, const QString& text)
{
    if (index >= 0 && index < m_areas.size())
        m_areas[index].attributeText = text;
}

// The areas after the deleted one move down by one, so indexes kept by a caller no longer match.
void CImageMap::DeleteArea(qsizetype index)
{
    if (index >= 0 && index < m_areas.size())
        m_areas.removeAt(index);
}

// Adds to the areas already held and returns how many rectangles were accepted; text without a map
// tag changes nothing.
qsizetype CImageMap::LoadMapHTML(const QString& text)
{
    HtmlTokenizer tokens;
    tokens.SetText(text);
    while (!tokens.AtEnd() && !(tokens.IsTag() && tokens.TagName() == QLatin1String("map")))
        tokens.Next();
    if (tokens.AtEnd())
        return 0;
    m_mapTagText = tokens.TagText();
    if (m_mapTagText == QLatin1String("MAP"))
        m_mapTagText = QStringLiteral("map");

    qsizetype added = 0;
    for (tokens.Next(); !tokens.AtEnd(); tokens.Next()) {
        // An area's end tag (XHTML writers add one) belongs to the area
        // before it; dropping the areas after it would lose them at the
        // next save.
        if (!tokens.IsTag() || tokens.TagName() == QLatin1String("/area"))
            continue;
        // Any other tag, normally the map's end tag, finishes the map. Text between the tags was
        // passed over above.
        if (tokens.TagName() != QLatin1String("area"))
            break;
        if (tokens.Attribute(QStringLiteral("shape")).compare(QLatin1String("rect"), Qt::CaseInsensitive) !=
            0) {
            // Circles, polygons and the rest are not edited here, but they are
            // the map's as much as the rectangles are.
            m_otherAreaTags.append(tokens.TagText());
            continue;
        }
        const QStringList fields = tokens.Attribute(QStringLiteral("coords")).split(QLatin1Char(','));
        // Missing coordinates stay 0: "10,20,30" gives a bottom of 0 above the top of 20, which
        // Fit treats as inverted.
        qint32 values[4] = {0, 0, 0, 0};
        for (qsizetype i = 0; i < 4 && i < fields.size(); ++i)
            values[i] = CoordinateValue(fields.at(i));
        QString attributes;
        for (qint32 i = 0; i < tokens.AttributeCount(); ++i) {
            const QString name = tokens.AttributeName(i);
            // Shape and coords are left out because MapHTML writes them anew from the rectangle,
            // and the slash of a self-closing tag would otherwise be kept as an attribute.
            if (name.compare(QLatin1String("shape"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("coords"), Qt::CaseInsensitive) == 0 || name == QLatin1String("/"))
                continue;
            attributes += AttributeAssignment(name.toLower(), tokens.AttributeValue(i));
        }
        if (AddArea(AreaRect{values[0], values[1], values[2], values[3]}, attributes))
            ++added;
    }
    return added;
}

QString CImageMap::MapHTML() const
{
    if (IsEmpty())
        return QString();
    QString html =
        QLatin1Char('<') + (m_mapTagText.isEmpty() ? QStringLiteral("map") : m_mapTagText) + QLatin1Char('>');
    for (const Area& area : m_areas) {
        html += QLatin1String("<area ") + area.attributeText + QLatin1String("shape=\"rect\" coords=\"") +
                QString::number(area.rect.left) + QLatin1Char(',') + QString::number(area.rect.top) +
                QLatin1Char(',') + QString::number(area.rect.right) + QLatin1Char(',') +
                QString::number(area.rect.bottom) + QLatin1String("\"/>");
    }
    // The other shapes follow the rectangles, so the original order between the two kinds is not
    // kept.
    for (const QString& tag : m_otherAreaTags)
        html += QLatin1Char('<') + tag + QLatin1Char('>');
    html += QLatin1String("</map>");
    return html;
}

QString CImageMap::AttributeAssignment(const QString& name, const QString& value)
{
    QString escaped = value;
    // A quote inside the value would end the attribute early when the HTML is read again.
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return name + QLatin1String("=\"") + escaped + QLatin1String("\" ");
}

// The whole field must be a plain decimal number, otherwise it counts as 0: "50%" gives 0, "12.5"
// gives 12 and "13.5" gives 14.
qint32 CImageMap::CoordinateValue(const QString& field)
{
    const QString text = field.trimmed();
    qsizetype pos = 0;
    if (pos < text.size() && (text.at(pos) == QLatin1Char('+') || text.at(pos) == QLatin1Char('-')))
        ++pos;
    qsizetype digits = 0;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        // isDigit also accepts digits of other scripts, so the range test limits it to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return 0;
        }
    }
    if (digits == 0)
        return 0;
    // Clamped as a double before the cast, because converting a value outside the range of qint32
    // is undefined.
    const double value = text.toDouble();
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    // Halves to even: the default rounding mode of the floating-point unit.
    return qint32(std::clamp(std::nearbyint(value), lowest, highest));
}
