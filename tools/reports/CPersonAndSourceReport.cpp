#include "tools/reports/CPersonAndSourceReport.h"

#include "core/ArbouError.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CDBFSubsetSorter.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/TextOutputFile.h"
#include "tools/reports/ReportPanels.h"
#include "values/CArboStyleFormatter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

const QString kSource = QStringLiteral("[frmMain.RunPersonAndSourceReport]");
const QChar kTab = QLatin1Char('\t');
constexpr qint64 kEventsMilliseconds = 20;

QString padded(qint32 number)
{
    return QStringLiteral("%1").arg(number, CPersonAndSourceReport::kKeyDigits, 10, QLatin1Char('0'));
}

// The sort key of a pair, written into one buffer for every row: the two
// numbers, each padded as padded() pads it.
class PairKey
{
  public:
    PairKey() : m_text(2 * CPersonAndSourceReport::kKeyDigits, QLatin1Char('0')) {}

    const QString& of(qint32 first, qint32 second)
    {
        if (first < 0 || second < 0) {
            m_text = padded(first) + padded(second);
            return m_text;
        }
        if (m_text.size() != 2 * CPersonAndSourceReport::kKeyDigits)
            m_text = QString(2 * CPersonAndSourceReport::kKeyDigits, QLatin1Char('0'));
        char16_t* out = reinterpret_cast<char16_t*>(m_text.data());
        write(out, first);
        write(out + CPersonAndSourceReport::kKeyDigits, second);
        return m_text;
    }

  private:
    static void write(char16_t* out, qint32 number)
    {
        for (int i = CPersonAndSourceReport::kKeyDigits - 1; i >= 0; --i, number /= 10)
            out[i] = char16_t(u'0' + number % 10);
    }

    QString m_text;
};

// Appends the number in plain decimal, as QString::number writes it.
QString& appendNumber(QString& text, qint32 number)
{
    char16_t digits[12];
    int at = 12;
    // Negative numbers are counted down, so that the lowest one needs no
    // wider type.
    const bool negative = number < 0;
    do {
        const int digit = number % 10;
        digits[--at] = char16_t(u'0' + (negative ? -digit : digit));
        number /= 10;
    } while (number != 0);
    if (negative)
        digits[--at] = u'-';
    return text.append(QStringView(digits + at, 12 - at));
}

// The record numbers that some citation row names, for each kind of record
// the report counts (events, names, parent-child links), read once in
// record order: a record no row names has no citation, and the seek for its
// citations is spared. Every row counts, deleted or of another data set, and
// a row whose type is not plainly one of the three counts for all three, so
// that no record with a citation is ever passed over. When the citation
// order is not on the citing record's number alone, every record counts as
// cited.
class CitedRecords
{
  public:
    enum Kind { Event = 0, Name = 1, Link = 2 };

