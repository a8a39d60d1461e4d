/*
 * Counts participant rows by tag type and role and writes the table to the log. Run first gathers
 * the keys defined by the tag types' sentence memos, then walks the participant rows joined to
 * their event and tag type, and adds a key when a row brings an unknown one. Keys gives each key a
 * position, and a separate list of counts is indexed by it, so the two must grow together.
 * RoleKeyList reads the same memos through the same walker but returns the raw role codes as one
 * fixed-width text.
 */
#include "tools/events/CShowRoleUsage.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/Utility.h"
#include "loaders/CArboSentences.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/OptionText.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"

#include <QCheckBox>

#include <functional>

namespace
{
constexpr qint32 kProgressInterval = 100;
// Relations: exact match; a missing record reads as a blank one.
constexpr qint32 kExactMatch = 108;
constexpr qint32 kBlankRecord = 105;
const QString kPrincipal = QStringLiteral("00001");
const QString kWitness = QStringLiteral("00002");
const QString kSource = QStringLiteral("[frmMain.RunShowRoleUsage]");

QString blanks(qint32 count)
{
    return QString(qMax(0, count), QLatin1Char(' '));
}

// Walks the data set's live tag types in name order with the role codes of
// each one's sentence memo; name holds the tag type's name while it is
// visited. The temporary table is closed in any case.
void walkSentenceRoles(CArboDB& db, qint32 dataSet, QString& name,
                       const std::function<void(qint32 number, const QString& code)>& visit)
{
    // A fresh alias keeps this cursor apart from other uses of the same table, such as the "t"
    // that Run opens.
    const QString alias = db.NewAlias();
    try {
        db.OpenTable(QStringLiteral("T"), alias);
        DATA4* t = db.GetTable(alias);
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
        FIELD4* sentence = db.GetField(alias + QStringLiteral(".TSentence"));
        FIELD4* typeName = db.GetField(alias + QStringLiteral(".ETypeName"));
        FIELD4* typeNumber = db.GetField(alias + QStringLiteral(".ETypeNum"));
        db.SelectTag(alias + QStringLiteral(".EvtByNam"));
        int rc = d4top(t);
        for (; rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
            // In a table without a DSID field, the records of the whole table are taken except the
            // deleted ones.
            if (d4deleted(t) || (dsid && f4long(dsid) != dataSet))
                continue;
            // Set before the memo is read. The string belongs to the caller, so after an error it
            // still tells which tag type was being visited.
            name = CodeBase::FieldString(typeName).trimmed();
            const qint32 number = qint32(f4long(typeNumber));
            // A new object for each record, so roles of the previous tag type cannot carry over.
            CArboSentences sentences;
            sentences.LoadSentences(CodeBase::MemoString(sentence), QString(), QString());
            for (const QString& code : sentences.GetRoleNames())
                visit(number, code);
        }
        db.CheckWalkEnd(rc, t);
    } catch (...) {
        // An error from closing is dropped here, so that the rethrow below passes on the error
        // that broke the walk.
        try {
            db.CloseTable(alias);
        } catch (...) {
        }
        throw;
    }
    // Outside the try block: an error from this close reaches the caller and does not lead to a
    // second close.
    db.CloseTable(alias);
}
} // namespace

qint32 CShowRoleUsage::Keys::Add(const QString& key)
{
    const auto found = Positions.constFind(key);
    if (found != Positions.constEnd())
        return found.value();
    // The size before the append is the new position, so the first key gets 0 and Names can be
    // indexed by any position handed out.
    const qint32 position = qint32(Names.size());
    Names << key;
    Positions.insert(key, position);
    return position;
}

CShowRoleUsage::CShowRoleUsage(IMainWindowServices& window) : m_window(window) {}

void CShowRoleUsage::Register()
{
    ToolRegistry::Register(kFrame, &CShowRoleUsage::RunFromPanel);
}

void CShowRoleUsage::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, kSource, QStringLiteral("The Show Role Usage panel is missing."));
    QCheckBox* unused = read(ShowRoleUsagePanel::chkSRUOptions(0));
    QCheckBox* principalWitness = read(ShowRoleUsagePanel::chkSRUOptions(1));
    Options options;
    // Only a fully checked box counts; a partially checked one reads as off.
    options.IncludeUnused = unused->checkState() == Qt::Checked;
    options.IncludePrincipalWitness = principalWitness->checkState() == Qt::Checked;
    options.UnusedLine = OptionText::FormatCheckBoxOption(unused);
    options.PrincipalWitnessLine = OptionText::FormatCheckBoxOption(principalWitness);
    CShowRoleUsage(window).Run(options);
}

