#pragma once

#include <libxml/tree.h>

class CArboExtExhibitLoader;

// Elements of the export document that describe a project record on its own.
namespace Arbo_XML
{

// Appends an "exhibit" element for the loaded exhibit: attributes "p"
// (primary), "id" (record number), "isalt" (alternate file), "isdoc" (a
// document file), then the value elements "type", "name", "caption",
// "description" and "filename", and for images "width" and "height" (both
// known), "mapname" and "maphtml" (a map) and "htmldoc"; empty values are
// left out.
xmlNodePtr AddExhibitElement(xmlNodePtr parent, const CArboExtExhibitLoader& exhibit);
// The attributes and value elements of AddExhibitElement, on an "exhibit"
// element made by the caller.
void FillExhibitElement(xmlNodePtr element, const CArboExtExhibitLoader& exhibit);

} // namespace Arbo_XML