    void Load(CArboDB& db)
    {
        const QString alias = QStringLiteral("PSRCited");
        db.OpenTable(QStringLiteral("S"), alias);
        DATA4* table = db.GetTable(alias);
        TAG4* byRec = table ? d4tag(table, "ByRec") : nullptr;
        FIELD4* type = table ? d4field(table, "SType") : nullptr;
        FIELD4* refRec = table ? d4field(table, "RefRec") : nullptr;
        m_all = !byRec || !type || !refRec ||
                QByteArray(t4expr(byRec)).trimmed().compare("REFREC", Qt::CaseInsensitive) != 0;
        if (!m_all) {
            d4tagSelect(table, nullptr);
            const int width = int(f4len_v(type));
            int rc = d4top(table);
            for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
                const qint64 recNo = f4long(refRec);
                const int kind = kindOf(f4ptr(type), width);
                for (int k = Event; k <= Link; ++k)
                    if (kind < 0 || kind == k)
                        mark(k, recNo);
            }
            db.CheckWalkEnd(rc, table);
        }
        db.CloseTable(alias);
    }

    bool Cited(Kind kind, qint64 recNo) const
    {
        if (m_all)
            return true;
        const std::vector<bool>& dense = m_dense[size_t(kind)];
        if (recNo >= 0 && recNo < qint64(dense.size()))
            return dense[size_t(recNo)];
        return recNo >= 0 && recNo < kDenseLimit ? false : m_sparse[size_t(kind)].contains(recNo);
    }

  private:
    // Numbers below this are kept as bits, others (never in a sound
    // project) in a set.
    static constexpr qint64 kDenseLimit = qint64(1) << 26;

    // The kind a stored type names: "E", "N" or "F" with blanks around;
    // -1 for anything else.
    static int kindOf(const char* text, int width)
    {
        int first = 0;
        int last = width - 1;
        while (first <= last && text[first] == ' ')
            ++first;
        while (last >= first && text[last] == ' ')
            --last;
        if (first != last)
            return -1;
        switch (text[first]) {
        case 'E':
            return Event;
        case 'N':
            return Name;
        case 'F':
            return Link;
        default:
            return -1;
        }
    }

    void mark(int kind, qint64 recNo)
    {
        std::vector<bool>& dense = m_dense[size_t(kind)];
        if (recNo >= 0 && recNo < kDenseLimit) {
            if (recNo >= qint64(dense.size()))
                dense.resize(size_t(std::max<qint64>(recNo + 1, qint64(dense.size()) * 2)));
            dense[size_t(recNo)] = true;
        } else {
            m_sparse[size_t(kind)].insert(recNo);
        }
    }

    bool m_all = true;
    std::array<std::vector<bool>, 3> m_dense;
    std::array<QSet<qint64>, 3> m_sparse;
};

// The cited sources of every record the report counts (events, names,
// parent-child links), read in one pass over the citation rows in record
// order: for each kind, the source reference ID of each of its citations by
// the citing record's number, in the order a walk of that record's
// citations meets them. Spares a seek and a walk of the citation order for
// each record.
class CitationsByRecord
{
  public:
    // False when the citation order does not allow it (the loader says).
    bool Load(CArboCitationLoader& citations, const QStringList& types, bool anySource, qint32 sourceNumber)
    {
        const bool loaded = citations.VisitCitationsBrief(types, [&](int kind) {
            if (!anySource && (sourceNumber == 0 || citations.MajSource != sourceNumber))
                return;
            m_rows[size_t(kind)].push_back({citations.RefRec, citations.Ref_ID});
        });
        for (std::vector<Row>& rows : m_rows) {
            // Stable: the citations of one record stay in the order met.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const Row& a, const Row& b) { return a.record < b.record; });
            rows.shrink_to_fit();
        }
        return loaded;
    }

    bool Has(int kind, qint32 record) const
    {
        const std::vector<Row>& rows = m_rows[size_t(kind)];
        const auto at = std::lower_bound(rows.begin(), rows.end(), record,
                                         [](const Row& row, qint32 key) { return row.record < key; });
        return at != rows.end() && at->record == record;
    }

    // Calls visit(sourceRefId) for each citation of the record.
    template <class Visit> void ForEach(int kind, qint32 record, Visit visit) const
    {
        const std::vector<Row>& rows = m_rows[size_t(kind)];
        auto at = std::lower_bound(rows.begin(), rows.end(), record,
                                   [](const Row& row, qint32 key) { return row.record < key; });
        for (; at != rows.end() && at->record == record; ++at)
            visit(at->source);
    }

  private:
    struct Row {
        qint32 record;
        qint32 source;
    };
    std::array<std::vector<Row>, 3> m_rows;
};

// Restores the pointer, hides the progress bar and closes the project's
// tables however the report ends.
struct ReportRun {
    IMainWindowServices& window;
    bool progressShown = false;

    explicit ReportRun(IMainWindowServices& w) : window(w)
    {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~ReportRun()
    {
        QGuiApplication::restoreOverrideCursor();
        if (progressShown)
            window.HideProgress();
        try {
            window.Project().CloseAllTables();
        } catch (...) {
        }
    }
};

} // namespace

