/*
 * Walks the project's exhibit table once in record order and writes one "exhibit" record for each
 * exhibit of the current data set, with what it is attached to. The exhibit loader supplies the
 * exhibit itself; its type code then decides which other loader is asked about the holder. All
 * loaders are opened before the walk and reused for every record, so each holds whatever it loaded
 * last. WriteRecords does this work for both entries: Run passes it to the shared export, and
 * BuildDocument points it at a document kept in the object.
 */
#include "tools/reports/CExportExhibitLog.h"

#include "core/FileFunctions.h"
#include "core/FolderListingCache.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboExtExhibitLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "platform/image/ImageInformationCache.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xml/XML_Utilities.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/Arbo_XML.h"
#include "tools/reports/CExportDocument.h"
#include "tools/reports/CExportWriter.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

namespace
{

// Also the prefix of the table's field names, as in "I.DSID" below.
const QString kExhibitAlias = QStringLiteral("I");

// Closes the exhibit table's alias when the export ends, however it ends.
class AliasClose
{
  public:
    AliasClose(CArboDB& db, const QString& alias) : m_db(db), m_alias(alias) {}
    // An exception that leaves a destructor ends the program, so a failed close is swallowed. This
    // matters most when the destructor runs because another error is already on its way out.
    ~AliasClose()
    {
        try {
            m_db.CloseTable(m_alias);
        } catch (...) {
        }
    }
    // A copy would close the alias a second time.
    AliasClose(const AliasClose&) = delete;
    AliasClose& operator=(const AliasClose&) = delete;

  private:
    CArboDB& m_db;
    QString m_alias;
};

} // namespace

CExportExhibitLog::CExportExhibitLog(IMainWindowServices& window) : m_window(window) {}

void CExportExhibitLog::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CExportExhibitLog exporter(window);
    // The lambda holds the local exporter by reference. That works because Export calls it before
    // returning and does not keep it.
    CExportDocument::Export(
        window, options, [&exporter](CExportWriter& output) { return exporter.WriteRecords(output); },
        NothingToExport());
}

QString CExportExhibitLog::FileUrl(const QString& path)
{
    QString url = path;
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A path that starts with "/" brings its own slash: "file:///" would
    // make four.
    if (path.startsWith(QLatin1Char('/')))
        return QStringLiteral("file://") + url;
    return QStringLiteral("file:///") + url;
}

qint32 CExportExhibitLog::BuildDocument()
{
    // Each call starts a new document and frees the one before, so pointers into the old document
    // end here. The "export" element is not added on this route.
    m_document = std::make_unique<XmlDocument>();
    CExportWriter output(*m_document);
    return WriteRecords(output);
}

