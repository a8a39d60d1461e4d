/*
 * Walks the citation table and writes the Exclude flag on the citations of one source.
 * RunFromPanel copies the panel into Options; Run resolves the typed number, asks for
 * confirmation, registers options and counts, and does the walk inside Execute. One
 * CCitationsOfSource supplies the loader for the first half and the table and fields for the
 * second. Tables are open from Find onwards, so leaving before Execute has to close them.
 */
#include "tools/sources/CExcludeCitationsBySource.h"

#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "loaders/CArboCitationLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/sources/CCitationsOfSource.h"
#include "tools/sources/SourcePanels.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace
{
constexpr qint32 kProgressInterval = 100;

QString capitalised(const QString& verb)
{
    return verb.left(1).toUpper() + verb.mid(1);
}
} // namespace

CExcludeCitationsBySource::CExcludeCitationsBySource(IMainWindowServices& window) : m_window(window) {}

void CExcludeCitationsBySource::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunExcludeCitationsBySource]"),
                           QStringLiteral("The Exclude Citations by Source panel is missing."));
    QLineEdit* number = read(ExcludeCitationsBySourcePanel::txtECBSSourceNumber);
    QRadioButton* exclude = read(ExcludeCitationsBySourcePanel::optECBSIncExc(0));
    QCheckBox* others = read(ExcludeCitationsBySourcePanel::chkECSIfOthers);
    Options options;
    options.SourceNumber = number->text();
    options.Exclude = exclude->isChecked();
    options.IfOthersCited = others->isChecked();
    CExcludeCitationsBySource(window).Run(options);
}

bool CExcludeCitationsBySource::Run(const Options& options)
{
    // Zeroed so that a second Run on the same object does not add to the counts of the first.
    Citations = CitationsToSource = TagsWithOneCitation = Changed = 0;

    const QString verb = options.Exclude ? QStringLiteral("exclude") : QStringLiteral("include");
    // Settled once for the question, the counts and the walk: a ticked box has no effect when
    // including.
    const bool ifOthers = options.Exclude && options.IfOthersCited;

    ToolRun run(m_window, capitalised(verb) + QStringLiteral(" Citation by Source Number"));
    CCitationsOfSource source(options.SourceNumber);
    const qint32 n = source.Number;
    CArboDB& db = m_window.Project();
    // Find has already closed the tables when it returns false, so there is nothing to undo here.
    if (!source.Find(run, db))
        return false;
    // Copied out now because the walk goes on using the same loader for CitedSources.
    const qint32 majNum = source.Loader->MajNum;
    const QString abbrev = source.Loader->Abbrev;
    const QString question =
        QStringLiteral("Click [OK] to ") + verb + QStringLiteral(" citations to source number ") +
        QString::number(n) + QStringLiteral(" (\"") + abbrev + QStringLiteral("\")") +
        (ifOthers ? QStringLiteral(" if there are citations to other sources.") : QStringLiteral("."));
    // After a successful Find the tables are still open, so a cancel must close them.
    if (!run.Confirm(question)) {
        db.CloseAllTables();
        return false;
    }

    run.AddOption(QStringLiteral("Source"), QString::number(n) + QStringLiteral(" ") + abbrev);
    run.AddOption(QStringLiteral("Exclude/Include"), verb);
    if (options.Exclude)
        run.AddOption(QStringLiteral("If Other Sources Cited"),
                      options.IfOthersCited ? QStringLiteral("True") : QStringLiteral("False"));
    run.SetColumnHeader(QStringLiteral("Type, RecNo"));
    run.AddCount(QStringLiteral("Citations"), Citations);
    run.AddCount(QStringLiteral("Citations to source ") + QString::number(n), CitationsToSource);
    if (ifOthers)
        run.AddCount(QStringLiteral("Tags with only 1 citation"), TagsWithOneCitation);
    // Both verbs end in "e", so adding "d" gives "excluded" or "included".
    run.AddCount(QStringLiteral("Citations ") + verb + QStringLiteral("d"), Changed);
    run.SetChangeCount(Changed);
    run.AtEnd([&source] { source.Loader.reset(); });

    run.Execute([&] {
        source.OpenTable(db);
        FIELD4* exclude = db.GetField(source.Alias + QStringLiteral(".Exclude"));

        const qint32 records = db.RecordCount(source.Alias);
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        const QString newValue = options.Exclude ? QStringLiteral("T") : QStringLiteral("F");
        int rc = d4top(source.Table);
        for (; rc == 0 && !d4eof(source.Table); rc = d4skip(source.Table, 1)) {
            // Records refused here are left out of every count, including Citations.
            if (!run.IsWalked(source.Table, source.DSID))
                continue;
            ++Citations;
            run.CountProgress(Citations, kProgressInterval);
            // MajSource is matched against the source's MajNum, not the reference number typed in
            // the panel.
            if (f4long(source.MajSource) != majNum)
                continue;
            ++CitationsToSource;
            const bool excluded = f4true(exclude) != 0;
            // A citation already in the wanted state is passed over before the other-sources test,
            // so it counts neither as changed nor as a tag with one citation.
            if (excluded == options.Exclude)
                continue;
            const QString type = CodeBase::FieldString(source.SType);
            const qint32 rec = f4long(source.RefRec);
            if (ifOthers) {
                // The citation loader walks S on its own alias: our record
                // stays where it is.
                if (source.Loader->CitedSources(type.trimmed(), rec).Count() < 2) {
                    ++TagsWithOneCitation;
                    continue;
                }
            }
            // Logged and counted under Log Only too, so the log shows what a real run would
            // change; just the write below is held back.
            run.Log().LineOut(type + QStringLiteral(", ") + QString::number(rec));
            ++Changed;
            if (!logOnly)
                CodeBase::AssignField(exclude, newValue);
        }
        // The loop ends on any nonzero code as well as at the end of the table, so rc is handed on
        // to tell a finished walk from a failed one.
        db.CheckWalkEnd(rc, source.Table);
        run.FinishProgress();
    });
    return true;
}
