/*
 * Exports the project's DNA tests as XML. The test definitions are loaded first, then the DNA
 * table is walked twice: once to add each tested person, once to add a result for each test. A
 * test whose name has a definition refers to it and numbers its markers; another spells out its
 * own name and marker names. The number of results decides whether the document is finished or the
 * user is told there is nothing to export.
 */
#include "tools/reports/CExportDNALog.h"

#include "core/ProgramFolders.h"
#include "loaders/CArboDNALoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "platform/xml/XML_Utilities.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportDocument.h"
#include "values/CArboStyleFormatter.h"

#include <QHash>
#include <QSet>

#include <array>
#include <optional>

namespace
{

void addComment(xmlNodePtr parent, const QString& comments)
{
    if (comments.isEmpty())
        return;
    xmlNodePtr comment = XML_Utilities::AddChildElement(parent, QStringLiteral("comment"), comments);
    XML_Utilities::AddAttribute(comment, QStringLiteral("seq"), QStringLiteral("0"));
}

void addField(xmlNodePtr parent, qint16 position, const QString& name, const QString& value)
{
    xmlNodePtr field = XML_Utilities::AddChildElement(parent, QStringLiteral("field"), value);
    XML_Utilities::AddAttribute(field, QStringLiteral("seq"), QString::number(position));
    XML_Utilities::AddAttribute(field, QStringLiteral("name"), name);
}

// What a test name's definition gives each of its results, looked up once
// per name: a search of the whole document, which grows with every result,
// for every test would cost the square of the tests. The results added
// beside the definitions never hold one, so the answers stay the same.
struct Definition {
    // Empty when the name has no definition; BuildDocument chooses the form of the result by it.
    QString ref;
    xmlNodePtr node = nullptr;
    // The "mkid" of each marker position from 1; none when the definition
    // has no "marker-id" for it.
    std::array<std::optional<QString>, CArboDNALoader::kMaxMarkers> mkids;
};

// The answer is stored even when no definition is found, so an unknown name is searched for only
// once. The reference points into the hash: use it before the next call, which may insert and move
// entries.
const Definition& definitionOf(QHash<QString, Definition>& known, const CDNATests& tests, const QString& key)
{
    auto found = known.find(key);
    if (found != known.end())
        return *found;
    Definition definition;
    definition.ref = tests.GetTestIDByKey(key);
    if (!definition.ref.isEmpty())
        definition.node = tests.FindTestByKey(key);
    if (definition.node) {
        // Positions count from 1 in the XML and from 0 in the array, so the "marker-id" with seq 1
        // fills mkids[0].
        for (int j = 1; j <= CArboDNALoader::kMaxMarkers; ++j) {
            xmlNodePtr id =
                XML_Utilities::SelectSingleNode(definition.node, QStringLiteral("marker-id[@seq=%1]").arg(j));
            // The optional keeps a missing "marker-id" apart from one whose "mkid" text is empty;
            // only the first leaves the slot unset.
            if (id)
                definition.mkids[std::size_t(j - 1)] =
                    XML_Utilities::GetAttributeText(id, QStringLiteral("mkid"), QString());
        }
    }
    return *known.insert(key, std::move(definition));
}

} // namespace

CExportDNALog::CExportDNALog(IMainWindowServices& window) : m_window(window) {}

void CExportDNALog::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CExportDNALog exporter(window);
    // The document must be built before this test, as the count comes from building it. With 0
    // results no header is added and nothing is finished, even though the definitions were loaded.
    if (exporter.BuildDocument() == 0) {
        CExportDocument::ShowNothingToExport(window, NothingToExport());
        return;
    }
    CExportDocument::AddExportHeader(exporter.Document().documentElement(), window);
    CExportDocument::FinishExport(window, options, exporter.Document(),
                                  CExportDocument::StylesheetBase(options.dataText, options.stylesheet));
}

