/*
 * Walks the event table together with the person records of both principals and the tag type, and
 * exchanges the principals wherever Per1's Sex is "F" and Per2's is "M". RunFromPanel turns the
 * panel into Options and Run does the rest inside ToolRun's Execute. For each match Run logs the
 * pair in its old order, then applies the sentence filter, then writes the event row and lets
 * SwapCitationSureties treat its citations. Participants and citations stand outside the relations
 * and are reached by seeks on the event's record number, so their tags must be selected before the
 * walk. With Log Only the swaps are counted but nothing is written.
 */
#include "tools/events/CMakeP1Male.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/OptionText.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{
constexpr qint32 kProgressInterval = 250;
// Relations: exact match; a missing record reads as a blank one.
constexpr qint32 kExactMatch = 108;
constexpr qint32 kBlankRecord = 105;
const QString kSource = QStringLiteral("[frmMain.RunMakeP1Male]");

// A surety is compared as one character, and an empty text counts as a blank. A blank sorts below
// every digit and letter, so any such surety beats it when the highest is sought.
QChar firstChar(FIELD4* field)
{
    const QString text = CodeBase::FieldString(field);
    return text.isEmpty() ? QChar(u' ') : text.at(0);
}

// Only a negative result raises; the text in what serves the error message alone.
void assign(FIELD4* field, const QString& text, const QString& what)
{
    const int rc = CodeBase::AssignField(field, text);
    if (rc < 0)
        throw ArbouError(-1, QStringLiteral("CArboDB"),
                         QStringLiteral("Error (") + QString::number(rc) + QStringLiteral(") writing ") +
                             what);
}

// The upper-casing lets "[p1" match as well. The closing bracket is left out of the search on
// purpose of the test: "[P1]" and "[P1G]" both count as naming principal 1.
bool namesPrincipal(const QString& sentence)
{
    const QString upper = sentence.toUpper();
    return upper.contains(QStringLiteral("[P1")) || upper.contains(QStringLiteral("[P2"));
}
} // namespace

CMakeP1Male::CMakeP1Male(IMainWindowServices& window) : m_window(window) {}

void CMakeP1Male::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, kSource, QStringLiteral("The Make P1 Male panel is missing."));
    QComboBox* tags = read(MakeP1MalePanel::cmbMPMTags);
    QCheckBox* filter = read(MakeP1MalePanel::chkVariableUsage);
    Options options;
    options.TagType = tags->currentIndex() > 0 ? tags->currentData().toInt() : 0;
    options.TagText = tags->currentText();
    options.FilterBySentence = filter->checkState() == Qt::Checked;
    options.FilterLine = OptionText::FormatCheckBoxOption(filter);
    CMakeP1Male(window).Run(options);
}

// Needs a numeric tag on the event number to be selected in the participant table; Run selects
// e.BYGNUM for it. The CR LF after each sentence also keeps the end of one and the start of the
// next from joining into a false "[P1".
QString CMakeP1Male::GetParticipantSentences(DATA4* participants, FIELD4* sentence, qint32 eventNumber)
{
    QString sentences;
    // Any non-zero result ends the loop, whether no further row has the number or the seek failed.
    // Run therefore passes the returned text through CheckError.
    for (int rc = d4seekDouble(participants, eventNumber); rc == 0;
         rc = d4seekNextDouble(participants, eventNumber)) {
        if (d4deleted(participants))
            continue;
        const QString text = CodeBase::MemoString(sentence);
        if (!text.isEmpty())
            sentences += text + QStringLiteral("\r\n");
    }
    return sentences;
}