CPersonAndSourceReport::CPersonAndSourceReport(IMainWindowServices& window) : m_window(window) {}

void CPersonAndSourceReport::RunFromPanel(IMainWindowServices& window)
{
    Options options;
    if (auto* bySource = PanelReader::Optional(window, PersonAndSourceReportPanel::optPSReportType(1)))
        options.Type = bySource->isChecked() ? PersonBySource : SourceByPerson;
    if (auto* format = PanelReader::Optional(window, ReportOptionsPanel::cmbReportFormat))
        options.OutputFormat = format->currentText() == QStringLiteral("Tab-Delimited") ? TabDelimited : Text;
    if (auto* person = PanelReader::Optional(window, ReportOptionsPanel::txtReportPerson))
        options.PersonText = person->text();
    if (auto* source = PanelReader::Optional(window, ReportOptionsPanel::txtReportSource))
        options.SourceText = source->text();
    CPersonAndSourceReport(window).Run(options);
}

bool CPersonAndSourceReport::Run(const Options& options)
{
    People = Citations = Lines = 0;
    if (m_window.PositiveNumber(options.PersonText) == -2 ||
        m_window.PositiveNumber(options.SourceText) == -2) {
        m_window.Questions().ShowMessage(
            m_window.Owner(),
            QStringLiteral("Person Number and Source Number must be empty or a whole number above 0."),
            Module1::ProgramTitle());
        return false;
    }
    const bool text = options.OutputFormat == Text;
    const QString path = m_window.Questions().AskSaveFileName(
        m_window.Owner(),
        text ? QStringLiteral("Save text-format report as...")
             : QStringLiteral("Save tab-delimited report as..."),
        text ? QStringLiteral("Text Documents|*.txt") : QStringLiteral("Tab-Delimited Documents|*.txt"),
        QStringLiteral("txt"), QStringLiteral("PersonAndSource.txt"));
    if (path.isEmpty())
        return false;
    try {
        WriteReport(options, path);
    } catch (const ArbouError& error) {
        m_window.ShowError(error);
        return false;
    } catch (const std::exception& error) {
        m_window.ShowError(ArbouError(-1, kSource, QString::fromLocal8Bit(error.what())));
        return false;
    }
    m_window.ShowFileInLog(path);
    return true;
}

