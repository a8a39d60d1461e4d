/*
 * Turns a loaded exhibit into an XML "exhibit" element. One function creates the element and
 * passes it to the other, which fills it, so an element made by a caller gets the same content.
 * Both read only the loader's current values, so the exhibit must be loaded first.
 */
#include "tools/reports/Arbo_XML.h"

#include "loaders/CArboExtExhibitLoader.h"
#include "platform/xml/XML_Utilities.h"

namespace Arbo_XML
{

namespace
{
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

xmlNodePtr AddExhibitElement(xmlNodePtr parent, const CArboExtExhibitLoader& exhibit)
{
    xmlNodePtr element = XML_Utilities::AddChildElement(parent, QStringLiteral("exhibit"), QString());
    FillExhibitElement(element, exhibit);
    return element;
}

void FillExhibitElement(xmlNodePtr element, const CArboExtExhibitLoader& exhibit)
{
    // The four attributes are written for every exhibit, with "0" for false, while the value
    // elements below are dropped when empty.
    XML_Utilities::AddAttribute(element, QStringLiteral("p"), flag(exhibit.Primary));
    XML_Utilities::AddAttribute(element, QStringLiteral("id"), QString::number(exhibit.RecNo));
    XML_Utilities::AddAttribute(element, QStringLiteral("isalt"), flag(exhibit.IsAlternate));
    XML_Utilities::AddAttribute(element, QStringLiteral("isdoc"), flag(exhibit.IsDocument));
    XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("type"), exhibit.GetTypeName());
    XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("name"), exhibit.XName);
    XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("caption"), exhibit.Caption);
    XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("description"), exhibit.Descript);
    XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("filename"), exhibit.FilePath);
    if (exhibit.ExhType == 2) {
        // Width and height go out as a pair: 640 by 0 writes neither, 640 by 480 writes both.
        if (exhibit.Width > 0 && exhibit.Height > 0) {
            XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("width"),
                                                     QString::number(exhibit.Width));
            XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("height"),
                                                     QString::number(exhibit.Height));
        }
        // The map's HTML depends on its name: with an empty MapName, MapHTML is not written even
        // if it holds text.
        if (!exhibit.MapName.isEmpty()) {
            XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("mapname"), exhibit.MapName);
            XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("maphtml"), exhibit.MapHTML);
        }
        // Independent of the map, so an image without one can still have its linked document.
        XML_Utilities::AddValueElementIfNotEmpty(element, QStringLiteral("htmldoc"), exhibit.LinkDocument);
    }
}

} // namespace Arbo_XML
