/*
 * Walks the source table once and turns the sources of the current data set into "source"
 * elements, in the order of the chosen index. Run hands WriteRecords to CExportDocument::Export as
 * a callback, while BuildDocument calls it on a document of its own. The walk picks the source
 * numbers; the citation loader then reads each source by its number, and its values are what get
 * written. Repository, name and place loaders serve the element values, and a text finder supplies
 * the links. The count returned is of sources written, not of records met.
 */
#include "tools/reports/CExportSources.h"

#include "core/CFindURL.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CArboRepositoryLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xml/XML_Utilities.h"
#include "projectdb/CArboDB.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportDocument.h"
#include "tools/reports/CExportWriter.h"
#include "values/CArboStyleFormatter.h"

namespace
{

// Counted in sources of the data set that the walk meets, not in table records.
constexpr qint32 kProgressInterval = 25;

// One "link" per distinct line, case ignored (the lines come sorted without
// regard to case, so equal ones stand together).
void addLinks(xmlNodePtr source, CTextLines lines, bool email)
{
    if (lines.Count() == 0)
        return;
    lines.Sort(true);
    QString last;
    bool any = false;
    while (!lines.AtEnd()) {
        const QString line = lines.NextLine();
        // Compared with the last line written: "Abc", "abc" and "abd" give two links. An empty
        // line is passed over without becoming the line to compare with.
        if (line.isEmpty() || (any && line.compare(last, Qt::CaseInsensitive) == 0))
            continue;
        xmlNodePtr link = XML_Utilities::AddChildElement(source, QStringLiteral("link"), line);
        if (email)
            XML_Utilities::AddAttribute(link, QStringLiteral("email"), QStringLiteral("1"));
        last = line;
        any = true;
    }
}

void addTemplate(xmlNodePtr source, const QString& kind, const QString& text)
{
    // The element and its attribute share the name "template"; the attribute's kind is what tells
    // a source's three templates apart.
    xmlNodePtr value = XML_Utilities::AddValueElement(source, QStringLiteral("template"), text);
    XML_Utilities::AddAttribute(value, QStringLiteral("template"), kind);
}

} // namespace

CExportSources::CExportSources(IMainWindowServices& window) : m_window(window) {}

void CExportSources::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CExportSources exporter(window);
    // The callback holds exporter by reference, so exporter has to live until Export returns.
    CExportDocument::Export(
        window, options, [&exporter](CExportWriter& output) { return exporter.WriteRecords(output); },
        NothingToExport());
}

qint32 CExportSources::BuildDocument()
{
    // Document() dereferences this pointer, so it may be called only after BuildDocument. Run
    // never sets it, and a second call replaces the earlier document.
    m_document = std::make_unique<XmlDocument>();
    CExportWriter output(*m_document);
    return WriteRecords(output);
}

