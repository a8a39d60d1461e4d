/*
 * Moves the citations of one source to another and merges a new citation detail into them, writing
 * a log line for each change. RunFromPanel turns the panel's controls into Options; Run resolves
 * both source numbers, checks the new detail, records the options and then walks table S inside
 * ToolRun's Execute. The user types and the log shows reference numbers, while the records hold
 * internal ones, so both forms are carried side by side. A record passes the source test, the text
 * filter, the merge of details and the optional dialog before it is written.
 */
#include "tools/sources/CChangeCitations.h"

#include "core/ArbouError.h"
#include "core/FindAndReplace.h"
#include "core/Windows1252.h"
#include "loaders/CArboCitationLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/sources/SetCitDetailFactory.h"
#include "tools/sources/SourcePanels.h"
#include "tools/sources/TagContext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

namespace
{
const QString kTitle = QStringLiteral("Change Citations");
constexpr qint32 kProgressInterval = 10;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A source-number text as a whole number; 0 when it is none.
qint32 wholeNumber(const QString& text)
{
    bool converts = false;
    // Blanks around the digits are allowed, but "12a", an empty text and a number too large for 32
    // bits fail and become 0, which internalNumber then treats as no source.
    const qint32 n = text.trimmed().toInt(&converts);
    return converts ? n : 0;
}

// The internal number of a source reference number of the data set; 0 for
// none.
qint32 internalNumber(const CArboCrossIndex& sources, qint32 refID)
{
    return refID > 0 ? sources.Lookup(refID) : 0;
}

// A control of frame 5 by name, of the kind the panel makes it.
} // namespace

CChangeCitations::CChangeCitations(IMainWindowServices& window) : m_window(window) {}

void CChangeCitations::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunChangeCitations]"),
                           QStringLiteral("The Change Citations panel is missing."));
    auto text = [&read](const ControlName<QLineEdit>& name) { return read(name)->text(); };
    auto checked = [&read](const auto& name) { return read(name)->isChecked(); };
    Options options;
    options.FromSource = text(ChangeCitationsPanel::txtSourceNumber(0));
    options.ToSource = text(ChangeCitationsPanel::txtSourceNumber(1));
    options.CitationDetail = read(ChangeCitationsPanel::txtCitationDetail)->toPlainText();
    options.Existing = checked(ChangeCitationsPanel::optHandleExistingCD(2))   ? PrependToExisting
                       : checked(ChangeCitationsPanel::optHandleExistingCD(1)) ? AppendToExisting
                                                                               : SkipExisting;
    options.DetailContains = checked(ChangeCitationsPanel::chkCCCDContains);
    options.FindText = text(ChangeCitationsPanel::txtCCFind);
    options.UsePattern = checked(ChangeCitationsPanel::chkCCUsePattern);
    options.DeleteTarget = checked(ChangeCitationsPanel::chkCCDeleteTarget);
    options.Prompt = checked(ChangeCitationsPanel::chkCCPrompt);
    CChangeCitations(window).Run(options);
}

