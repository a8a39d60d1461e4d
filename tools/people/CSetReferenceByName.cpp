/*
 * Gives each person who passes the flag filter a reference made of a surname code followed by a
 * given name code. Run loads the two code files into temporary indexed tables in the project
 * folder, one call of load each, and then walks the people. For each name lookUp returns the code
 * from the table or a fallback built from the first letter and the filler. The tables have to be
 * closed before their files are deleted at the end, and both must be loaded before the walk since
 * their code widths shape the fallbacks.
 */
#include "tools/people/CSetReferenceByName.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboNameLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace
{

const QString kAlias = QStringLiteral("p");
// Progress moves every this many people.
constexpr qint32 kProgressInterval = 50;
// The widths a code file is meant to keep within.
constexpr qint32 kMaxCode = 10;
constexpr qint32 kMaxKey = 64;

// Drops trailing blanks alone, so that padded field text can be compared with plain text.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The lines of a code file as read line by line (a last line end makes no
// further line). A missing file raises the file error.
QStringList codeFileLines(const QString& path, qint64& size)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        throw ArbouError(RunTimeError::FileNotFound, QString(), QStringLiteral("File not found: ") + path);
    const QByteArray bytes = file.readAll();
    size = bytes.size();
    // The text "A, CR, LF, B, LF" splits into three parts; the empty last one is dropped and the
    // CR is taken off the first. An empty file splits into one empty part and so yields no lines.
    QStringList lines = Windows1252::decode(bytes).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// Switches the engine's protection against replacing files off while it
// lives.
class SafetyOff
{
  public:
    // The call returns the setting it replaces, and the destructor puts that one back, also when
    // an exception leaves the block. A setting that was already off therefore stays off.
    explicit SafetyOff(CODE4* code) : m_code(code), m_previous(code4safety(code, 0)) {}
    ~SafetyOff() { code4safety(m_code, m_previous); }

  private:
    CODE4* m_code;
    int m_previous;
};

// Index 0 is the surname file and 1 the given name file. A cancelled dialog keeps the path already
// in the box.
void choose(IMainWindowServices& window, int index)
{
    const QString path = window.ChooseDataFile(0);
    if (path.isEmpty())
        return;
    PanelControl::Find<QLineEdit>(window, SetReferenceByNamePanel::txtFiles(index),
                                  QStringLiteral("cmdGetFile_Click"))
        ->setText(path);
}

} // namespace

CSetReferenceByName::CSetReferenceByName(IMainWindowServices& window) : m_window(window) {}

void CSetReferenceByName::ChooseSurnameFile(IMainWindowServices& window)
{
    choose(window, 0);
}

void CSetReferenceByName::ChooseGivenFile(IMainWindowServices& window)
{
    choose(window, 1);
}

void CSetReferenceByName::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunSetReferenceByName");
    Options options;
    options.SurnameFile =
        PanelControl::Find<QLineEdit>(window, SetReferenceByNamePanel::txtFiles(0), procedure)->text();
    options.GivenFile =
        PanelControl::Find<QLineEdit>(window, SetReferenceByNamePanel::txtFiles(1), procedure)->text();
    options.Filler =
        PanelControl::Find<QLineEdit>(window, SetReferenceByNamePanel::txtFiller, procedure)->text();
    CSetReferenceByName(window).Run(options);
}

QString CSetReferenceByName::TablePath(const CArboDB& db, int k)
{
    // The number keeps the two tables apart: 0 gives UtilRef0.dbf and 1 gives UtilRef1.dbf. The
    // folder is joined as it stands, so it has to bring its own separator.
    return db.ProjectFolder() + QStringLiteral("UtilRef") + QString::number(k) + QStringLiteral(".dbf");
}

