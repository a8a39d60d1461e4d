/*
 * Builds, queries and loads libxml2 trees for callers that work with QString, turning library
 * failures into ArbouError. New elements are checked, created detached and filled, and only then
 * appended; from that point the document's tree owns them and the returned pointers are borrowed.
 * Loading reads the whole file, parses it from memory and may validate it; two wrappers choose the
 * options and reword the errors. Nothing is kept between calls, but the library's structured error
 * handler is swapped while an operation listens for errors, so the captures must end in reverse
 * order of their start.
 */
#include "platform/xml/XML_Utilities.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/CTextLines.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "platform/xml/XmlExternals.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <optional>

namespace XML_Utilities
{
namespace
{

// The library reports errors through a handler; this one keeps the first
// error (not warnings) and prints nothing. Installed for the duration of one
// operation and restored afterwards.
class ErrorCapture
{
  public:
    // Captures can nest: an inner one saves the outer one's handler and hands it back when it
    // ends. A copy would restore the handler a second time, hence the deleted copy operations.
    ErrorCapture() : m_oldHandler(xmlStructuredError), m_oldContext(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(this, &ErrorCapture::handle);
    }
    ~ErrorCapture() { xmlSetStructuredErrorFunc(m_oldContext, m_oldHandler); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    bool failed() const { return m_failed; }
    int code() const { return m_code; }
    int line() const { return m_line; }
    QString message() const { return m_message; }

    // Prefers what the library reported. The fallback text, with number -1, serves the failures
    // that came without a report.
    [[noreturn]] void raise(const QString& source, const QString& fallback) const
    {
        if (m_failed)
            throw ArbouError(m_code, source, m_message);
        throw ArbouError(-1, source, fallback);
    }

  private:
    static void handle(void* self, xmlErrorPtr error)
    {
        auto* capture = static_cast<ErrorCapture*>(self);
        // Later errors are often mere consequences of the first, so they are ignored once one is
        // held. Code, line and message mean something only while m_failed is true.
        if (!error || error->level < XML_ERR_ERROR || capture->m_failed)
            return;
        capture->m_failed = true;
        capture->m_code = error->code;
        capture->m_line = error->line;
        capture->m_message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    }

    xmlStructuredErrorFunc m_oldHandler;
    void* m_oldContext;
    bool m_failed = false;
    int m_code = 0;
    int m_line = 0;
    QString m_message;
};

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// XML 1.0 cannot hold these characters, not even as character references:
// a document holding one could not be read back. Tab, LF and CR stay.
bool xmlCanHold(char16_t c)
{
    // Works on UTF-16 units. Both halves of a surrogate pair pass, so characters above U+FFFF are
    // kept, while 0x1B, for example, is refused.
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

// The text as UTF-8 without the characters XML cannot hold.
QByteArray xmlText(const QString& text)
{
    const auto held = [](QChar c) { return xmlCanHold(c.unicode()); };
    // The usual text holds nothing to drop and is converted directly, without building a filtered
    // copy first.
    if (std::all_of(text.cbegin(), text.cend(), held))
        return text.toUtf8();
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (held(c))
            kept += c;
    }
    return kept.toUtf8();
}

// Only a view of the array's bytes: the array must outlive every use of the pointer, which is why
// callers keep it in a named variable. An empty array gives an empty string, not null.
const xmlChar* x(const QByteArray& bytes)
{
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

// Null gives a null QString, so a node without content needs no check by the caller.
QString fromXml(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// Stricter than xmlText: tab, LF and CR go as well, so "a", tab, "b" becomes "ab".
QString clean(const QString& text)
{
    return Module1::Strings().RemoveControlChars(text, 31);
}

void requireNode(const void* node, const char* what)
{
    if (!node)
        RunTimeError::raise(RunTimeError::ObjectRequired, QString::fromLatin1(what));
}

// The element returned is in no tree yet and belongs to the caller until appendChild takes it. The
// name is checked here because xmlNewDocNode does not check it. A colon passes the check, and a
// prefixed name is stored as one string with no namespace attached.
xmlNodePtr newElement(xmlDocPtr document, const QString& name, const char* source)
{
    ErrorCapture capture;
    const QByteArray bytes = utf8(name);
    if (xmlValidateName(x(bytes), 0) != 0)
        throw ArbouError(
            XML_NS_ERR_QNAME, QString::fromLatin1(source),
            QStringLiteral("This name may not contain the '%1' character or is not a valid name: ")
                    .arg(name.isEmpty() ? QString() : name.left(1)) +
                name);
    xmlNodePtr element = xmlNewDocNode(document, nullptr, x(bytes), nullptr);
    if (!element)
        capture.raise(QString::fromLatin1(source), QStringLiteral("The element could not be created."));
    return element;
}

// xmlNodeSetContent reads its input as XML content and resolves references in it, so the text must
// be escaped first: "a&b" goes in as "a&amp;b" and ends as a text node holding "a&b". Existing
// children are replaced.
void setText(xmlNodePtr element, const QString& text)
{
    const QByteArray bytes = xmlText(text);
    xmlChar* escaped = xmlEncodeSpecialChars(element->doc, x(bytes));
    xmlNodeSetContent(element, escaped);
    xmlFree(escaped);
}

// The text of an element just made (it has no children yet): one text node
// holding the text as it is, the node setText's escaping and parsing back
// ends with too.
void setNewText(xmlNodePtr element, const QString& text)
{
    const QByteArray bytes = xmlText(text);
    // Reached when a text that was not empty loses all its characters: AddValueElement with a lone
    // LF cleans it to nothing and ends here, whereas a text that is empty from the start never
    // gets this far and leaves the element without children.
    if (bytes.isEmpty()) {
        // setText leaves an empty text node, written as a start and an end
        // tag rather than an empty element.
        setText(element, text);
        return;
    }
    // Takes the bytes literally, so nothing is escaped here. It adds to existing content instead
    // of replacing it, which is why the element must be new.
    xmlNodeAddContentLen(element, x(bytes), int(bytes.size()));
}

// A value element ("v" with its name in "t") before it is appended: the two
// names are valid, and neither is checked again.
xmlNodePtr newValueElement(xmlDocPtr document, const QString& name, const QString& text, bool cleanText,
                           const char* source)
{
    xmlNodePtr element = nullptr;
    {
        // The capture covers the creation alone; the previous handler is back before the text is
        // cleaned and stored.
        ErrorCapture capture;
        element = xmlNewDocNode(document, nullptr, reinterpret_cast<const xmlChar*>("v"), nullptr);
        if (!element)
            capture.raise(QString::fromLatin1(source), QStringLiteral("The element could not be created."));
    }
    if (!text.isEmpty())
        setNewText(element, cleanText ? clean(text) : text);
    const QByteArray value = xmlText(name);
    // xmlNewProp adds the attribute without looking for one of the same name, which suits an
    // element that has none yet.
    if (!xmlNewProp(element, reinterpret_cast<const xmlChar*>("t"), x(value))) {
        // The element is still detached, so no document would free it.
        xmlFreeNode(element);
        throw ArbouError(-1, QStringLiteral("XML_Utilities.AddAttribute"),
                         QStringLiteral("The attribute could not be set: t"));
    }
    return element;
}

// Takes over the child in either case: the tree owns it on success, and it is freed on failure, so
// callers must not touch it after the error. Pass no text nodes: xmlAddChild may merge one into
// its neighbour and free it, while callers here go on to return the child they passed.
void appendChild(xmlNodePtr parent, xmlNodePtr child, const char* source)
{
    if (!xmlAddChild(parent, child)) {
        xmlFreeNode(child);
        throw ArbouError(-1, QString::fromLatin1(source), QStringLiteral("The node could not be appended."));
    }
}

// The text of a 1-based line of the file's bytes, for the parse error.
QString sourceLine(const QByteArray& content, int line)
{
    if (line < 1)
        return QString();
    qsizetype start = 0;
    for (int i = 1; i < line; ++i) {
        const qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            return QString();
        start = end + 1;
    }
    qsizetype end = content.indexOf('\n', start);
    if (end < 0)
        end = content.size();
    return QString::fromUtf8(content.mid(start, end - start)).remove(QLatin1Char('\r'));
}

[[noreturn]] void raiseParseError(int code, const QString& reason, int line, const QString& source)
{
    // The source stays empty here; loadWrapped puts in the name of the public function.
    throw ArbouError(code, QString(),
                     reason + QStringLiteral(" at line ") + QString::number(line) + QStringLiteral(" near ") +
                         source);
}

// A document is validated against the declarations it holds itself. One
// whose DOCTYPE names an outside DTD is only checked for well-formedness:
// that DTD is never read, and its declarations are missing.
bool validatable(xmlDocPtr document)
{
    // Without a DOCTYPE there is nothing to check against, so the answer is false too. A DOCTYPE
    // that names an outside DTD is turned down even when it also has declarations of its own.
    const xmlDtdPtr dtd = document->intSubset;
    return dtd && !dtd->ExternalID && !dtd->SystemID;
}

// The steps of xmlValidateDocument after it has loaded an outside DTD,
// without that loading.
bool validateAgainstInternalSubset(xmlValidCtxtPtr validator, xmlDocPtr document)
{
    // A root that does not match the DOCTYPE ends the check at once. The other results are joined
    // with &=, so a failed step does not stop the later ones. The final document check comes last
    // because it compares ID references with the IDs gathered while the elements were walked.
    // Errors go to the handler in force, so the caller's ErrorCapture must still be alive.
    int valid = xmlValidateDtdFinal(validator, document);
    if (!xmlValidateRoot(validator, document))
        return false;
    valid &= xmlValidateElement(validator, document, xmlDocGetRootElement(document));
    valid &= xmlValidateDocumentFinal(validator, document);
    return valid != 0;
}

// The original error number survives nowhere but in what the description says: callers see -1 for
// a missing file and for malformed XML alike. Running out of memory is reported in the same form.
std::unique_ptr<XmlDocument> loadWrapped(const QString& path, const LoadOptions& options, const char* source)
{
    try {
        return LoadDocument(path, options);
    } catch (const ArbouError& error) {
        const QString crlf = QStringLiteral("\r\n");
        throw ArbouError(-1, QString::fromLatin1(source),
                         error.description() + crlf + QStringLiteral("Error loading document ") + crlf +
                             path + crlf);
    } catch (const std::bad_alloc&) {
        const QString crlf = QStringLiteral("\r\n");
        throw ArbouError(-1, QString::fromLatin1(source),
                         RunTimeError::description(RunTimeError::OutOfMemory) + crlf +
                             QStringLiteral("Error loading document ") + crlf + path + crlf);
    }
}

} // namespace

void AddAttribute(xmlNodePtr element, const QString& name, const QString& value)
{
    requireNode(element, "XML_Utilities.AddAttribute");
    const QByteArray n = utf8(name);
    // xmlSetProp does not check the name, so a bad one would only show when the saved document is
    // read again.
    if (xmlValidateName(x(n), 0) != 0)
        throw ArbouError(XML_NS_ERR_QNAME, QStringLiteral("XML_Utilities.AddAttribute"),
                         QStringLiteral("Not a valid attribute name: ") + name);
    const QByteArray v = xmlText(value);
    // xmlSetProp takes the value as plain text and escapes it itself.
    if (!xmlSetProp(element, x(n), x(v)))
        throw ArbouError(-1, QStringLiteral("XML_Utilities.AddAttribute"),
                         QStringLiteral("The attribute could not be set: ") + name);
}

xmlNodePtr AddRootElement(XmlDocument& document, const QString& name)
{
    // Checked before anything is created, so there is nothing to free. xmlAddChild itself would
    // accept a second top-level element.
    if (document.documentElement())
        throw ArbouError(-1, QStringLiteral("XML_Utilities.AddRootElement"),
                         QStringLiteral("Only one top level element is allowed in an XML document."));
    xmlNodePtr element = newElement(document.document(), name, "XML_Utilities.AddRootElement");
    // The cast works because a libxml2 document begins with the same fields as a node, so it can
    // act as the parent.
    appendChild(reinterpret_cast<xmlNodePtr>(document.document()), element, "XML_Utilities.AddRootElement");
    return element;
}

xmlNodePtr AddChildElement(xmlNodePtr node, const QString& name, const QString& text)
{
    requireNode(node, "XML_Utilities.AddChildElement");
    xmlNodePtr element = newElement(node->doc, name, "XML_Utilities.AddChildElement");
    // An empty text adds no text node, so the element stays without children.
    if (!text.isEmpty())
        setNewText(element, text);
    appendChild(node, element, "XML_Utilities.AddChildElement");
    return element;
}

xmlNodePtr InsertProcessingInstruction(XmlDocument& document, const QString& target, const QString& data)
{
    const QByteArray t = utf8(target);
    const QByteArray d = xmlText(data);
    // XML reserves the target "xml" in any letter case; at the top of a document it would pass for
    // the XML declaration.
    if (xmlValidateName(x(t), 0) != 0 || target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        throw ArbouError(-1, QStringLiteral("XML_Utilities.InsertProcessingInstruction"),
                         QStringLiteral("Not a valid processing instruction target: ") + target);
    xmlNodePtr instruction = xmlNewDocPI(document.document(), x(t), data.isEmpty() ? nullptr : x(d));
    if (!instruction)
        throw std::bad_alloc();
    // The first child may be a comment or a DOCTYPE as well as the root. Repeated calls stack up
    // in front: inserting A and then B leaves B before A.
    xmlNodePtr first = document.document()->children;
    if (first)
        xmlAddPrevSibling(first, instruction);
    else
        appendChild(reinterpret_cast<xmlNodePtr>(document.document()), instruction,
                    "XML_Utilities.InsertProcessingInstruction");
    return instruction;
}

xmlNodePtr AddValueElement(xmlNodePtr parent, const QString& name, const QString& text)
{
    requireNode(parent, "XML_Utilities.AddValueElement");
    xmlNodePtr element = newValueElement(parent->doc, name, text, true, "XML_Utilities.AddValueElement");
    appendChild(parent, element, "XML_Utilities.AddValueElement");
    return element;
}

void AddValueElementIfNotEmpty(xmlNodePtr parent, const QString& name, const QString& text)
{
    // Comes before the check of the parent, so a null parent raises only when there is text to
    // write.
    if (text.isEmpty())
        return;
    requireNode(parent, "XML_Utilities.AddValueElementIfNotEmpty");
    xmlNodePtr element = newValueElement(parent->doc, name, text, false, "XML_Utilities.AddValueElementIfNotEmpty");
    appendChild(parent, element, "XML_Utilities.AddValueElementIfNotEmpty");
}

void AddLineElements(xmlNodePtr parent, const QString& text)
{
    CTextLines lines;
    lines.setText(text);
    // NextLine steps through the text, so it is called exactly once per counted line and in order.
    // An empty line in the middle still gets its element, without content.
    for (qint32 i = 0; i < lines.Count(); ++i)
        AddChildElement(parent, QStringLiteral("line"), clean(lines.NextLine()));
}

QString NodeText(xmlNodePtr node)
{
    if (!node)
        return QString();
    // xmlNodeGetContent returns a fresh string that the caller must free; the QString made from it
    // is an independent copy.
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = fromXml(content);
    xmlFree(content);
    return text;
}

// The old children are freed, so pointers into this element's content taken earlier, for instance
// from SelectNodes, must not be used afterwards.
void SetNodeText(xmlNodePtr element, const QString& text)
{
    requireNode(element, "XML_Utilities.SetNodeText");
    setText(element, text);
}

std::vector<xmlNodePtr> SelectNodes(xmlNodePtr node, const QString& path)
{
    requireNode(node, "XML_Utilities.SelectNodes");
    ErrorCapture capture;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(node->doc),
                                                                             &xmlXPathFreeContext);
    if (!context)
        throw std::bad_alloc();
    // Relative paths start at this node; a path that begins with a slash still starts at the
    // document. No namespace prefixes are registered, so an expression with a prefix of the
    // document's own fails, and plain names match only elements in no namespace.
    context->node = node;
    const QByteArray expression = utf8(path);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(x(expression), context.get()), &xmlXPathFreeObject);
    if (!result)
        capture.raise(QStringLiteral("XML_Utilities.SelectNodes"),
                      QStringLiteral("Invalid XPath expression: ") + path);
    // A valid expression can still yield a number, string or boolean, as count(a) does; that is an
    // error here, not an empty selection.
    if (result->type != XPATH_NODESET)
        throw ArbouError(-1, QStringLiteral("XML_Utilities.SelectNodes"),
                         QStringLiteral("Expression does not return a node set: ") + path);
    std::vector<xmlNodePtr> nodes;
    // The library may represent an empty selection by a null set, which leaves the vector empty.
    // Only the set is freed on return; the nodes belong to the document.
    if (xmlNodeSetPtr set = result->nodesetval) {
        nodes.reserve(set->nodeNr);
        for (int i = 0; i < set->nodeNr; ++i)
            nodes.push_back(set->nodeTab[i]);
    }
    return nodes;
}

xmlNodePtr SelectSingleNode(xmlNodePtr node, const QString& path)
{
    // The whole selection is evaluated even though one node is wanted, so it raises for the same
    // bad expressions as SelectNodes.
    const std::vector<xmlNodePtr> nodes = SelectNodes(node, path);
    return nodes.empty() ? nullptr : nodes.front();
}

QString XPathLiteral(const QString& text)
{
    const QChar apostrophe = QLatin1Char('\'');
    const QChar quote = QLatin1Char('"');
    if (!text.contains(apostrophe))
        return apostrophe + text + apostrophe;
    if (!text.contains(quote))
        return quote + text + quote;
    // Both kinds: apostrophe-quoted runs joined with "'" pieces.
    QString result = QStringLiteral("concat(");
    // XPath 1.0 literals have no escape character. The text a'b"c splits into a and b"c and
    // becomes concat('a', "'", 'b"c'). This branch has at least one apostrophe, so there are at
    // least two parts and concat gets the minimum of two arguments it needs.
    const QStringList parts = text.split(apostrophe);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += QStringLiteral(", \"'\", ");
        result += apostrophe + parts.at(i) + apostrophe;
    }
    return result + QLatin1Char(')');
}

QString GetNodeText(xmlNodePtr node, const QString& path, const QString& defaultText)
{
    xmlNodePtr found = SelectSingleNode(node, path);
    // A node that is found but empty gives its empty text, not the default. A null start node
    // raises in SelectNodes.
    return found ? NodeText(found) : defaultText;
}

QString GetAttributeText(xmlNodePtr node, const QString& name, const QString& defaultText)
{
    // Unlike GetNodeText, a null node gives the default here instead of raising. Nodes other than
    // elements carry no attributes and get the default too.
    if (!node || node->type != XML_ELEMENT_NODE)
        return defaultText;
    const QByteArray n = utf8(name);
    xmlAttrPtr attribute = xmlHasProp(node, x(n));
    if (!attribute)
        return defaultText;
    return NodeText(reinterpret_cast<xmlNodePtr>(attribute));
}

void SetAttributeText(xmlNodePtr element, const QString& name, const QString& value)
{
    AddAttribute(element, name, value);
}

std::unique_ptr<XmlDocument> LoadDocument(const QString& path, const LoadOptions& options)
{
    XmlExternals::Install();
    QFile file(Module1::FileSystem().ResolvePath(path));
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        raiseParseError(RunTimeError::PermissionDenied, QStringLiteral("The path does not name a file."), 0,
                        QString());
    if (!file.open(QIODevice::ReadOnly))
        raiseParseError(file.exists() ? RunTimeError::PermissionDenied : RunTimeError::FileNotFound,
                        file.exists() ? QStringLiteral("The file could not be read: ") + file.errorString()
                                      : QStringLiteral("The system cannot locate the object specified."),
                        0, QString());
    // Kept to the end of the function, because both parse and validation errors quote a line from
    // it.
    const QByteArray content = file.readAll();

    // Never the network; DTDs and external entities only when asked, and
    // then only from local files.
    int flags = XML_PARSE_NONET;
    // Makes the parser leave out text nodes that it takes for mere layout between elements.
    if (!options.keepWhitespace)
        flags |= XML_PARSE_NOBLANKS;
    // The permission lives as long as this variable, so it ends with the function on return and on
    // error alike. It stays empty, and grants nothing, unless externals were asked for.
    std::optional<XmlExternals::LocalFilesAllowed> localFiles;
    if (options.resolveExternals) {
        flags |= XML_PARSE_DTDLOAD | XML_PARSE_NOENT;
        localFiles.emplace();
    }

    ErrorCapture capture;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                        &xmlFreeParserCtxt);
    if (!parser)
        throw std::bad_alloc();
    const QByteArray url = QFile::encodeName(file.fileName());
    // The file name serves as the base for relative references to entities and DTDs. The null
    // encoding leaves it to the parser to find the encoding from the document itself.
    xmlDocPtr parsed = xmlCtxtReadMemory(parser.get(), content.constData(), int(content.size()),
                                         url.constData(), nullptr, flags);
    // Both conditions count: the parser can return a tree and still have reported an error, as for
    // an undeclared namespace prefix. Such a tree is freed and the load fails.
    if (!parsed || capture.failed()) {
        xmlFreeDoc(parsed);
        const int line = capture.failed() ? capture.line() : 0;
        raiseParseError(capture.failed() ? capture.code() : XML_ERR_DOCUMENT_EMPTY,
                        capture.failed() ? capture.message()
                                         : QStringLiteral("The document could not be read."),
                        line, sourceLine(content, line));
    }
    // The tree is handed over here, so the error exits below do not free it themselves.
    auto document = std::make_unique<XmlDocument>(parsed);
    if (options.validate && validatable(parsed)) {
        std::unique_ptr<xmlValidCtxt, decltype(&xmlFreeValidCtxt)> validator(xmlNewValidCtxt(),
                                                                             &xmlFreeValidCtxt);
        if (!validator)
            throw std::bad_alloc();
        // The capture from the parse is still in force and has recorded nothing so far, so the
        // first validation error is the one it keeps.
        if (!validateAgainstInternalSubset(validator.get(), parsed)) {
            const int line = capture.line();
            raiseParseError(capture.failed() ? capture.code() : XML_DTD_UNKNOWN_ELEM,
                            capture.failed() ? capture.message()
                                             : QStringLiteral("The document is not valid."),
                            line, sourceLine(content, line));
        }
    }
    return document;
}

std::unique_ptr<XmlDocument> XML_LoadXML(const QString& path)
{
    // Externals keep their default, off, so entities and DTD parts in other files are not read for
    // this load.
    LoadOptions options;
    options.validate = true;
    options.keepWhitespace = false;
    return loadWrapped(path, options, "XML_LoadXML");
}

std::unique_ptr<XmlDocument> XML_LoadFile(const QString& path, bool resolveExternals)
{
    // Validation stays off and whitespace stays in by default; the caller decides only about
    // externals.
    LoadOptions options;
    options.resolveExternals = resolveExternals;
    return loadWrapped(path, options, "XML_LoadFile");
}

} // namespace XML_Utilities