bool CChangeCitations::Run(const Options& options)
{
    Citations = CitationsToSource = Changed = 0;
    CArboDB& db = m_window.Project();

    // The sources of the data set by reference number, built for this run.
    CArboCrossIndex sources;
    try {
        // Sources of projects made before reference numbers existed
        // (structure 4) are named by their own numbers.
        if (db.VersionMajor > 4)
            sources.LoadRefIDToMajNum(db);
        else
            sources.LoadMajNumToRefID(db);
    } catch (...) {
        db.CloseAllTables();
        throw;
    }
    db.CloseAllTables();
    const qint32 from = wholeNumber(options.FromSource);
    const qint32 to = wholeNumber(options.ToSource);
    const qint32 fromMaj = internalNumber(sources, from);
    const qint32 toMaj = internalNumber(sources, to);
    // When both are missing only the first is named. A text that is no number shows as 0: "abc"
    // gives "Source #0 not found."
    if (fromMaj == 0 || toMaj == 0) {
        m_window.Questions().ShowMessage(m_window.Owner(),
                                         QStringLiteral("Source #") +
                                             QString::number(fromMaj == 0 ? from : to) +
                                             QStringLiteral(" not found."),
                                         kTitle);
        return false;
    }

    const QString detail = options.CitationDetail.trimmed();
    ToolRun run(m_window, kTitle);
    // The exception is turned into a text because Require takes a condition and a message; an
    // empty text means the detail can be stored. This settles the panel's detail before any record
    // is touched.
    QString unstorable;
    try {
        Windows1252::requireStorable(detail, QStringLiteral("[") + kTitle + QStringLiteral("]"),
                                     QStringLiteral("the citation detail"));
    } catch (const ArbouError& error) {
        unstorable = error.description();
    }
    if (!run.Require(unstorable.isEmpty(), unstorable))
        return false;

    // Stays null without the filter, which is how the walk knows to accept every detail. Case is
    // ignored for plain text and patterns alike.
    std::unique_ptr<FindAndReplace> matcher;
    if (options.DetailContains) {
        matcher = std::make_unique<FindAndReplace>();
        matcher->setPattern(options.FindText);
        matcher->setUseRegExp(options.UsePattern);
        matcher->setMatchCase(false);
    }

    run.AddOption(QStringLiteral("Change Source#"), QString::number(from));
    run.AddOption(QStringLiteral("To Source#"), QString::number(to));
    run.AddOption(QStringLiteral("With Citation Detail"), detail);
    run.AddOptionLine(options.Existing == PrependToExisting
                          ? QStringLiteral("  Prepend to existing citation detail")
                      : options.Existing == AppendToExisting
                          ? QStringLiteral("  Append to existing citation detail")
                          : QStringLiteral("  Skip citations with existing citation detail"));
    run.AddOption(QStringLiteral("CD Contains"), trueFalse(options.DetailContains));
    if (options.DetailContains) {
        run.AddOption(QStringLiteral("Use Pattern Matching"), trueFalse(options.UsePattern));
        run.AddOption(options.UsePattern ? QStringLiteral("Pattern to find") : QStringLiteral("Text to find"),
                      options.FindText);
        run.AddOption(QStringLiteral("Delete target if found"), trueFalse(options.DeleteTarget));
    }
    run.AddOption(QStringLiteral("Prompt"), trueFalse(options.Prompt));
    run.SetColumnHeader(QStringLiteral("Old Source, Old CD, New Source, New CD, Context"));
    run.AddCount(QStringLiteral("Citations"), Citations);
    run.AddCount(QStringLiteral("Citations to source ") + QString::number(from), CitationsToSource);
    run.AddCount(QStringLiteral("Citations changed"), Changed);
    run.SetChangeCount(Changed);

    // Declared outside the walk so that both the walk and the AtEnd function can reach it. It
    // stays null without Prompt, and the walk then changes citations without asking.
    std::unique_ptr<ISetCitDetail> dialog;
    run.AtEnd([&dialog] { dialog.reset(); });

    run.Execute([&] {
        const QString alias = db.NewAlias();
        db.OpenTable(QStringLiteral("S"), alias);
        DATA4* s = db.GetTable(alias);
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
        FIELD4* majSource = db.GetField(alias + QStringLiteral(".MajSource"));
        FIELD4* subSource = db.GetField(alias + QStringLiteral(".SubSource"));
        FIELD4* sType = db.GetField(alias + QStringLiteral(".SType"));
        FIELD4* refRec = db.GetField(alias + QStringLiteral(".RefRec"));
        // Table order: the walk's own writes never move it.
        d4tagSelect(s, nullptr);

        TagContext::OpenSharedLoaders(db);
        if (options.Prompt) {
            auto citations = std::make_shared<CArboCitationLoader>();
            citations->OpenTable(db);
            dialog = SetCitDetailFactory::New(m_window.Owner());
            dialog->setCitationLoader(citations);
        }

        const qint32 records = db.RecordCount(alias);
        run.StartProgress(records);
        if (records <= 0)
            return;
        const bool logOnly = run.LogOnly();
        CLogFile& log = run.Log();
        // rc is kept outside the loop so that CheckWalkEnd can see the code with which d4top or
        // d4skip ended it.
        int rc = d4top(s);
        for (; rc == 0 && !d4eof(s); rc = d4skip(s, 1)) {
            if (!run.IsWalked(s, dsid))
                continue;
            ++Citations;
            // fromMaj is never 0 here, as Run has already returned in that case, so a record whose
            // source number is 0 is not taken for a match.
            if (f4long(majSource) != fromMaj)
                continue;
            ++CitationsToSource;
            // Updated on the 10th, 20th and so on matching citation, but with the record number,
            // because the total given to StartProgress counts records and not matches.
            if (CitationsToSource % kProgressInterval == 0)
                run.SetProgress(qint32(d4recNo(s)));

            const QString oldDetail = CodeBase::MemoString(subSource).trimmed();
            QString newDetail = oldDetail;
            if (matcher) {
                // The filter looks at the stored detail, and a citation it rejects has already
                // been counted in CitationsToSource. Rejecting it here also spares the context
                // lookup below.
                if (!matcher->IsMatch(newDetail))
                    continue;
                if (options.DeleteTarget)
                    newDetail = matcher->ReplaceAll(newDetail, QString());
            }
            const QString context =
                TagContext::GetTagContext(m_window, CodeBase::FieldString(sType), qint32(f4long(refRec)), 0);

            switch (options.Existing) {
            // With "p. 4" stored and "p. 9" given this makes "p. 4, p. 9", and prepending makes
            // "p. 9, p. 4". The comma is added only when both parts have text, and an empty new
            // detail adds nothing.
            case AppendToExisting:
                if (newDetail.isEmpty())
                    newDetail = detail;
                else if (!detail.isEmpty())
                    newDetail = newDetail + QStringLiteral(", ") + detail;
                break;
            case PrependToExisting:
                if (newDetail.isEmpty())
                    newDetail = detail;
                else if (!detail.isEmpty())
                    newDetail = detail + QStringLiteral(", ") + newDetail;
                break;
            case SkipExisting:
                // The test is on oldDetail, so a detail that the deletion above has emptied still
                // counts as existing. The continue goes on to the next record, not just out of the
                // switch.
                if (!oldDetail.isEmpty()) {
                    log.Warning(QStringLiteral("Citation skipped due to existing CD '") + oldDetail +
                                QStringLiteral("': ") + context);
                    continue;
                }
                newDetail = detail;
                break;
            }

            qint32 newRef = to;
            qint32 newMaj = toMaj;
            if (dialog) {
                dialog->setOldPartValue(ISetCitDetail::kSourceBox, QString::number(from));
                dialog->setNewPartValue(ISetCitDetail::kSourceBox, QString::number(to));
                dialog->setOldPartValue(0, oldDetail);
                dialog->setNewPartValue(0, newDetail);
                dialog->setContext(context);
                // The wait cursor is lifted while the user works in the dialog and set again
                // afterwards; the two calls must stay paired because Qt keeps override cursors on
                // a stack.
                QGuiApplication::restoreOverrideCursor();
                dialog->ShowModal();
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
                const qint16 result = dialog->Result();
                // The break below sits outside the switch, so it ends the walk itself. The loop
                // undoes no earlier change, and CheckWalkEnd and FinishProgress still run.
                if (result == ISetCitDetail::Stop) {
                    log.LineOut(QStringLiteral("Processing stopped by user."));
                    break;
                }
                if (result != ISetCitDetail::SaveAndNext)
                    continue;
                newRef = wholeNumber(dialog->NewPartValue(ISetCitDetail::kSourceBox));
                newMaj = internalNumber(sources, newRef);
                newDetail = dialog->NewPartValue(0);
                // The dialog knows sources of every data set; a citation is
                // never moved to a source this data set does not have.
                if (newMaj == 0) {
                    log.Warning(QStringLiteral("Source #") + QString::number(newRef) +
                                QStringLiteral(" not found; citation left unchanged: ") + context);
                    continue;
                }
                // Text typed in the dialog has not been through the earlier check. An error leaves
                // the walk before Changed is raised and before either field is assigned, so this
                // record is not half changed.
                Windows1252::requireStorable(newDetail, QStringLiteral("[") + kTitle + QStringLiteral("]"),
                                             QStringLiteral("the citation detail"));
            }

            // Counted in a log-only run too, so the total then tells what would have been changed.
            ++Changed;
            log.LineOut(QString::number(from) + QStringLiteral(", '") + oldDetail + QStringLiteral("', ") +
                        QString::number(newRef) + QStringLiteral(", '") + newDetail + QStringLiteral("', ") +
                        context);
            // Assigning alters the record buffer; CodeBase writes it out when d4skip moves on.
            if (!logOnly) {
                f4assignLong(majSource, newMaj);
                CodeBase::AssignField(subSource, newDetail);
            }
        }
        db.CheckWalkEnd(rc, s);
        run.FinishProgress();
    });
    // True means the checks were passed and the walk was handed to Execute; it is also returned
    // when the user stopped or nothing matched.
    return true;
}