void CPersonAndSourceReport::WriteReport(const Options& options, const QString& path)
{
    People = Citations = Lines = 0;
    ReportRun run(m_window);
    CArboDB& db = m_window.Project();
    const bool bySource = options.Type == PersonBySource;

    CArboCitationLoader citations;
    citations.OpenTable(db);
    // The source limit: only citations of that source; none when it is not
    // there.
    const qint32 sourceRef = m_window.PositiveNumber(options.SourceText);
    qint32 sourceNumber = 0;
    bool anySource = sourceRef <= 0;
    if (!anySource && citations.LoadSourceByRefID(sourceRef))
        sourceNumber = citations.MajNum;

    const qint32 personRef = m_window.PositiveNumber(options.PersonText);
    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    const bool flagFiltered = !filter.FlagField().isEmpty();
    CArboPersonLoader persons;
    if (flagFiltered)
        persons.setCustomFlagField(filter.FlagField());
    persons.OpenTable(db);
    CArboEventLoader events;
    events.OpenTable(db);
    CArboNameLoader names(CFactory::Current()->StyleFormatter());
    names.OpenTable(db);
    // One loader per order, so that no walk has to select its tag again.
    CArboParentChildLoader asParent;
    CArboParentChildLoader asChild;
    asParent.OpenTable(db);
    asParent.setIndexTag(QStringLiteral("ByParent"));
    asChild.OpenTable(db);
    asChild.setIndexTag(QStringLiteral("ByChild"));
    CFactory::Current()->StyleFormatter()->LoadStyles(db);

    CDBFSubsetSorter sorter;
    sorter.setEngineSession(db.cb);
    sorter.setColumnCount(2);
    if (!SortFolder.isEmpty())
        sorter.setFolder(SortFolder);
    sorter.Create();

    const QString eventType = QStringLiteral("E");
    const QString nameType = QStringLiteral("N");
    const QString linkType = QStringLiteral("F");
    // In the order of CitedRecords::Kind.
    CitationsByRecord byRecord;
    const bool mapped = byRecord.Load(citations, {eventType, nameType, linkType}, anySource, sourceNumber);
    CitedRecords cited;
    if (!mapped)
        cited.Load(db);
    // The cited events of each person (participant number, event number),
    // read in one pass in record order and kept in that order for each
    // person, as the walk of the person's rows would meet them.
    std::vector<std::pair<qint32, qint32>> personEvents;
    const bool eventsMapped = mapped && events.VisitEventsBrief([&] {
        if (byRecord.Has(CitedRecords::Event, events.GNum))
            personEvents.emplace_back(events.EPer, events.GNum);
    });
    std::stable_sort(personEvents.begin(), personEvents.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    personEvents.shrink_to_fit();

    qint32 personId = 0;
    PairKey key;
    const auto countCitations = [&](CitedRecords::Kind kind, const QString& recordType, qint32 recordNumber) {
        if (mapped) {
            byRecord.ForEach(kind, recordNumber, [&](qint32 source) {
                ++Citations;
                sorter.NewRow();
                sorter.setKey(bySource ? key.of(source, personId) : key.of(personId, source));
                sorter.setColumnValue(0, personId);
                sorter.setColumnValue(1, source);
                sorter.AppendRow();
            });
            return;
        }
        if (!cited.Cited(kind, recordNumber))
            return;
        citations.GoToTop(recordType, recordNumber);
        while (citations.GetNextCitationBrief()) {
            if (!anySource && (sourceNumber == 0 || citations.MajSource != sourceNumber))
                continue;
            ++Citations;
            sorter.NewRow();
            sorter.setKey(bySource ? key.of(citations.Ref_ID, personId) : key.of(personId, citations.Ref_ID));
            sorter.setColumnValue(0, personId);
            sorter.setColumnValue(1, citations.Ref_ID);
            sorter.AppendRow();
        }
    };
    const QString byPerson = QStringLiteral("EVBYPER");

    const qint32 records = persons.RecordCount();
    if (records > 0) {
        m_window.ShowProgress(records);
        m_window.SetProgress(0);
        run.progressShown = true;
        qint32 read = 0;
        // The window is kept responsive a few times a second, not at every
        // person: at a million people the event loop's own cost showed.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        const auto keepResponsive = [&sinceEvents] {
            if (sinceEvents.elapsed() < kEventsMilliseconds)
                return;
            QCoreApplication::processEvents();
            sinceEvents.restart();
        };
        persons.GoToTop();
        while (persons.GetNextPersonBrief()) {
            ++read;
            if (read % kProgressInterval == 0)
                m_window.SetProgress(qMin(read, records));
            const bool taken = flagFiltered    ? filter.TestValue(persons.CustomFlag)
                               : personRef > 0 ? persons.Ref_ID == personRef
                                               : true;
            if (!taken)
                continue;
            ++People;
            personId = persons.Ref_ID;
            const qint32 person = persons.Per_No;
            if (eventsMapped) {
                auto at = std::lower_bound(personEvents.begin(), personEvents.end(), person,
                                           [](const auto& row, qint32 key) { return row.first < key; });
                for (; at != personEvents.end() && at->first == person; ++at)
                    countCitations(CitedRecords::Event, eventType, at->second);
            } else {
                events.GoToTop(byPerson, person);
                while (events.GetNextEventBrief())
                    countCitations(CitedRecords::Event, eventType, events.GNum);
            }
            keepResponsive();
            names.GoToTopByPerson(person);
            while (names.GetNextPersonNameBrief())
                countCitations(CitedRecords::Name, nameType, names.RecNo);
            keepResponsive();
            for (CArboParentChildLoader* links : {&asParent, &asChild}) {
                if (!links->GoToTop(person))
                    continue;
                while (links->GetNextParentChildBrief())
                    countCitations(CitedRecords::Link, linkType, links->RecNo);
            }
        }
        m_window.SetProgress(records);
    }
    sorter.Sort();
    QCoreApplication::processEvents();

    TextOutputFile report(path, kSource);
    const bool text = options.OutputFormat == Text;
    if (!text)
        report.Line(bySource ? QStringLiteral("SourceNumber\tSourceAbbrev\tCount\tArbo#\tName")
                             : QStringLiteral("Arbo#\tName\tCount\tSourceNumber\tSourceAbbrev"));
    qint32 lastPerson = -1;
    qint32 lastSource = -1;
    QString name;
    QString abbrev;
    // Made once per person, once per source and once per line, in buffers
    // that keep their room.
    QString personText;
    QString sourceText;
    QString line;
    // Formatted names by person reference ID (grouped by source only).
    QHash<qint32, QString> keptNames;
    constexpr qsizetype kKeptNames = 100000;
    // The abbreviations of the sources met so far.
    QHash<qint32, QString> abbreviations;
    bool firstHeading = true;
    // The rows of one key make one line: a person and a source, counted.
    for (qint32 count = sorter.ReadNextGroup(); count > 0; count = sorter.ReadNextGroup()) {
        const qint32 person = sorter.ColumnValue(0);
        const qint32 source = sorter.ColumnValue(1);
        const bool newPerson = person != lastPerson;
        const bool newSource = source != lastSource;
        if (newPerson) {
            // Grouped by source, a person comes back under every source
            // that cites them: the names are kept, a bounded number at once.
            const auto kept = bySource ? keptNames.constFind(person) : keptNames.cend();
            if (kept != keptNames.cend()) {
                name = kept.value();
            } else {
                name.clear();
                if (persons.LoadPersonByIDBrief(person) && names.LoadPrimaryNameText(persons.Per_No))
                    name = names.FormatName(2);
                if (bySource) {
                    if (keptNames.size() >= kKeptNames)
                        keptNames.clear();
                    keptNames.insert(person, name);
                }
            }
        }
        if (newSource) {
            auto known = abbreviations.constFind(source);
            if (known == abbreviations.cend())
                known = abbreviations.insert(source, citations.LoadSourceByRefID(source) ? citations.Abbrev
                                                                                         : QString());
            abbrev = *known;
        }
        if (newPerson) {
            personText.clear();
            personText.append(name).append(u" (#");
            appendNumber(personText, person).append(u')');
        }
        if (newSource) {
            sourceText.clear();
            sourceText.append(abbrev).append(u" (#");
            appendNumber(sourceText, source).append(u')');
        }
        line.clear();
        if (text) {
            const bool heading = bySource ? newSource : newPerson;
            if (heading) {
                if (!firstHeading)
                    report.Line(QString());
                firstHeading = false;
                report.Line(bySource ? sourceText : personText);
            }
            line.append(kTab);
            appendNumber(line, count).append(kTab).append(bySource ? personText : sourceText);
        } else if (bySource) {
            line.append(u' ');
            appendNumber(line, source).append(u' ').append(kTab).append(abbrev).append(kTab);
            appendNumber(line, count).append(kTab);
            appendNumber(line, person).append(kTab).append(name);
        } else {
            appendNumber(line, person).append(kTab).append(name).append(kTab);
            appendNumber(line, count).append(kTab);
            appendNumber(line, source).append(kTab).append(abbrev);
        }
        report.Line(line);
        ++Lines;
        lastPerson = person;
        lastSource = source;
    }
    report.Commit();
}