// Reads the file twice over in memory: first for the widths, which must be known before the table
// can be created, then to fill it. False means that the file held nothing usable and no table was
// made; failures are raised as errors.
bool CSetReferenceByName::load(ToolRun& run, int k, const QString& path, QChar fill, CodeTable& table)
{
    CArboDB& db = run.Project();
    CLogFile& log = run.Log();

    // The widths: the longest code and the longest key.
    qint64 size = 0;
    const QStringList lines = codeFileLines(path, size);
    QList<QStringList> entries;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines.at(i).split(QLatin1Char('\t'));
        // Each line needs exactly one tab. A blank line between others has one part and ends the
        // run with its line number.
        if (parts.size() != 2)
            throw ArbouError(-1, QStringLiteral("ReferenceTable_Preview"),
                             QStringLiteral("Wrong number of input fields on record ") + QString::number(i + 1));
        // Codes AB and CDE give a width of 3, and the shorter one is filled up below.
        table.codeWidth = qMax<qint32>(table.codeWidth, qint32(parts.at(0).size()));
        table.keyWidth = qMax<qint32>(table.keyWidth, qint32(parts.at(1).size()));
        entries.append(parts);
    }
    if (size < 1 || table.codeWidth == 0 || table.keyWidth == 0)
        return false;

    log.TextOut(QStringLiteral("    Code length=") + QString::number(table.codeWidth));
    log.TextOut(QStringLiteral(", Key length=") + QString::number(table.keyWidth));
    if (table.codeWidth > kMaxCode || table.keyWidth > kMaxKey)
        log.Error(QStringLiteral("Bad File Format"));

    // The table, replacing one left by an interrupted run.
    const QString tablePath = TablePath(db, k);
    const QByteArray nativePath = QFile::encodeName(tablePath);
    {
        // The block keeps the protection off just for the creation; the filling that follows runs
        // with the previous setting.
        SafetyOff safety(db.cb);
        const FIELD4INFO fields[] = {{"CODE", 'C', (unsigned short)table.codeWidth, 0, 0},
                                     {"KEY", 'C', (unsigned short)table.keyWidth, 0, 0},
                                     {nullptr, 0, 0, 0, 0}};
        table.data = d4create(db.cb, nativePath.constData(), fields, nullptr);
        db.CheckError(0, QStringLiteral("creating data table list"));
        if (!table.data)
            throw ArbouError(-1, QStringLiteral("[frmMain.ReferenceTable_Create]"),
                             QStringLiteral("creating data table list"));
    }
    table.code = d4field(table.data, "CODE");
    table.key = d4field(table.data, "KEY");

    // One record per line, in file order. A record the engine refuses ends
    // the run here: a code table missing its later keys would give those
    // people their first letter instead of their code.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QString code = entries.at(i).at(0);
        // Codes are brought to one width with the filler, so the given name part starts at the
        // same place in every reference. With a width of 4 and an underscore, AB is stored as
        // AB__.
        if (code.size() < table.codeWidth)
            code += QString(table.codeWidth - code.size(), fill);
        int rc = d4appendStart(table.data, 0);
        if (rc == 0) {
            // The new record starts from blanks, so nothing of the record before it can remain in
            // the buffer.
            d4blank(table.data);
            CodeBase::AssignField(table.code, code);
            // Run looks names up in upper case, so keys are stored that way; a key kept as smith
            // would not be found.
            CodeBase::AssignField(table.key, entries.at(i).at(1).toUpper());
            rc = d4append(table.data);
        }
        if (rc != 0) {
            const QString where = QStringLiteral("loading line ") + QString::number(i + 1) + QStringLiteral(" of ") + path;
            db.CheckError(0, where);
            throw ArbouError(-1, QStringLiteral("[frmMain.ReferenceTable_Fill]"), where);
        }
    }
    log.LineOut(QStringLiteral(", Records=") + QString::number(d4recCountDo(table.data)));

    {
        SafetyOff safety(db.cb);
        const TAG4INFO tags[] = {{"BYKEY", "KEY", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        // Made after the records are in, so the index is built over the complete table. Without a
        // name of its own it takes the table's name with .cdx, which is the second file removed at
        // the end of Run.
        INDEX4* index = i4create(table.data, nullptr, tags);
        db.CheckError(0, QStringLiteral("creating data table index"));
        if (!index)
            throw ArbouError(-1, QStringLiteral("[frmMain.ReferenceTable_Index]"),
                             QStringLiteral("creating data table index"));
    }
    // A seek uses the selected tag, so lookUp depends on this line.
    d4tagSelect(table.data, d4tag(table.data, "BYKEY"));
    return true;
}

// Finds the code for one upper-case name. The fallback comes back for an empty name, for one too
// long to be a key and for one not in the table, so the caller gets a code in each case.
QString CSetReferenceByName::lookUp(CodeTable& table, const QString& text, const QString& fallback)
{
    if (text.isEmpty() || text.size() > table.keyWidth)
        return fallback;
    // The key at the tag's full width, so that only an equal key is found,
    // never a longer one that begins with the text.
    const QByteArray key = Windows1252::encode(text.leftJustified(table.keyWidth, QLatin1Char(' ')));
    d4top(table.data);
    // Any result but 0 means no equal key, including a seek that stopped at the next higher one.
    if (d4seekN(table.data, key.constData(), short(key.size())) != 0)
        return fallback;
    // Checks the found key as text as well, since the seek compared encoded bytes. Trailing blanks
    // do not count on either side.
    if (trimmedRight(CodeBase::FieldString(table.key)) != trimmedRight(text))
        return fallback;
    return CodeBase::FieldString(table.code);
}

bool CSetReferenceByName::Run(const Options& options)
{
    People = Passed = Changed = 0;
    ToolRun run(m_window, QStringLiteral("Set Reference by Name"));
    if (!run.Require(!options.SurnameFile.isEmpty() && !options.GivenFile.isEmpty(),
                     QStringLiteral("Choose the surname and the given name code files.")))
        return false;
    // Just the first character of the filler is used, and an empty box means an underscore. A
    // blank is accepted as a filler.
    const QChar fill = options.Filler.isEmpty() ? QLatin1Char('_') : options.Filler.at(0);
    CArboFlagFilter& filter = m_window.PersonFlagFilter();
    const bool filtered = !filter.FlagField().isEmpty();
    run.WriteOwnHeading();
    run.AddCount(QStringLiteral("People"), People);
    if (filtered)
        run.AddCount(QStringLiteral("People who passed filter"), Passed);
    run.AddCount(QStringLiteral("Reference fields changed"), Changed);
    run.SetChangeCount(Changed);

    CodeTable surnames;
    CodeTable givens;
    run.AtEnd([&] {
        // A table that load never created is still null and is skipped. Setting the pointer to
        // null afterwards keeps a closed table from being closed again.
        for (CodeTable* table : {&surnames, &givens})
            if (table->data) {
                d4close(table->data);
                table->data = nullptr;
            }
    });
    const bool logOnly = run.LogOnly();
    CArboDB& db = m_window.Project();
    const bool ended = run.Execute([&] {
        CLogFile& log = run.Log();
        log.LineOut(QStringLiteral("Options:"));
        log.LineOut(QStringLiteral("  Filler: ") + fill);
        log.LineOut(QStringLiteral("  Flag Filter: ") +
                    filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
        log.LineOut(QStringLiteral("  Surname file: ") + options.SurnameFile);
        // A file without usable entries ends the run before the person table is opened, so no
        // reference is changed with one code table missing.
        if (!load(run, 0, options.SurnameFile, fill, surnames))
            return;
        log.LineOut(QStringLiteral("  Given name file: ") + options.GivenFile);
        if (!load(run, 1, options.GivenFile, fill, givens))
            return;
        // Rows of filler as wide as a code. A surname SMITH without a code gets S plus ____ cut to
        // a width of 4, so S___; a person with no surname gets ____.
        const QString fillS(surnames.codeWidth, fill);
        const QString fillG(givens.codeWidth, fill);
        log.NewLine();

        db.OpenTable(QStringLiteral("$"), kAlias);
        DATA4* p = db.GetTable(kAlias);
        FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        FIELD4* reference = db.GetField(QStringLiteral("p.Reference"));
        const qsizetype referenceWidth = qsizetype(f4len_v(reference));
        bool cutReported = false;
        CArboDB::SelectTableTag(p, QStringLiteral("REF_ID"));
        // Null without a filter; the walk tests filtered before it touches this field.
        FIELD4* flag = filtered ? db.GetField(QStringLiteral("p.") + filter.FlagField()) : nullptr;
        CArboNameLoader names;
        names.OpenTable(db, false);

        const qint32 records = db.RecordCount(kAlias);
        if (records <= 0)
            return;
        const qint32 dataSet = run.DataSetID();
        run.StartProgress(records);
        // Deleted people of the data set are walked like the others.
        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (dsid && f4long(dsid) != dataSet)
                continue;
            ++People;
            run.CountProgress(People, kProgressInterval);
            const QString stored = trimmedRight(CodeBase::FieldString(reference));
            // People is raised before the filter and Passed after it, so the difference is the
            // number of people the filter left out.
            if (filtered && !filter.TestValue(CodeBase::FieldString(flag).trimmed()))
                continue;
            ++Passed;
            names.LoadPrimaryName(qint32(f4long(perNo)));
            const QString surname = names.Surname().toUpper();
            // The whole surname is the key, blanks inside it included; the given name below is
            // looked up by its first word.
            const QString sCode =
                lookUp(surnames, surname, (surname.left(1) + fillS).left(surnames.codeWidth));
            const QString given = names.Given().toUpper();
            // MARY ANN is looked up as MARY. If that has no code, the fallback takes the M of the
            // full text.
            const QString firstGiven = given.section(QLatin1Char(' '), 0, 0);
            const QString gCode = lookUp(givens, given.isEmpty() ? QString() : firstGiven,
                                         (given.left(1) + fillG).left(givens.codeWidth));
            // Compared as stored: a value ending in blank fill characters is
            // the same value once the field has dropped them, and one wider
            // than the field is the part that fits. A cut is reported once.
            QString value = sCode + gCode;
            if (value.size() > referenceWidth) {
                // With a field of 10 characters and two codes of 6, the 12 characters are cut to
                // 10. If the last two are blanks nothing visible is lost, so no warning is given.
                if (!cutReported && trimmedRight(value).size() > referenceWidth) {
                    log.Warning(QStringLiteral("References longer than the Reference field's ") +
                                QString::number(referenceWidth) +
                                QStringLiteral(" characters are cut to fit; the first is ") + value +
                                QStringLiteral(" for Person ") + m_window.PersonID(qint32(f4long(perNo))));
                    cutReported = true;
                }
                value.truncate(referenceWidth);
            }
            // A reference that is already right is not written and not counted, so running again
            // with the same files changes nobody.
            if (trimmedRight(value) == stored)
                continue;
            // Counted under Log Only too, where the assignment below is left out.
            ++Changed;
            if (!logOnly)
                db.CheckError(CodeBase::AssignField(reference, value), QStringLiteral("setting the reference"));
        }
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
    // Runs after Execute whatever its outcome, so a run that stopped early leaves no tables
    // behind. Removing a file that was never made simply fails without harm.
    for (const int k : {0, 1}) {
        QFile::remove(TablePath(db, k));
        // Taking off the four characters of .dbf leaves the common name, to which the index ending
        // is added.
        QFile::remove(TablePath(db, k).chopped(4) + QStringLiteral(".cdx"));
    }
    Q_UNUSED(ended);
    return true;
}