qint32 CExportDNALog::BuildDocument()
{
    CArboDB& db = m_window.Project();
    const CArboCrossIndex& people = m_window.PersonCrossIndex();
    CArboPersonLoader persons;
    persons.OpenTable(db);
    std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
    // Names are formatted through this shared formatter, so the project's styles are loaded before
    // any name is.
    formatter->LoadStyles(db);
    CArboNameLoader names(formatter);
    names.OpenTable(db);
    // Must come before the root is taken and the results are added, since every lookup in the
    // second walk searches these definitions.
    m_tests.LoadTestDefinitions(ProgramFolders::DataFolder() + QStringLiteral("/XML/dna-tests.xml"));
    xmlNodePtr root = Document().documentElement();

    CArboDNALoader dna;
    dna.OpenTable(db);

    // Everyone with a test, once, in the order of the first test.
    QSet<qint32> seen;
    dna.GoToTopAll();
    while (dna.GetNextDNATest()) {
        // Tests of persons 5, 3 and 5 give two person elements, 5 and then 3.
        if (seen.contains(dna.ID_Person))
            continue;
        seen.insert(dna.ID_Person);
        // AddPersonElement receives the name loader, so it has to hold this person's primary name
        // by then.
        names.LoadPrimaryName(dna.ID_Person);
        CExportDocument::AddPersonElement(root, persons, names, dna.ID_Person, QString(), false, m_window);
    }

    qint32 counter = 0;
    QHash<QString, Definition> definitions;
    // The first walk left the table at its end; without this rewind no result would be written.
    dna.GoToTopAll();
    while (dna.GetNextDNATest()) {
        // Results carry the number the cross index gives for the person, not the raw ID_Person.
        const QString person = QString::number(people.Lookup(dna.ID_Person));
        const Definition& definition = definitionOf(definitions, m_tests, dna.DNAName);
        const QString& ref = definition.ref;
        if (!ref.isEmpty()) {
            // Raised before use, so ids start at 1. Results without a definition are counted too
            // but carry no id: defined, undefined, defined gives ids 1 and 3.
            ++counter;
            xmlNodePtr result =
                XML_Utilities::AddChildElement(root, QStringLiteral("test-result"), QString());
            XML_Utilities::AddAttribute(result, QStringLiteral("id"), QString::number(counter));
            XML_Utilities::AddAttribute(result, QStringLiteral("ref"), ref);
            XML_Utilities::AddAttribute(result, QStringLiteral("person"), person);
            // Here j is the position from 1 written as "seq", and j - 1 the index: j = 3 reads
            // MarkerValue(2) and mkids[2]. MarkerCount() must not exceed kMaxMarkers, the size of
            // mkids.
            for (qint16 j = 1; j <= dna.MarkerCount(); ++j) {
                xmlNodePtr marker = XML_Utilities::AddChildElement(result, QStringLiteral("mv"),
                                                                   dna.MarkerValue(qint16(j - 1)));
                XML_Utilities::AddAttribute(marker, QStringLiteral("seq"), QString::number(j));
                if (const std::optional<QString>& mkid = definition.mkids[std::size_t(j - 1)])
                    XML_Utilities::AddAttribute(marker, QStringLiteral("mkid"), *mkid);
            }
            addComment(result, dna.Comments);
            // Unlike the undefined form below, this one writes empty fields as well.
            for (qint16 j = 0; j < dna.FieldCount(); ++j)
                addField(result, j, dna.FieldName(j), dna.FieldValue(j));
        } else {
            xmlNodePtr result = XML_Utilities::AddChildElement(root, QStringLiteral("result"), QString());
            XML_Utilities::AddAttribute(result, QStringLiteral("person"), person);
            XML_Utilities::AddChildElement(result, QStringLiteral("name"), dna.DNAName);
            // With no definition to refer to, each marker carries its own name beside its value,
            // and j counts from 0 because no position is written.
            for (qint16 j = 0; j < dna.MarkerCount(); ++j) {
                xmlNodePtr marker = XML_Utilities::AddChildElement(result, QStringLiteral("kv"), QString());
                CArboDNALoader::AddCharacterElements(marker, dna.MarkerName(j));
                XML_Utilities::AddChildElement(marker, QStringLiteral("v"), dna.MarkerValue(j));
            }
            addComment(result, dna.Comments);
            // Empty fields are left out; the positions still count them.
            for (qint16 j = 0; j < dna.FieldCount(); ++j)
                if (!dna.FieldValue(j).isEmpty())
                    addField(result, j, dna.FieldName(j), dna.FieldValue(j));
            ++counter;
        }
    }
    return counter;
}
