/*
 * Changes one field in many person records, either from a file that names each person or by one
 * rule for everybody. The panel buttons look up the chosen field entry and call RunFromFile,
 * SetValue or SetCase. RunFromFile goes line by line, finds each person through an in-memory map
 * or an index seek, and logs a bad line without giving up the rest. SetValue and SetCase settle
 * their questions first and then share walkAll, which differs between them in the text transform,
 * the trimming and the quotes. In all three, Log Only suppresses the assignment but not the log
 * lines or the counts.
 */
#include "tools/people/CSetPersonField.h"

#include "core/ArbouError.h"
#include "core/Capitalize.h"
#include "core/Windows1252.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CParseIDValue.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/CPersonFieldList.h"
#include "tools/common/CSPFData.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PersonEventMap.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"
#include "tools/people/StorableText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

const QString kAlias = QStringLiteral("p");
const QString kHeader = QStringLiteral("ID, Old Value, New Value");
const QString kClosing = QStringLiteral("(The remainder were already set properly)");
// Progress moves every this many people of the walks over all people.
constexpr qint32 kProgressInterval = 250;

// Drops trailing blanks and nothing else: leading blanks and tabs stay, and a text of blanks
// becomes empty. Fixed-width fields come back padded, so texts are compared and shown without that
// padding.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The entry chosen in the panel's field list; null for the first entry or
// none.
const CSPFData* chosenEntry(IMainWindowServices& window, const QString& procedure)
{
    QComboBox* fields = PanelControl::Find<QComboBox>(window, SetPersonFieldPanel::cmbSPFFields, procedure);
    // The combo box counts from 0 and this list is asked from 1, so the first row asks for At(1).
    // With no row selected the index is -1 and At(0) is asked for.
    const CSPFData* entry = window.PersonFields().At(fields->currentIndex() + 1);
    return entry && !entry->FieldName.isEmpty() ? entry : nullptr;
}

// Where each reference ID's person is, found once for a whole input file:
// the first record of the ID in the data set, deleted or not, as a seek in
// the Ref_ID order finds it (equal keys lie in record order there). Read in
// one pass in record order, so that a file of many lines costs no seek per
// line. Unusable (every line seeks) when the Ref_ID order is not plainly on
// that field of every record, or when the field being set is one the map
// is built from.
class PersonRecords
{
  public:
    // Builds the map from reference ID to record number. False means that it may not be used and
    // that Find must not be relied on; the caller then seeks for each line. A field that is itself
    // the ID or the data set is refused because each assignment would make the map out of date.
    bool Load(DATA4* p, FIELD4* refId, FIELD4* dsid, const FIELD4* field, qint32 dataSet)
    {
        if (field == refId || field == dsid || !PersonEventMap::PlainNumberTag(d4tag(p, "Ref_ID"), "REF_ID"))
            return false;
        // The selected tag is remembered and put back, since the caller's seeks need the Ref_ID
        // order. With no tag selected the walk runs in record order.
        TAG4* selected = d4tagSelected(p);
        d4tagSelect(p, nullptr);
        m_rows.clear();
        // An error makes the record count negative, which as a size_t would ask for an enormous
        // reservation; the lower bound of 0 prevents that.
        m_rows.reserve(size_t(std::max<long>(d4recCount(p), 0)));
        int rc = d4top(p);
        // Rows of other data sets are left out here, so Find needs no further test of the data
        // set.
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1))
            if (!dsid || f4long(dsid) == dataSet)
                m_rows.push_back({qint32(f4long(refId)), qint32(d4recNo(p))});
        // Put back before the error test, so that the seeks used after a failed walk find their
        // tag selected too.
        d4tagSelect(p, selected);
        // A walk that stopped on an error leaves the seeks to meet it.
        if (rc < 0) {
            m_rows.clear();
            return false;
        }
        // Stable: of equal IDs the first in record order stays first.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Row& a, const Row& b) { return a.id < b.id; });
        return true;
    }

    // The record of the ID; 0 when the data set has none.
    long Find(qint32 id) const
    {
        // A binary search for the first row not below the ID. With ID 7 at records 12 and 40 the
        // sorted rows keep that order and 12 is returned. Record numbers start at 1, so 0 is free
        // to mean none.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                         [](const Row& row, qint32 key) { return row.id < key; });
        return at != m_rows.end() && at->id == id ? at->recNo : 0;
    }

  private:
    struct Row {
        qint32 id;
        qint32 recNo;
    };
    std::vector<Row> m_rows;
};

} // namespace

