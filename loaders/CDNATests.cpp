/*
 * Loads an XML document of test definitions, with an optional stylesheet from the same folder, and
 * finds definitions in it by XPath. The lookups all go through findBy, which builds the query and
 * raises error 91 while no document is loaded. The ID getters call the matching Find method and
 * read the "id" of the node it returns.
 */
#include "loaders/CDNATests.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/Module1.h"
#include "platform/xml/XML_Utilities.h"

namespace
{

[[noreturn]] void raiseObjectNotSet(const char* source)
{
    throw ArbouError(91, QString::fromLatin1(source),
                     QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

XmlDocument& CDNATests::LoadTestDefinitions(const QString& path)
{
    m_folder = Module1::Strings().GetFolder(path);
    // Dropped before loading, so a folder without "convert.xsl" does not keep the stylesheet of
    // the previous one.
    m_convertTemplate.reset();
    // White space kept, not validated, nothing outside the file read.
    XML_Utilities::LoadOptions options;
    options.validate = false;
    options.keepWhitespace = true;
    m_document = XML_Utilities::LoadDocument(path, options);

    const QString convert = FileFunctions::AddTrailingBackslash(m_folder) + QStringLiteral("convert.xsl");
    if (FileFunctions::FileExists(convert)) {
        const auto stylesheet = XML_Utilities::XML_LoadFile(convert, false);
        m_convertTemplate = std::make_unique<XslStylesheet>(*stylesheet);
    }
    // This object keeps ownership: the next load replaces the document, and references or nodes
    // taken from the old one must not be used after that.
    return *m_document;
}

// The predicate enters the query unquoted, so callers pass fixed text only: a child element name
// such as "key", or "@id" for the attribute.
xmlNodePtr CDNATests::findBy(const QString& predicate, const QString& value, const char* source) const
{
    if (!m_document)
        raiseObjectNotSet(source);
    // The value goes in as an XPath literal, never as expression text.
    return XML_Utilities::SelectSingleNode(reinterpret_cast<xmlNodePtr>(m_document->document()),
                                           QStringLiteral("//test-definition[") + predicate +
                                               QLatin1Char('=') + XML_Utilities::XPathLiteral(value) +
                                               QLatin1Char(']'));
}

QString CDNATests::GetTestIDByKey(const QString& key) const
{
    return XML_Utilities::GetAttributeText(FindTestByKey(key), QStringLiteral("id"), QString());
}

xmlNodePtr CDNATests::FindTestByKey(const QString& key) const
{
    return findBy(QStringLiteral("key"), key, "CDNATests.FindTestByKey");
}

QString CDNATests::GetTestIDByShortName(const QString& shortName) const
{
    return XML_Utilities::GetAttributeText(FindTestByShortName(shortName), QStringLiteral("id"), QString());
}

xmlNodePtr CDNATests::FindTestByShortName(const QString& shortName) const
{
    return findBy(QStringLiteral("shortname"), shortName, "CDNATests.FindTestByShortName");
}

qint32 CDNATests::TestMarkerCount(const QString& id) const
{
    xmlNodePtr test = findBy(QStringLiteral("@id"), id, "CDNATests.TestMarkerCount");
    // Unlike the Find methods, which return null for an unknown name, a missing definition is an
    // error here; a count of 0 means a definition without "mr" children.
    if (!test)
        raiseObjectNotSet("CDNATests.TestMarkerCount");
    return qint32(XML_Utilities::SelectNodes(test, QStringLiteral("mr")).size());
}
