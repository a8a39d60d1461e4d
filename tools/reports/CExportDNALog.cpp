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

#include <QSet>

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

} // namespace

CExportDNALog::CExportDNALog(IMainWindowServices& window) : m_window(window) {}

void CExportDNALog::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CExportDNALog exporter(window);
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
    formatter->LoadStyles(db);
    CArboNameLoader names(formatter);
    names.OpenTable(db);
    m_tests.LoadTestDefinitions(ProgramFolders::DataFolder() + QStringLiteral("/XML/dna-tests.xml"));
    xmlNodePtr root = Document().documentElement();

    CArboDNALoader dna;
    dna.OpenTable(db);

    // Everyone with a test, once, in the order of the first test.
    QSet<qint32> seen;
    dna.GoToTopAll();
    while (dna.GetNextDNATest()) {
        if (seen.contains(dna.ID_Person))
            continue;
        seen.insert(dna.ID_Person);
        names.LoadPrimaryName(dna.ID_Person);
        CExportDocument::AddPersonElement(root, persons, names, dna.ID_Person, QString(), false, m_window);
    }

    qint32 counter = 0;
    dna.GoToTopAll();
    while (dna.GetNextDNATest()) {
        const QString person = QString::number(people.Lookup(dna.ID_Person));
        const QString ref = m_tests.GetTestIDByKey(dna.DNAName);
        if (!ref.isEmpty()) {
            ++counter;
            xmlNodePtr definition = m_tests.FindTestByKey(dna.DNAName);
            xmlNodePtr result =
                XML_Utilities::AddChildElement(root, QStringLiteral("test-result"), QString());
            XML_Utilities::AddAttribute(result, QStringLiteral("id"), QString::number(counter));
            XML_Utilities::AddAttribute(result, QStringLiteral("ref"), ref);
            XML_Utilities::AddAttribute(result, QStringLiteral("person"), person);
            for (qint16 j = 1; j <= dna.MarkerCount(); ++j) {
                xmlNodePtr marker = XML_Utilities::AddChildElement(result, QStringLiteral("mv"),
                                                                   dna.MarkerValue(qint16(j - 1)));
                XML_Utilities::AddAttribute(marker, QStringLiteral("seq"), QString::number(j));
                xmlNodePtr id = definition ? XML_Utilities::SelectSingleNode(
                                                 definition, QStringLiteral("marker-id[@seq=%1]").arg(j))
                                           : nullptr;
                if (id)
                    XML_Utilities::AddAttribute(
                        marker, QStringLiteral("mkid"),
                        XML_Utilities::GetAttributeText(id, QStringLiteral("mkid"), QString()));
            }
            addComment(result, dna.Comments);
            for (qint16 j = 0; j < dna.FieldCount(); ++j)
                addField(result, j, dna.FieldName(j), dna.FieldValue(j));
        } else {
            xmlNodePtr result = XML_Utilities::AddChildElement(root, QStringLiteral("result"), QString());
            XML_Utilities::AddAttribute(result, QStringLiteral("person"), person);
            XML_Utilities::AddChildElement(result, QStringLiteral("name"), dna.DNAName);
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