CSetPersonField::CSetPersonField(IMainWindowServices& window) : m_window(window) {}

void CSetPersonField::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunSetPersonField");
    const CSPFData* entry = chosenEntry(window, procedure);
    const bool strip =
        PanelControl::Find<QCheckBox>(window, SetPersonFieldPanel::chkSPFStripQuotes, procedure)->isChecked();
    CSetPersonField tool(window);
    if (!entry) {
        // A Require that cannot succeed gives the refusal the same form as the one in RunFromFile.
        // The file dialog is not reached, so nobody picks a file in vain.
        ToolRun(window, QStringLiteral("Set Person Field"))
            .Require(false, QStringLiteral("Choose a field to change."));
        return;
    }
    const QString path = window.ChooseDataFile(2);
    // No path means that no file was chosen; the tool ends without a message or a log.
    if (path.isEmpty())
        return;
    tool.RunFromFile(*entry, path, strip);
}

void CSetPersonField::ClearClicked(IMainWindowServices& window)
{
    // Unlike the run button, this one and the three below do nothing at all when no field is
    // chosen.
    if (const CSPFData* entry = chosenEntry(window, QStringLiteral("cmdClearPersonField_Click")))
        CSetPersonField(window).SetValue(*entry, true);
}

void CSetPersonField::LiteralClicked(IMainWindowServices& window)
{
    if (const CSPFData* entry = chosenEntry(window, QStringLiteral("cmdSetPersonFieldToLiteral_Click")))
        CSetPersonField(window).SetValue(*entry, false);
}

void CSetPersonField::LowerCaseClicked(IMainWindowServices& window)
{
    if (const CSPFData* entry = chosenEntry(window, QStringLiteral("cmdSetPersonFieldCase_Click")))
        CSetPersonField(window).SetCase(*entry, true);
}

void CSetPersonField::UpperCaseClicked(IMainWindowServices& window)
{
    if (const CSPFData* entry = chosenEntry(window, QStringLiteral("cmdSetPersonFieldCase_Click")))
        CSetPersonField(window).SetCase(*entry, false);
}

