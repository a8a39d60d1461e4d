#include "tools/sources/CExcludeCitationsBySource.h"

#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "loaders/CArboCitationLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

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
    auto* number = qobject_cast<QLineEdit*>(window.OptionControl(QStringLiteral("txtECBSSourceNumber")));
    auto* exclude = qobject_cast<QRadioButton*>(window.OptionControl(QStringLiteral("optECBSIncExc(0)")));
    auto* others = qobject_cast<QCheckBox*>(window.OptionControl(QStringLiteral("chkECSIfOthers")));
    if (!number || !exclude || !others)
        throw ArbouError(-1, QStringLiteral("[frmMain.RunExcludeCitationsBySource]"),
                         QStringLiteral("The Exclude Citations by Source panel is missing."));
    Options options;
    options.SourceNumber = number->text();
    options.Exclude = exclude->isChecked();
    options.IfOthersCited = others->isChecked();
    CExcludeCitationsBySource(window).Run(options);
}

bool CExcludeCitationsBySource::Run(const Options& options)
{
    Citations = CitationsToSource = TagsWithOneCitation = Changed = 0;

    const QString verb = options.Exclude ? QStringLiteral("exclude") : QStringLiteral("include");
    const bool ifOthers = options.Exclude && options.IfOthersCited;
    bool converts = false;
    qint32 n = options.SourceNumber.trimmed().toInt(&converts);
    if (!converts)
        n = 0;

    ToolRun run(m_window, capitalised(verb) + QStringLiteral(" Citation by Source Number"));
    CArboDB& db = m_window.Project();
    auto sources = std::make_shared<CArboCitationLoader>();
    bool found = false;
    try {
        sources->OpenTable(db);
        found = sources->LoadSourceByRefID(n);
    } catch (...) {
        db.CloseAllTables();
        throw;
    }
    if (!found)
        db.CloseAllTables();
    if (!run.RequireOrCancel(found, QStringLiteral("Invalid source number: ") + QString::number(n)))
        return false;
    const qint32 majNum = sources->MajNum;
    const QString abbrev = sources->Abbrev;
    const QString question =
        QStringLiteral("Click [OK] to ") + verb + QStringLiteral(" citations to source number ") +
        QString::number(n) + QStringLiteral(" (\"") + abbrev + QStringLiteral("\")") +
        (ifOthers ? QStringLiteral(" if there are citations to other sources.") : QStringLiteral("."));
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
    run.AddCount(QStringLiteral("Citations ") + verb + QStringLiteral("d"), Changed);
    run.SetChangeCount(Changed);
    run.AtEnd([&sources] { sources.reset(); });

    run.Execute([&] {
        const QString alias = db.NewAlias();
        db.OpenTable(QStringLiteral("S"), alias);
        DATA4* s = db.GetTable(alias);
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
        FIELD4* majSource = db.GetField(alias + QStringLiteral(".MajSource"));
        FIELD4* sType = db.GetField(alias + QStringLiteral(".SType"));
        FIELD4* refRec = db.GetField(alias + QStringLiteral(".RefRec"));
        FIELD4* exclude = db.GetField(alias + QStringLiteral(".Exclude"));
        // Table order: the walk's own writes never move it.
        d4tagSelect(s, nullptr);

        const qint32 records = db.RecordCount(alias);
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        const QString newValue = options.Exclude ? QStringLiteral("T") : QStringLiteral("F");
        for (int rc = d4top(s); rc == 0 && !d4eof(s); rc = d4skip(s, 1)) {
            if (!run.IsWalked(s, dsid))
                continue;
            ++Citations;
            run.CountProgress(Citations, kProgressInterval);
            if (f4long(majSource) != majNum)
                continue;
            ++CitationsToSource;
            const bool excluded = f4true(exclude) != 0;
            if (excluded == options.Exclude)
                continue;
            const QString type = CodeBase::FieldString(sType);
            const qint32 rec = f4long(refRec);
            if (ifOthers) {
                // The citation loader walks S on its own alias: our record
                // stays where it is.
                if (sources->CitedSources(type.trimmed(), rec).Count() < 2) {
                    ++TagsWithOneCitation;
                    continue;
                }
            }
            run.Log().LineOut(type + QStringLiteral(", ") + QString::number(rec));
            ++Changed;
            if (!logOnly)
                CodeBase::AssignField(exclude, newValue);
        }
        run.FinishProgress();
    });
    return true;
}