qint32 CExportSources::WriteRecords(CExportWriter& output)
{
    CArboDB& db = m_window.Project();
    const qint32 dataSet = m_window.DataSetID();
    db.OpenTable(QStringLiteral("M"), QStringLiteral("M"));
    DATA4* table = db.GetTable(QStringLiteral("M"));
    // Older projects have neither data sets nor reference IDs: every source
    // is the data set's, and its number is its reference ID.
    FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("M.DSID"));
    FIELD4* majNum = db.GetField(QStringLiteral("M.MajNum"));
    if (db.GetTag(QStringLiteral("M.BYREFID")))
        db.SelectTag(QStringLiteral("M.BYREFID"));
    else
        db.SelectTag(QStringLiteral("M.MJBYNUM"));

    CArboCitationLoader citations;
    citations.OpenTable(db);
    std::shared_ptr<CFactory> factory = CFactory::Current();
    std::shared_ptr<CArboStyleFormatter> formatter = factory->StyleFormatter();
    // personName passes this same formatter to the name loader it creates, so the styles are
    // loaded before the walk starts.
    formatter->LoadStyles(db);
    // Names and places are needed only for a repository kept as a person or
    // with an address; their tables open on first use (the name table's own
    // index can take longer to build than the whole export).
    std::unique_ptr<CArboNameLoader> names;
    std::shared_ptr<CArboPlaceLoader> places;
    const auto personName = [&](qint32 personNumber, QString& formatted) {
        if (!names) {
            names = std::make_unique<CArboNameLoader>(formatter);
            names->OpenTable(db);
        }
        // On false the caller's text is left untouched; the return value alone tells whether there
        // is a name. placeText keeps the same rule.
        if (!names->LoadPrimaryName(personNumber))
            return false;
        formatted = names->FormatName(0);
        return true;
    };
    const auto placeText = [&](qint32 placeNumber, QString& formatted) {
        if (!places) {
            places = factory->PlaceLoader();
            places->OpenTable(db);
        }
        if (!places->LoadPlace(placeNumber))
            return false;
        formatted = places->FormatPlace();
        return true;
    };
    CArboRepositoryLoader repositories;
    repositories.OpenTable(db);
    CFindURL finder;

    // The record count includes deleted records and those of other data sets, so it is an upper
    // limit for kept.
    const qint32 count = qint32(d4recCount(table));
    qint32 kept = 0;
    qint32 written = 0;
    if (count > 0) {
        m_window.ShowProgress(count);
        m_window.SetProgress(0);
        int rc = d4top(table);
        // The "continue" statements in the body still run d4skip. The last code stays in rc after
        // the loop, for CheckWalkEnd to judge how the walk ended.
        for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            if (d4deleted(table) || (dsid && f4long(dsid) != dataSet))
                continue;
            // Counted before the source is loaded, so one that fails to load still moves the bar
            // but is missing from written.
            ++kept;
            if (kept % kProgressInterval == 0)
                m_window.SetProgress(kept);
            if (!citations.LoadSource(f4long(majNum)))
                continue;

            xmlNodePtr source = output.NewRecord(QStringLiteral("source"));
            // The "id" is the reference ID, while the source was loaded by its MajNum; the two can
            // differ.
            XML_Utilities::AddAttribute(source, QStringLiteral("id"), QString::number(citations.Ref_ID));
            XML_Utilities::AddValueElement(source, QStringLiteral("abbreviation"), citations.Abbrev);
            XML_Utilities::AddValueElementIfNotEmpty(source, QStringLiteral("title"), citations.Title);
            XML_Utilities::AddValueElementIfNotEmpty(source, QStringLiteral("default surety"),
                                                     citations.DefSure);
            XML_Utilities::AddValueElementIfNotEmpty(source, QStringLiteral("ibid"),
                                                     QString::number(citations.IbidType));
            XML_Utilities::AddValueElementIfNotEmpty(source, QStringLiteral("reminder"), citations.Reminder);

            // The loop below takes names and values from citations, so both loads come first. The
            // two callbacks open the name and place tables only if they are called.
            citations.LoadElementValues(repositories, personName, placeText);
            citations.LoadTemplateElements();
            // Group 1 is the title, written above.
            for (qint32 group = 2; group <= citations.MaxElementGroup(); ++group) {
                // A group without a name is skipped, not the end of the list: with a highest group
                // of 4 and no name for 3, groups 2 and 4 are written. If the highest is 1, nothing
                // is.
                const QString name = citations.ElementName(group);
                if (!name.isEmpty())
                    XML_Utilities::AddValueElement(source, name, citations.ElementValue(group));
            }

            // The spaces keep the last word of one field from running into the first word of the
            // next, which would spoil a link standing at the join.
            const QString searchText =
                citations.Title + QLatin1Char(' ') + citations.Info + QLatin1Char(' ') + citations.Text;
            addLinks(source, finder.FindURLs(searchText), false);
            addLinks(source, finder.FindEmailAddresses(searchText), true);

            addTemplate(source, QStringLiteral("bibliography"), citations.BibliographyTemplate());
            addTemplate(source, QStringLiteral("footnote"), citations.FootnoteTemplate());
            addTemplate(source, QStringLiteral("short footnote"), citations.ShortFootnoteTemplate());
            if (!citations.Text.isEmpty()) {
                // The element starts without text of its own and serves as the parent for the
                // lines added next.
                xmlNodePtr text = XML_Utilities::AddValueElement(source, QStringLiteral("text"), QString());
                XML_Utilities::AddLineElements(text, citations.Text);
            }
            ++written;
        }
        db.CheckWalkEnd(rc, table);
        // Fills the bar, which usually stops short: with 130 records of which 60 are kept, it
        // moves at 25 and 50 and then goes to 130.
        m_window.SetProgress(count);
    }
    return written;
}