// Reads the whole file into memory, then handles each line on its own: cut, decode, parse, find
// the person, assign, log. Errors raised while parsing a line or setting its person are caught
// inside the loop, so one bad line costs one log entry. A missing file is raised outside the loop
// and ends the run.
bool CSetPersonField::RunFromFile(const CSPFData& entry, const QString& path, bool stripQuotes)
{
    LinesRead = DataFileRecords = FieldsUpdated = 0;
    ToolRun run(m_window, QStringLiteral("Set Person Field"));
    if (!run.Require(!entry.FieldName.isEmpty(), QStringLiteral("Choose a field to change.")))
        return false;
    run.AddOption(QStringLiteral("Field"), entry.Name);
    run.AddOption(QStringLiteral("Input File"), path);
    run.SetColumnHeader(kHeader);
    run.AddCount(QStringLiteral("Data File Records"), DataFileRecords);
    run.AddCount(entry.Name + QStringLiteral(" Fields Updated"), FieldsUpdated);
    run.SetChangeCount(FieldsUpdated);

    CParseIDValue parser;
    parser.Delimiter = QStringLiteral("\t");
    parser.StripQuotes = stripQuotes;
    // The parser's limit is a 16-bit number. A width of 40000 becomes 32767 here, where a plain
    // conversion would wrap to -25536.
    parser.MaxLength = qint16(qMin<qint32>(entry.MaxLength, 32767));

    const bool logOnly = run.LogOnly();
    return run.Execute([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ArbouError(RunTimeError::FileNotFound, QStringLiteral("[frmMain.RunSetPersonField]"),
                             QStringLiteral("File not found: ") + path);
        const QByteArray bytes = file.readAll();
        file.close();
        // The bar counts bytes of the file, so it ends at its size whatever
        // the characters decode to.
        run.StartProgress(qint32(qMin<qint64>(bytes.size(), std::numeric_limits<qint32>::max())));

        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("$"), kAlias);
        DATA4* p = db.GetTable(kAlias);
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        FIELD4* refId = db.GetField(QStringLiteral("p.Ref_ID"));
        FIELD4* field = db.GetField(entry.FieldName);
        CArboDB::SelectTableTag(p, QStringLiteral("Ref_ID"));
        const qint32 dataSet = run.DataSetID();
        const QString setting = QStringLiteral("setting ") + entry.Name;
        PersonRecords people;
        // Called after the Ref_ID tag is selected, because Load puts back whichever tag it found.
        const bool mapped = people.Load(p, refId, dsid, field, dataSet);

        // Lines are cut from the raw bytes, before decoding, so start is also the progress
        // position. In the 8 bytes of "1, tab, A, CR, LF, 2, tab, B" the first line ends at byte 4
        // and the next starts at 5. No further LF is found, so that line runs to 8 and the loop
        // ends. A final LF adds no empty line.
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            const qsizetype next = end < 0 ? bytes.size() : end + 1;
            if (end < 0)
                end = bytes.size();
            QByteArray raw = bytes.mid(start, end - start);
            start = next;
            if (raw.endsWith('\r'))
                raw.chop(1);
            const QString line = Windows1252::decode(raw);
            ++LinesRead;
            run.SetProgress(qint32(qMin<qint64>(start, std::numeric_limits<qint32>::max())));
            // A line whose first visible character is an asterisk is a remark: it counts in
            // LinesRead, so reported line numbers match the file, but not in DataFileRecords. A
            // blank line is not a remark and goes to the parser.
            if (line.trimmed().startsWith(QLatin1Char('*')))
                continue;
            ++DataFileRecords;
            // Only lines in error are told where they are.
            const auto where = [&] {
                return QStringLiteral(" on line ") + QString::number(LinesRead) + QStringLiteral(" (") +
                       line + QStringLiteral(") - ");
            };
            qint32 id = 0;
            QString value;
            // Parsing has its own try block because its errors are logged with their number, and
            // because there is no person to look for when the ID could not be read.
            try {
                parser.ParseIDValue(line, id, value);
            } catch (const ArbouError& error) {
                run.Log().LineOut(QStringLiteral("*** Error ") + QString::number(error.number()) + where() +
                                  error.description());
                continue;
            }
            try {
                // The first record of the ID in the data set, deleted or not.
                // A seek starts from the top of the tag and writes the row
                // changed last before it moves.
                bool found = false;
                if (mapped) {
                    const long recNo = people.Find(id);
                    // The test of recNo comes first, so an unknown ID moves the table nowhere.
                    found =
                        recNo > 0 && db.CheckError(d4go(p, recNo), QStringLiteral("reading a person")) == 0;
                } else {
                    // People of several data sets can share an ID, so the seek goes on through the
                    // equal keys until one lies in the current data set. Reaching a record with
                    // another ID ends the search as not found.
                    int rc = d4seekDouble(p, id);
                    for (; rc == 0 && !d4eof(p); rc = d4seekNextDouble(p, id)) {
                        if (f4long(refId) != id)
                            break;
                        if (!dsid || f4long(dsid) == dataSet) {
                            found = true;
                            break;
                        }
                    }
                    db.CheckWalkEnd(rc, p);
                }
                if (!found) {
                    run.Log().LineOut(QStringLiteral("*** Error") + where() + QStringLiteral("Person ") +
                                      QString::number(id) + QStringLiteral(" not found"));
                    continue;
                }
                // Taken before the assignment, which overwrites the text in the record; the log
                // line below needs both.
                const QString old = trimmedRight(CodeBase::FieldString(field));
                if (!logOnly)
                    db.CheckError(CodeBase::AssignField(field, value), setting);
                run.Log().LineOut(QString::number(id) + QStringLiteral(", \"") + old +
                                  QStringLiteral("\", \"") + value + QLatin1Char('"'));
                // Raised for a person who already had the value too, since old and new are not
                // compared here as they are in walkAll. An error raised above skips this line.
                ++FieldsUpdated;
            } catch (const ArbouError& error) {
                // A line whose person could not be written is not an update.
                run.Log().LineOut(QStringLiteral("*** Error") + where() + error.description());
            }
        }
        run.FinishProgress();
    });
}

