#pragma once

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XslStylesheet.h"

#include <QString>
#include <memory>

// The DNA test definitions: an XML document ("dna-tests.xml" in the
// program's XML folder) describing the tests the program knows, with lookups
// of a definition by its key (a DNA record's test name), its short name or
// its id, and the optional conversion stylesheet "convert.xsl" beside it.
//
// The document:
//   //test-definition        one per test, attribute "id"
//     key                    the test name of the DNA records, compared exactly
//     shortname              a short name, compared exactly
//     mr                     one per marker (TestMarkerCount)
//     marker-id              attributes "seq" (position from 1) and "mkid"
//
// Lookups match names as plain text: any character, quotes included, only
// ever compares equal to itself.
class CDNATests
{
  public:
    // Loads the definitions and, when present, compiles "convert.xsl" from
    // the same folder. A file that cannot be loaded raises its parse error
    // (number = the parser's code; reason, " at line ", line, " near ",
    // source text); a stylesheet that cannot be loaded raises the error of
    // XML_Utilities::XML_LoadFile. The document stays with this object.
    XmlDocument& LoadTestDefinitions(const QString& path);

    // The "id" of the first definition whose "key" is the text; "" when
    // there is none or it has no id.
    QString GetTestIDByKey(const QString& key) const;
    // That definition; null when there is none.
    xmlNodePtr FindTestByKey(const QString& key) const;
    QString GetTestIDByShortName(const QString& shortName) const;
    xmlNodePtr FindTestByShortName(const QString& shortName) const;
    // The "mr" children of the definition whose id is the text; an id with
    // no definition raises run-time error 91.
    qint32 TestMarkerCount(const QString& id) const;

    // The folder of the loaded file, without a final separator.
    QString Folder() const { return m_folder; }
    // Null before loading.
    XmlDocument* Document() const { return m_document.get(); }
    // Null when there was no "convert.xsl".
    XslStylesheet* ConvertTemplate() const { return m_convertTemplate.get(); }

  private:
    xmlNodePtr findBy(const QString& predicate, const QString& value, const char* source) const;

    std::unique_ptr<XmlDocument> m_document;
    std::unique_ptr<XslStylesheet> m_convertTemplate;
    QString m_folder;
};