// Works on the rows the selected tag finds for the event number, and collects the highest sureties
// in the same pass. With citations 3/1 and 2/blank (principal 1/principal 2), the rows become 1/3
// and blank/2, highest1 is 1, highest2 is 3 and the result is 2.
qint32 CMakeP1Male::SwapCitationSureties(DATA4* citations, qint32 eventNumber, QChar& highest1,
                                         QChar& highest2)
{
    FIELD4* nSure = d4field(citations, "SNSure");
    FIELD4* sSure = d4field(citations, "SSSure");
    FIELD4* sType = d4field(citations, "SType");
    highest1 = highest2 = QChar(u' ');
    qint32 changed = 0;
    for (int rc = d4seekDouble(citations, eventNumber); rc == 0;
         rc = d4seekNextDouble(citations, eventNumber)) {
        // The seek compares the number alone, so the type must be tested here to keep citations
        // that are not of type "E" out of the swap.
        if (d4deleted(citations) || firstChar(sType) != QLatin1Char('E'))
            continue;
        // Both values are copied before either field is assigned; otherwise the second assignment
        // would read back the first.
        const QChar n = firstChar(nSure);
        const QChar s = firstChar(sSure);
        // The comparison is crosswise because the old principal 2 surety becomes that of principal
        // 1. It precedes the test for a difference, so a citation with equal sureties still counts
        // towards the highest.
        if (s > highest1)
            highest1 = s;
        if (n > highest2)
            highest2 = n;
        if (n != s) {
            assign(nSure, QString(s), QStringLiteral("s.SNSure"));
            assign(sSure, QString(n), QStringLiteral("s.SSSure"));
            ++changed;
        }
    }
    return changed;
}