// Gets the value and every refusal out of the way before the ToolRun is made, so a cancelled or
// rejected value leaves no log. Both ways end in the same walk with a transform that ignores the
// old text.
bool CSetPersonField::SetValue(const CSPFData& entry, bool clear)
{
    People = FieldsSet = 0;
    // An entry without a clear value is turned down silently, before any question. SetCase makes
    // the same test; RunFromFile does not, so such a field can still be set from a file.
    if (entry.ClearValue.isEmpty())
        return false;
    IUserQuestions& questions = m_window.Questions();
    QString value;
    if (clear) {
        if (questions.Confirm(m_window.Owner(),
                              QStringLiteral("Click [OK] to assign the value '") + entry.ClearValue +
                                  QStringLiteral("' to field '") + entry.Name +
                                  QStringLiteral("' for all people."),
                              QStringLiteral("Confirm")) != IUserQuestions::OK)
            return false;
        // walkAll compares against old text without trailing blanks, so the clear value must lose
        // its own. A clear value of one blank becomes empty and equals a field that is already
        // blank; untrimmed, it would count every blank field as changed.
        value = trimmedRight(entry.ClearValue);
    } else {
        bool cancelled = false;
        value = questions.InputBox(
            m_window.Owner(),
            QStringLiteral("Enter the value to assign to the '") + entry.Name +
                QStringLiteral("' field for all people and click [OK], or press [Cancel]."),
            QStringLiteral("Value to Assign"), cancelled, entry.ClearValue);
        // An empty entry is handled like Cancel, so blanking a field is left to the clear button.
        if (cancelled || value.isEmpty())
            return false;
        // Refused here and not cut: with a maximum of 1, typing AB gives the message and changes
        // nobody.
        if (value.size() > entry.MaxLength) {
            questions.ShowMessage(m_window.Owner(),
                                  QStringLiteral("That value was too long for the field. The maximum") +
                                      QStringLiteral(" length is ") + QString::number(entry.MaxLength) +
                                      QStringLiteral(" characters."),
                                  Module1::ProgramTitle());
            return false;
        }
        // Tested once before the walk, so a character the project cannot hold is reported while no
        // person has been changed.
        const QString unstorable = StorableText::FirstUnstorable({value});
        if (!unstorable.isEmpty()) {
            questions.ShowMessage(m_window.Owner(),
                                  QStringLiteral("The character '") + unstorable +
                                      QStringLiteral("' cannot be stored in the project."),
                                  Module1::ProgramTitle());
            return false;
        }
    }
    ToolRun run(m_window,
                clear ? QStringLiteral("Clear Person Field") : QStringLiteral("Set Person Field to Literal"));
    run.AddOption(QStringLiteral("Field"), entry.Name);
    run.SetColumnHeader(kHeader);
    run.AddCount(QStringLiteral("People"), People);
    run.AddCount(QLatin1Char('"') + entry.Name + QStringLiteral("\" Fields Set"), FieldsSet);
    run.AddClosingLine(kClosing);
    run.SetChangeCount(FieldsSet);
    return run.Execute(
        [&] { walkAll(run, entry, true, QStringLiteral("\""), [&value](const QString&) { return value; }); });
}