CShowRoleUsage::Keys CShowRoleUsage::BuildRoleUsageKeys(IMainWindowServices& window, bool allRoles)
{
    Keys keys;
    // Declared outside the try block because the handler puts it into the message. It is still
    // empty when the error comes before the first tag type, for example on opening the table.
    QString name;
    const CArboTagTypes& types = window.DefaultLanguageTagTypes();
    try {
        walkSentenceRoles(
            window.Project(), window.DataSetID(), name, [&](qint32 number, const QString& code) {
                // The key holds the role's name, so two codes with the same name in one tag type
                // share a key and later a line. Principal and Witness are left out by their code,
                // whatever their name is.
                const QString key = name + QLatin1Char('.') + types.RoleName(number, code);
                if (!keys.Positions.contains(key) && (allRoles || (code != kPrincipal && code != kWitness)))
                    keys.Add(key);
            });
    } catch (const ArbouError& error) {
        throw ArbouError(error.number(), error.source(),
                         QStringLiteral("Error processing ") + name + QStringLiteral(": ") +
                             error.description());
    }
    return keys;
}

QString CShowRoleUsage::RoleKeyList(IMainWindowServices& window, qint32 width, bool allRoles)
{
    // These leading blanks have no "|" after them. With width 12 the first entry starts at offset
    // 12 and the next at 25, as each entry takes 12 characters and its "|". Repeated entries are
    // kept, unlike in BuildRoleUsageKeys.
    QString list = blanks(width);
    QString name;
    walkSentenceRoles(window.Project(), window.DataSetID(), name, [&](qint32, const QString& code) {
        const QString upper = code.toUpper();
        if (allRoles || (upper != kPrincipal && upper != kWitness))
            list += Utility::FixedWidth(name + QLatin1Char('.') + code, qint16(width)) + QLatin1Char('|');
    });
    return list;
}

