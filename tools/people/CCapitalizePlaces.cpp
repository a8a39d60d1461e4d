/*
 * Puts the chosen parts of packed place memos into conventional capitalization. The panel's check
 * boxes become Options, and Run walks table P: each live memo is unpacked into ten parts, the
 * chosen ones go through CapitalizedPart, and a place with at least one different part is packed
 * again and assigned. JoinPlace builds the form for the log and PackPlace the form for the memo,
 * so the two must not be swapped. With Log Only the same walk logs and counts but assigns nothing.
 */
#include "tools/people/CCapitalizePlaces.h"

#include "core/ArbouError.h"
#include "core/Capitalize.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"
#include "tools/people/StorableText.h"

#include <QCheckBox>

namespace
{
constexpr qint32 kProgressInterval = 250;
const QString kDelimiter = QStringLiteral("$!&");
constexpr int kPhone = 7;
constexpr int kLatLong = 8;
constexpr int kTemple = 9;
} // namespace

CCapitalizePlaces::CCapitalizePlaces(IMainWindowServices& window) : m_window(window) {}

void CCapitalizePlaces::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunCapitalizePlaces");
    Options options;
    options.AllUppercaseOnly =
        PanelControl::Find<QCheckBox>(window, CapitalizePlacesPanel::chkAllUpperPlaces, procedure)
            ->isChecked();
    for (int i = 0; i <= 6; ++i)
        options.Parts[i] =
            PanelControl::Find<QCheckBox>(window, CapitalizePlacesPanel::chkPlaceFields(i), procedure)
                ->isChecked();
    options.Parts[kPhone] = options.Parts[kLatLong] = false;
    // The box of the last position of the panel is the temple's.
    options.Parts[kTemple] =
        PanelControl::Find<QCheckBox>(window, CapitalizePlacesPanel::chkPlaceFields(8), procedure)
            ->isChecked();
    CCapitalizePlaces(window).Run(options);
}

// A part counts only when the delimiter closes it: "a$!&b$!&" gives "a", "b" and eight empty
// strings. The list has kParts entries whatever the memo holds, so Run can index it without a size
// check.
QStringList CCapitalizePlaces::UnpackPlace(const QString& packed)
{
    QStringList parts;
    qsizetype start = 0;
    for (int i = 0; i < kParts; ++i) {
        // After the first failed search start stays at -1 and the remaining parts come out empty.
        // The test is needed because indexOf takes a negative start as an offset from the end of
        // the string.
        const qsizetype found = start < 0 ? -1 : packed.indexOf(kDelimiter, start);
        if (found < 0) {
            start = -1;
            parts << QString();
            continue;
        }
        parts << packed.mid(start, found - start);
        start = found + kDelimiter.size();
    }
    return parts;
}

QString CCapitalizePlaces::JoinPlace(const QStringList& parts)
{
    QString joined;
    for (const QString& part : parts)
        joined += part.trimmed() + QLatin1Char('|');
    return joined;
}

// Trims every part, so once a place is rewritten, blanks around parts that were not chosen go too.
// The last part also gets its delimiter, without which UnpackPlace would not find it.
QString CCapitalizePlaces::PackPlace(const QStringList& parts)
{
    QString packed;
    for (const QString& part : parts)
        packed += part.trimmed() + kDelimiter;
    return packed;
}

QString CCapitalizePlaces::CapitalizedPart(const QString& part, bool allUppercaseOnly)
{
    if (part.isEmpty() || (allUppercaseOnly && Capitalize::GetCaseStyle(part) != 1))
        return part;
    // The exception list is asked before the length rule, so a listed spelling of a two-letter
    // part wins over plain upper case.
    const QString listed = Capitalize::FindException(Capitalize::PlaceExceptions, part);
    if (!listed.isEmpty())
        return listed;
    // With no listed spelling, "ny" becomes "NY" here, while "usa" has three characters and goes
    // on to the word rule.
    if (part.size() < 3)
        return part.toUpper();
    return Capitalize::CapitalizePlace(part);
}

bool CCapitalizePlaces::Run(const Options& options)
{
    PlacesRead = PlacesChanged = 0;

    ToolRun run(m_window, QStringLiteral("Capitalize Places"));
    if (!run.Confirm(QStringLiteral("Click OK to update place fields as indicated by the options.")))
        return false;
    run.WriteOwnHeading();
    run.AddCount(QStringLiteral("Places read"), PlacesRead);
    run.AddCount(QStringLiteral("Places changed"), PlacesChanged);
    run.AddCount(QStringLiteral("Exception compares"), Capitalize::ExceptionCompares);
    run.SetChangeCount(PlacesChanged);
    Capitalize::ExceptionCompares = 0;

    const bool logOnly = run.LogOnly();
    return run.Execute([&] {
        run.Log().LineOut(QStringLiteral("Old Place, New Place"));
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("P"), QStringLiteral("P"));
        DATA4* p = db.GetTable(QStringLiteral("P"));
        FIELD4* place = db.GetFieldIfExists(QStringLiteral("P.Place"));
        if (!place)
            throw ArbouError(-1, QStringLiteral("[frmMain.RunCapitalizePlaces]"),
                             QStringLiteral("Capitalize Places works on version-4 places only: this project "
                                            "keeps its place parts in their own tables."));

        const qint32 records = db.RecordCount(QStringLiteral("P"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        // Every live place, whatever its data set.
        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (d4deleted(p))
                continue;
            ++PlacesRead;
            // The record number is reported instead of PlacesRead, because deleted rows are passed
            // over without being counted.
            if (PlacesRead % kProgressInterval == 0)
                run.SetProgress(d4recNoLow(p));
            const QStringList parts = UnpackPlace(CodeBase::MemoString(place));
            QStringList changed = parts;
            bool any = false;
            for (int i = 0; i < kParts; ++i) {
                // Run refuses these two parts itself, so Options filled by a caller other than the
                // panel cannot switch them on.
                if (!options.Parts[i] || i == kPhone || i == kLatLong)
                    continue;
                changed[i] = CapitalizedPart(parts[i], options.AllUppercaseOnly);
                any = any || changed[i] != parts[i];
            }
            // The test compares the parts before PackPlace trims them, so surplus blanks alone
            // never cause a memo to be rewritten.
            if (!any)
                continue;
            const QString line = QStringLiteral("'") + JoinPlace(parts) + QStringLiteral("','") +
                                 JoinPlace(changed) + QStringLiteral("'");
            // Checked before the Log Only test, so a trial run reports and leaves out of
            // PlacesChanged the same places as a real one.
            const QString unstorable = StorableText::FirstUnstorable(changed);
            if (!unstorable.isEmpty()) {
                // The code page cannot hold the new spelling: the place stays.
                run.Log().LineOut(line + QStringLiteral(" not written: ") + unstorable +
                                  QStringLiteral(" cannot be stored"));
                continue;
            }
            if (!logOnly)
                db.CheckError(CodeBase::AssignField(place, PackPlace(changed)),
                              QStringLiteral("writing the place"));
            run.Log().LineOut(line);
            ++PlacesChanged;
        }
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
}