bool CMakeP1Male::Run(const Options& options)
{
    EventsRead = FemaleMale = Swaps = SwapsSkipped = SuretySwaps = 0;
    const bool everyType = options.TagType <= 0;

    ToolRun run(m_window, QStringLiteral("Make P1 Male"));
    run.AddOption(QStringLiteral("For Event type"), options.TagText);
    run.AddOptionLine(
        QStringLiteral("  ") +
        (options.FilterLine.isEmpty()
             ? QStringLiteral("Filter by sentence: ") +
                   (options.FilterBySentence ? QStringLiteral("Checked") : QStringLiteral("Unchecked"))
             : options.FilterLine));
    run.SetColumnHeader(everyType ? QStringLiteral("Event, P1, P2") : QStringLiteral("P1, P2"));
    const bool logOnly = m_window.IsLogOnly();
    run.AddCount(QStringLiteral("Events read"), EventsRead);
    run.AddCount(QStringLiteral("Events with P1 Female, P2 Male"), FemaleMale);
    run.AddCount(QStringLiteral("Principal swaps"), Swaps);
    run.AddCount(QStringLiteral("Principal swaps skipped"), SwapsSkipped);
    // Surety swaps are found only while writing, so with Log Only this count would stay 0 and is
    // not listed.
    if (!logOnly)
        run.AddCount(QStringLiteral("Surety swaps"), SuretySwaps);
    run.SetChangeCount(Swaps);

    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        FIELD4* type = db.GetField(QStringLiteral("g.EType"));
        FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
        FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
        FIELD4* show1 = db.GetField(QStringLiteral("g.Per1Show"));
        FIELD4* show2 = db.GetField(QStringLiteral("g.Per2Show"));
        FIELD4* recNo = db.GetField(QStringLiteral("g.RecNo"));
        FIELD4* nSure = db.GetField(QStringLiteral("g.ENSure"));
        FIELD4* sSure = db.GetField(QStringLiteral("g.ESSure"));
        const QString perNo = db.PersonTablePerNoIndex;
        // A principal number without a person record yields a blank Sex, which is neither "F" nor
        // "M". An event with one principal thus fails the test below and stays as it is.
        db.OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p1"), perNo + QStringLiteral("=g.Per1"),
                            kExactMatch, kBlankRecord);
        FIELD4* sex1 = db.GetField(QStringLiteral("p1.Sex"));
        db.OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p2"), perNo + QStringLiteral("=g.Per2"),
                            kExactMatch, kBlankRecord);
        FIELD4* sex2 = db.GetField(QStringLiteral("p2.Sex"));
        db.OpenRelatedTable(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("EvtByNum=g.EType"),
                            kExactMatch, kBlankRecord);
        FIELD4* typeName = db.GetField(QStringLiteral("t.ETypeName"));
        FIELD4* typeSentence = db.GetField(QStringLiteral("t.TSentence"));
        RELATE4* top = db.MakeRelations();
        db.OpenTable(QStringLiteral("S"), QStringLiteral("S"));
        DATA4* s = db.GetTable(QStringLiteral("S"));
        // SwapCitationSureties seeks event numbers in whichever tag is selected, so this choice
        // must stand for the whole walk.
        db.SelectTag(QStringLiteral("s.BYREC"));
        db.OpenTable(QStringLiteral("E"), QStringLiteral("E"));
        DATA4* e = db.GetTable(QStringLiteral("E"));
        FIELD4* wSentence = db.GetField(QStringLiteral("e.WSentence"));
        db.SelectTag(QStringLiteral("e.BYGNUM"));

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        if (records < 1)
            return;
        run.StartProgress(records);
        int rc = relate4top(top);
        for (; rc == 0; rc = relate4skip(top, 1)) {
            if (!run.IsWalked(g, dsid))
                continue;
            ++EventsRead;
            run.CountProgress(EventsRead, kProgressInterval);
            // Tested after the count, so "Events read" includes events of other types.
            if (!everyType && qint32(f4long(type)) != options.TagType)
                continue;
            const QString s1 = CodeBase::FieldString(sex1);
            const QString s2 = CodeBase::FieldString(sex2);
            if (s2 != QLatin1String("M") || s1 != QLatin1String("F"))
                continue;
            ++FemaleMale;
            // The numbers are taken before any write, since the log line needs the old order and
            // the exchange needs both old values. Per1 12 (F) and Per2 7 (M) become Per1 7 and
            // Per2 12.
            const qint32 p1 = qint32(f4long(per1));
            const qint32 p2 = qint32(f4long(per2));
            const qint32 eventNumber = qint32(f4long(recNo));
            QString line;
            if (everyType)
                line = CodeBase::FieldString(typeName).trimmed() + QStringLiteral(", ");
            line += m_window.PersonID(p1) + QStringLiteral(" (") + s1 + QStringLiteral("), ") +
                    m_window.PersonID(p2) + QStringLiteral(" (") + s2 + QStringLiteral(")");
            // The line is left open here: " (S)" may still be added to it, and NewLine ends it on
            // both the skipped and the swapped path.
            run.Log().TextOut(line);
            // The tag type's sentence is read only when no participant sentence names a principal,
            // and neither is read with the filter off.
            if (options.FilterBySentence &&
                (namesPrincipal(db.CheckError(GetParticipantSentences(e, wSentence, eventNumber),
                                              QStringLiteral("reading the participants' sentences"))) ||
                 namesPrincipal(CodeBase::MemoString(typeSentence)))) {
                run.Log().NewLine();
                run.Log().LineOut(
                    QStringLiteral(" (The previous swap was skipped because of the sentence definition)"));
                ++SwapsSkipped;
                continue;
            }
            if (!run.LogOnly()) {
                db.CheckError(f4assignLong(per1, p2), QStringLiteral("writing g.Per1"));
                db.CheckError(f4assignLong(per2, p1), QStringLiteral("writing g.Per2"));
                const bool shown1 = f4true(show1) != 0;
                const bool shown2 = f4true(show2) != 0;
                // Equal flags need no write. Unequal ones trade places with their principals: T/F
                // becomes F/T.
                if (shown1 != shown2) {
                    assign(show1, shown2 ? QStringLiteral("T") : QStringLiteral("F"),
                           QStringLiteral("g.Per1Show"));
                    assign(show2, shown1 ? QStringLiteral("T") : QStringLiteral("F"),
                           QStringLiteral("g.Per2Show"));
                }
                QChar highest1, highest2;
                const qint32 changed = SwapCitationSureties(s, eventNumber, highest1, highest2);
                db.CheckError(changed, QStringLiteral("swapping citation sureties"));
                // The event's own sureties follow its citations only when one of those changed.
                // Citations 3/1 and 1/3 are both swapped, yet the highest stay 3 and 3, so an
                // event already holding 3/3 is not written.
                if (changed > 0) {
                    if (highest1 != firstChar(nSure) || highest2 != firstChar(sSure)) {
                        assign(nSure, QString(highest1), QStringLiteral("g.ENSure"));
                        assign(sSure, QString(highest2), QStringLiteral("g.ESSure"));
                    }
                    run.Log().TextOut(QStringLiteral(" (S)"));
                    SuretySwaps += changed;
                }
            }
            // Counted with Log Only too. After a complete walk, Swaps and SwapsSkipped add up to
            // FemaleMale.
            ++Swaps;
            run.Log().NewLine();
        }
        // The loop ends on any non-zero result, so the last one is handed over here to tell the
        // end of the table from a failure.
        db.CheckWalkEnd(rc, g);
        run.FinishProgress();
    });
    return true;
}