qint32 CExportExhibitLog::WriteRecords(CExportWriter& output)
{
    CArboDB& db = m_window.Project();
    const qint32 dataSet = m_window.DataSetID();
    std::shared_ptr<CFactory> factory = CFactory::Current();

    CArboExtExhibitLoader exhibits;
    exhibits.OpenTable(db);
    // A file missing at its stored path is looked for in the image folder too.
    exhibits.setImageDirectory(
        db.GetProjectSettingFolder(QStringLiteral("Advanced"), QStringLiteral("ImageDirectory"), QString()));
    CArboPersonLoader persons;
    persons.OpenTable(db);
    std::shared_ptr<CArboStyleFormatter> formatter = factory->StyleFormatter();
    // The name loader shares this formatter, so the styles are loaded before any name is
    // formatted.
    formatter->LoadStyles(db);
    CArboNameLoader names(formatter);
    names.OpenTable(db);
    CArboEventLoader events;
    events.OpenTable(db);
    std::shared_ptr<CArboPlaceLoader> places = factory->PlaceLoader();
    places->OpenTable(db);
    CArboCitationLoader citations;
    citations.OpenTable(db);

    db.OpenTable(QStringLiteral("I"), kExhibitAlias);
    // Stands directly after the opening: if that throws, there is nothing to close, and from here
    // on every way out closes the alias. Being declared after the loaders, it is destroyed before
    // them.
    const AliasClose closeAlias(db, kExhibitAlias);
    DATA4* table = db.GetTable(kExhibitAlias);
    // No tag means natural record order, so the walk visits every physical record and does not
    // depend on an index.
    d4tagSelect(table, nullptr);
    // Older projects have no data sets: every exhibit is the data set's.
    FIELD4* dsid = db.GetFieldIfExists(kExhibitAlias + QStringLiteral(".DSID"));
    // Deleted records are included, as they are in the walk below, so the progress reaches this
    // number exactly.
    const qint32 count = qint32(d4recCount(table));
    const CArboDate& dates = CArboDate::Instance();
    qint32 written = 0;
    // Exhibits share images and folders, and the walk changes neither (its
    // tables and their indexes are open): each image is read once, each
    // folder listed once.
    const FolderListingCache folders;
    const ImageInformationCache images;
    if (count > 0) {
        m_window.ShowProgress(count);
        m_window.SetProgress(0);
        qint32 progress = 0;
        int rc = d4top(table);
        for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            // Counted before the tests, so that skipped records also move the bar.
            m_window.SetProgress(++progress);
            if (d4deleted(table) || (dsid && f4long(dsid) != dataSet))
                continue;
            // The loader is given the record number, not an ID. An exhibit whose only trouble is a
            // missing file is still exported; any other failure to load skips it.
            if (!exhibits.LoadExhibit(qint32(d4recNo(table))) && !exhibits.FileMissing())
                continue;

            // Created only after all the tests, so a skipped record leaves no empty element
            // behind.
            xmlNodePtr exhibit = output.NewRecord(QStringLiteral("exhibit"));
            Arbo_XML::FillExhibitElement(exhibit, exhibits);
            // Returns the new element, which lets the calls below use it as the holder of further
            // elements.
            auto value = [exhibit](const QString& name, const QString& text) {
                return XML_Utilities::AddValueElement(exhibit, name, text);
            };
            value(QStringLiteral("where"),
                  exhibits.Where == 3 ? QStringLiteral("external") : QStringLiteral("internal"));
            // An exhibit without a path gets neither "url" nor "file-found", so a missing
            // "file-found" is not the same as "false".
            if (!exhibits.FilePath.isEmpty()) {
                value(QStringLiteral("url"), FileUrl(exhibits.FilePath));
                // Found as the loader finds files: Windows paths, any case,
                // or by name in the image folder.
                value(QStringLiteral("file-found"), FileFunctions::FileExists(exhibits.FilePath)
                                                        ? QStringLiteral("true")
                                                        : QStringLiteral("false"));
            }

            // References into the exhibit loader, not copies: they hold for this record as long as
            // the loader is not asked for another exhibit.
            const QString& type = exhibits.RLType;
            const qint32 number = exhibits.RlNum;
            if (type == QLatin1String("_")) {
                value(QStringLiteral("attached-to"), QStringLiteral("person"));
                xmlNodePtr holder = value(QStringLiteral("person"), QString());
                // Has to come before AddPersonElement, which writes the name only when the name
                // loader stands at this person. If no name loads, the person is written without
                // one.
                names.LoadPrimaryName(number);
                CExportDocument::AddPersonElement(holder, persons, names, number, QString(), false, m_window);
            } else if (type == QLatin1String("G")) {
                value(QStringLiteral("attached-to"), QStringLiteral("event"));
                // An event that does not load leaves "attached-to" as the only trace of the
                // holder; sources and places below behave the same way.
                if (events.LoadEvent(number)) {
                    const qint32 eventType = events.EType;
                    value(QStringLiteral("event-type"), m_window.ProjectTagTypes().TagName(eventType));
                    value(QStringLiteral("event-number"), QString::number(number));
                    value(QStringLiteral("event-date"), dates.FormatDate(events.EDate));
                    // Gives record numbers of the event's witnesses, and each one is loaded in
                    // turn. An event with three witnesses can therefore add up to three "person"
                    // holders to the one exhibit.
                    const CSetLongSequence rows = events.GetWitnessRecords(number);
                    for (qint32 k = 0; k < rows.Count(); ++k) {
                        if (!events.LoadWitnessByRecNum(rows.Item(k)))
                            continue;
                        const qint32 person = events.EPer;
                        // Loads the name the person bears in this event, which need not be the
                        // primary one. A witness without such a name is left out before the holder
                        // is made, so no empty "person" appears.
                        if (!names.LoadNameForEvent(person, number))
                            continue;
                        xmlNodePtr holder = value(QStringLiteral("person"), QString());
                        CExportDocument::AddPersonElement(
                            holder, persons, names, person,
                            m_window.DefaultLanguageTagTypes().RoleName(eventType, events.Role),
                            events.Primary, m_window);
                    }
                }
            } else if (type == QLatin1String("M")) {
                value(QStringLiteral("attached-to"), QStringLiteral("source"));
                if (citations.LoadSource(number)) {
                    value(QStringLiteral("source-abbrev"), citations.Abbrev);
                    value(QStringLiteral("source-title"), citations.Title);
                    // This is the source's reference ID, whereas events and places are written
                    // with the number stored in the exhibit record.
                    value(QStringLiteral("source-number"), QString::number(citations.Ref_ID));
                }
            } else if (type == QLatin1String("S")) {
                value(QStringLiteral("attached-to"), QStringLiteral("citation"));
                // Citations, and repositories below, are written by number alone; no loader is
                // asked, so the number appears whether or not its record exists.
                value(QStringLiteral("citation-number"), QString::number(number));
            } else if (type == QLatin1String("P")) {
                value(QStringLiteral("attached-to"), QStringLiteral("place"));
                if (places->LoadPlace(number)) {
                    value(QStringLiteral("place"), places->FormatPlace());
                    value(QStringLiteral("place-number"), QString::number(number));
                }
            } else if (type == QLatin1String("R")) {
                value(QStringLiteral("attached-to"), QStringLiteral("repository"));
                value(QStringLiteral("repository-number"), QString::number(number));
            } else if (type == QLatin1String("@")) {
                value(QStringLiteral("attached-to"), QStringLiteral("general"));
            } else {
                // A type not listed above is still reported by its code and number: type "X" with
                // number 12 gives "X 12".
                value(QStringLiteral("attached-to"), type + QLatin1Char(' ') + QString::number(number));
            }

            if (exhibits.Where == 2 && exhibits.ExhType == 1) {
                xmlNodePtr text = value(QStringLiteral("text"), QString());
                // The text is split into line elements below "text", which keeps its line breaks
                // as structure.
                XML_Utilities::AddLineElements(text, exhibits.Text);
            }
            // Counts only the records written; a total of 0 makes the shared export show its
            // message instead of producing a file.
            ++written;
        }
        // The loop also stops on a return code other than the normal end of the table, so the last
        // code is handed over to be judged.
        db.CheckWalkEnd(rc, table);
        m_window.SetProgress(count);
    }
    return written;
}