bool CShowRoleUsage::Run(const Options& options)
{
    RowsCounted = RowsTaken = PrincipalRows = WitnessRows = 0;
    const bool includePW = options.IncludePrincipalWitness;
    Keys keys = BuildRoleUsageKeys(m_window, includePW);
    // One count per key, at the key's position. Keys from the sentences start at 0, which is how
    // roles that no row holds can be reported as unused.
    QList<qint32> counts(keys.Names.size(), 0);
    // Width of the key column: the longest key, even one that is later left out as unused. The
    // walk raises it for longer keys that it meets.
    qint32 width = 0;
    for (const QString& key : std::as_const(keys.Names))
        width = qMax(width, qint32(key.size()));

    const auto checkLine = [](const QString& line, const QString& caption, bool on) {
        return line.isEmpty() ? caption + (on ? QStringLiteral(": Checked") : QStringLiteral(": Unchecked"))
                              : line;
    };
    ToolRun run(m_window, QStringLiteral("Show Role Usage"));
    run.AddOptionLine(QStringLiteral("  ") + checkLine(options.UnusedLine,
                                                       QStringLiteral("Include Unused Roles"),
                                                       options.IncludeUnused));
    run.AddOptionLine(QStringLiteral("  ") + checkLine(options.PrincipalWitnessLine,
                                                       QStringLiteral("Include R=Principal, R=Witness"),
                                                       includePW));
    run.OmitColumnHeader();

    run.Execute([&] {
        CArboDB& db = run.Project();
        const CArboTagTypes& types = m_window.DefaultLanguageTagTypes();
        db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
        DATA4* e = db.GetTable(QStringLiteral("e"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("e.DSID"));
        FIELD4* role = db.GetField(QStringLiteral("e.Role"));
        // Each participant row leads to its event by GNum, and the event to its tag type by EType,
        // so "g" has to be open before "t" is related to it. A row whose event or tag type is
        // missing is not lost: the blank record gives an empty type name, and its key begins with
        // ".".
        db.OpenRelatedTable(QStringLiteral("G"), QStringLiteral("g"), QStringLiteral("ByRecNo=e.GNum"),
                            kExactMatch, kBlankRecord);
        db.OpenRelatedTable(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("EvtByNum=g.EType"),
                            kExactMatch, kBlankRecord);
        FIELD4* typeName = db.GetField(QStringLiteral("t.ETypeName"));
        FIELD4* typeNumber = db.GetField(QStringLiteral("t.ETypeNum"));
        RELATE4* top = db.MakeRelations();
        // The query keeps deleted participant rows out of the walk, so the loop has no test for
        // them. It has to be set before relate4top starts the walk.
        db.CheckError(relate4querySet(top, ".NOT. DELETED()"),
                      QStringLiteral("setting the relation's query"));

        const qint32 records = db.RecordCount(QStringLiteral("e"));
        // Without records only the walk is skipped; the report below is still written, with totals
        // of 0.
        if (records >= 1) {
            run.StartProgress(records);
            int rc = relate4top(top);
            for (; rc == 0; rc = relate4skip(top, 1)) {
                if (!run.IsWalked(e, dsid))
                    continue;
                // Counted before Principal and Witness rows are set aside, so the grand total
                // covers them. Of 10 rows with 4 principals and 3 witnesses, 3 are taken and the
                // grand total is 10.
                ++RowsCounted;
                run.CountProgress(RowsCounted, kProgressInterval);
                const QString code = CodeBase::FieldString(role).trimmed();
                QString label = types.RoleName(qint32(f4long(typeNumber)), code);
                // A code that does not begin with "0", an empty one included, gets a key of its
                // own: a label "Doctor" becomes "?Doctor" and is not added to the known role of
                // that name.
                if (!code.startsWith(QLatin1Char('0')))
                    label.prepend(QLatin1Char('?'));
                // Matches the keys built above without these two roles; letting the rows through
                // would add the keys again.
                if (!includePW) {
                    if (code.compare(kPrincipal, Qt::CaseInsensitive) == 0) {
                        ++PrincipalRows;
                        continue;
                    }
                    if (code.compare(kWitness, Qt::CaseInsensitive) == 0) {
                        ++WitnessRows;
                        continue;
                    }
                }
                ++RowsTaken;
                const QString key = CodeBase::FieldString(typeName).trimmed() + QLatin1Char('.') + label;
                const qint32 position = keys.Add(key);
                // A new key's position equals the old length of counts, so one append is enough.
                // With 12 keys known, the next gets position 12 and counts grows to 13.
                if (position >= counts.size())
                    counts.append(0);
                ++counts[position];
                width = qMax(width, qint32(key.size()));
            }
            db.CheckWalkEnd(rc, e);
            run.FinishProgress();
        }

        CLogFile& log = run.Log();
        // At least 5, the length of the heading "Count". RowsCounted is the largest number that
        // can appear in the column.
        const qint32 countWidth = qMax(Utility::DigitCount(RowsCounted), qint32(5));
        // The 6 blanks match the five-digit number and the space in front of each key line, which
        // keeps the totals in the same columns.
        const auto total = [&](const QString& label, qint32 value) {
            log.LineOut(blanks(6) + Utility::PadRight(label, width) + QLatin1Char(' ') +
                        FileFunctions::RightJustify(QString::number(value), countWidth));
        };
        log.LineOut(blanks(6) + Utility::FixedWidth(QStringLiteral("Event.Role"), qint16(width)) +
                    QStringLiteral(" Count"));
        for (qint32 i = 0; i < keys.Names.size(); ++i) {
            // The number printed below is the key's position, not a line count, so keys skipped
            // here leave gaps in the numbering.
            if (counts.at(i) == 0 && !options.IncludeUnused)
                continue;
            QString key = keys.Names.at(i);
            // Fills the key with dots up to the column width: "Birth.Doctor" has 12 characters and
            // gets 3 dots at width 15.
            key += QString(qMax(0, width - qint32(key.size())), QLatin1Char('.'));
            log.LineOut(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')) + QLatin1Char(' ') + key +
                        QLatin1Char(' ') +
                        FileFunctions::RightJustify(QString::number(counts.at(i)), countWidth));
        }
        total(QStringLiteral("Total"), RowsTaken);
        // With the two roles among the keys, "Total" already covers all rows counted and these
        // lines would add nothing.
        if (!includePW) {
            total(QStringLiteral("*.Principal"), PrincipalRows);
            total(QStringLiteral("*.Witness"), WitnessRows);
            total(QStringLiteral("Grand Total"), RowsCounted);
        }
    });
    return true;
}
