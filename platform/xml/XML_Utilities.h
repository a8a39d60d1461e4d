#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <libxml/tree.h>
#include <memory>
#include <vector>

// Small stateless operations for building and reading XML documents: the
// one place the program creates elements, attributes and instructions,
// reads node texts and loads documents from files.
//
// "node" is any node of a document, "element" an element node. Texts are
// UTF-16 in the program and UTF-8 in the document. Failures of the library
// (an invalid name, a second root, an invalid XPath expression) raise an
// ArbouError carrying the library's error code and message.
//
// Loading never reaches the network. External entities and external DTD
// subsets are read only when XML_LoadFile is asked to resolve externals, and
// then only from local files (XmlExternals).
//
// Characters XML 1.0 cannot hold (U+0000 to U+0008, U+000B, U+000C, U+000E
// to U+001F, U+FFFE, U+FFFF) are left out of every text and attribute value
// written, so a saved document always reads back; the rest is kept.
namespace XML_Utilities
{

// Sets the attribute (replacing one of the same name); the value is stored
// as given (but for what XML cannot hold), also when empty.
void AddAttribute(xmlNodePtr element, const QString& name, const QString& value);
// A new element appended to the document itself; a document that already
// has a root raises.
xmlNodePtr AddRootElement(XmlDocument& document, const QString& name);
// A new element appended as the node's last child, with the text (not
// cleaned) when it is not empty.
xmlNodePtr AddChildElement(xmlNodePtr node, const QString& name, const QString& text);
// A processing instruction placed before the document's first child, or
// appended when the document has none.
xmlNodePtr InsertProcessingInstruction(XmlDocument& document, const QString& target, const QString& data);
// A "v" element with attribute "t" = name and the text with every character
// from code 0 to 31 removed; written also when the text is empty.
xmlNodePtr AddValueElement(xmlNodePtr parent, const QString& name, const QString& text);
// As AddValueElement with the text unchanged; nothing when it is empty.
void AddValueElementIfNotEmpty(xmlNodePtr parent, const QString& name, const QString& text);
// One "line" element per line of the text (CR LF, LF and CR end a line; a
// final line end adds no empty line), each with its cleaned text.
void AddLineElements(xmlNodePtr parent, const QString& text);

// The text of the first node the XPath expression reaches from the node, or
// the default when it reaches none.
QString GetNodeText(xmlNodePtr node, const QString& path, const QString& defaultText);
// The text of the node's attribute, or the default when it has none.
QString GetAttributeText(xmlNodePtr node, const QString& name, const QString& defaultText);
// Replaces the attribute's text, or adds the attribute.
void SetAttributeText(xmlNodePtr element, const QString& name, const QString& value);

// XPath selections from a node: the first node reached (null when none) and
// all of them in document order.
xmlNodePtr SelectSingleNode(xmlNodePtr node, const QString& path);
std::vector<xmlNodePtr> SelectNodes(xmlNodePtr node, const QString& path);
// The text as an XPath string literal, so that a value from outside can sit
// in an expression without changing it: between apostrophes, or quotes when
// it holds an apostrophe, or a concat() of both kinds when it holds both.
QString XPathLiteral(const QString& text);
// The text content of a node (elements: all descendant text).
QString NodeText(xmlNodePtr node);
// Replaces the element's content by the text (children included).
void SetNodeText(xmlNodePtr element, const QString& text);

// How a file is parsed. Validation checks the document against its own
// internal DTD subset when it has one and names no outside DTD; otherwise it
// checks well-formedness only (an outside DTD is never read to validate).
struct LoadOptions {
    bool validate = false;
    bool resolveExternals = false;
    bool keepWhitespace = true;
};
// Loads the file (the path is always a file's location, never XML text).
// A missing or unreadable file or malformed XML raises the parse error: its
// code, and as description the reason, " at line ", the line and " near ",
// the text of that line.
std::unique_ptr<XmlDocument> LoadDocument(const QString& path, const LoadOptions& options);

// As LoadDocument; any error is raised again with number -1, source
// "XML_LoadXML" or "XML_LoadFile" and as description the caught one, CR LF,
// "Error loading document ", CR LF, the path, CR LF.
// Loads a document for the export: validated against its own internal DTD
// when it has one, no externals, whitespace-only text dropped.
std::unique_ptr<XmlDocument> XML_LoadXML(const QString& path);
// Loads a document keeping all whitespace; a DTD is accepted, not validated;
// externals are read (from local files) only when asked.
std::unique_ptr<XmlDocument> XML_LoadFile(const QString& path, bool resolveExternals);

} // namespace XML_Utilities