// Asks through ToolRun::Confirm, then lets the walk give every person the lower or upper case form
// of the field's own text.
bool CSetPersonField::SetCase(const CSPFData& entry, bool lower)
{
    People = FieldsSet = 0;
    if (entry.ClearValue.isEmpty())
        return false;
    const QString word = lower ? QStringLiteral("lowercase") : QStringLiteral("uppercase");
    ToolRun run(m_window, Capitalize::CapitalizeWords(word) + QStringLiteral(" Person Field"));
    if (!run.Confirm(QStringLiteral("Click [OK] to ") + word + QLatin1Char(' ') + entry.Name +
                     QStringLiteral(" for all people.")))
        return false;
    run.AddOption(QStringLiteral("Field"), entry.Name);
    run.SetColumnHeader(kHeader);
    run.AddCount(QStringLiteral("People"), People);
    // The letter d completes the word, giving for instance "Fields lowercased" in the count line.
    run.AddCount(QLatin1Char('"') + entry.Name + QStringLiteral("\" Fields ") + word + QLatin1Char('d'),
                 FieldsSet);
    run.AddClosingLine(kClosing);
    run.SetChangeCount(FieldsSet);
    return run.Execute([&] {
        // The old text is passed untrimmed, since changing the case leaves blanks as they are and
        // the comparison holds with them. The log then shows the padding between its single
        // quotes.
        walkAll(run, entry, false, QStringLiteral("'"),
                [lower](const QString& old) { return lower ? old.toLower() : old.toUpper(); });
    });
}

// The transform is called once for each person walked, and its result is compared with the very
// text it was given. That makes a second run with the same value or case find those fields already
// right.
void CSetPersonField::walkAll(ToolRun& run, const CSPFData& entry, bool trimmed, const QString& quote,
                              const std::function<QString(const QString&)>& transform)
{
    CArboDB& db = run.Project();
    db.OpenTable(QStringLiteral("$"), kAlias);
    DATA4* p = db.GetTable(kAlias);
    FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
    FIELD4* refId = db.GetField(QStringLiteral("p.Ref_ID"));
    FIELD4* field = db.GetField(entry.FieldName);
    CArboDB::SelectTableTag(p, QStringLiteral("Ref_ID"));
    const qint32 records = db.RecordCount(kAlias);
    // An empty table ends here, before a progress bar with no length is started.
    if (records <= 0)
        return;
    const bool logOnly = run.LogOnly();
    run.StartProgress(records);
    int rc = d4top(p);
    for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        // ToolRun decides which records take part; those it leaves out are not counted in People
        // either.
        if (!run.IsWalked(p, dsid))
            continue;
        ++People;
        run.CountProgress(People, kProgressInterval);
        QString old = CodeBase::FieldString(field);
        if (trimmed)
            old = trimmedRight(old);
        const QString value = transform(old);
        // These are the people the closing line speaks of: already right, so neither written,
        // logged nor counted in FieldsSet.
        if (old == value)
            continue;
        ++FieldsSet;
        if (!logOnly)
            db.CheckError(CodeBase::AssignField(field, value), QStringLiteral("setting ") + entry.Name);
        run.Log().LineOut(QString::number(f4long(refId)) + QStringLiteral(", ") + quote + old + quote +
                          QStringLiteral(", ") + quote + (trimmed ? trimmedRight(value) : value) + quote);
    }
    // Receives the code the loop stopped with, so that a walk broken off by an error is not taken
    // for a finished one.
    db.CheckWalkEnd(rc, p);
    run.FinishProgress();
}
