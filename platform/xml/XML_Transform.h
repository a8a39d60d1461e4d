#pragma once

#include <QByteArray>

class XmlDocument;

// Turns a document into text with an XSL stylesheet.
namespace XML_Transform
{

// The transformation of input by the stylesheet document (whose top-level
// xsl:param values are already written into it), serialised as its
// xsl:output asks (method and encoding): the bytes of the result.
//
// The stylesheet reads and writes no file and reaches no network
// (XmlExternals); no extension module is offered to it. Any failure raises
// error -1 from "XML_TransformDoc": "Error creating XSL processor: " when the
// stylesheet cannot be compiled or the processor set up, "Error transforming
// XML to HTML: " when the transformation fails (a refused read or write, an
// xsl:message that terminates, ...), each followed by the reason and CR LF.
// Nothing is written.
QByteArray XML_TransformDoc(const XmlDocument& input, const XmlDocument& stylesheet);

} // namespace XML_Transform
