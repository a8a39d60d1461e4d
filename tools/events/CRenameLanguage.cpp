/*
 * Renames a language by replacing its "[L=...]" marker in the sentence memos of three tables.
 * Register ties the panel to RunFromPanel and to NewLanguageChanged, which tidies the new name as
 * it is typed. Run normalizes both names again, refuses unsuitable ones before anything is opened,
 * and then passes the three tables through one loop driven by a small list. With Log Only the same
 * rows are counted and the same warnings logged, but no memo is written and the new name is not
 * registered.
 */
#include "tools/events/CRenameLanguage.h"

#include "core/ArbouError.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"
#include "tools/events/RegisterArboLanguage.h"
#include "tools/events/SentenceTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace
{
const QString kEnglish = QStringLiteral("ENGLISH");
} // namespace

CRenameLanguage::CRenameLanguage(IMainWindowServices& window) : m_window(window) {}

void CRenameLanguage::Register()
{
    ToolRegistry::Register(kFrame, &CRenameLanguage::RunFromPanel);
    PanelHandlers::Register(RenameLanguagePanel::txtRLNewLanguage, &CRenameLanguage::NewLanguageChanged);
}

void CRenameLanguage::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunRenameLanguage]"),
                           QStringLiteral("The Rename Language panel is missing."));
    QComboBox* list = read(RenameLanguagePanel::cmbRLLanguage);
    QLineEdit* name = read(RenameLanguagePanel::txtRLNewLanguage);
    Options options;
    // The first line is "<Choose a language>": no language.
    options.OldLanguage = list->currentIndex() > 0 ? list->currentText() : QString();
    // Taken as typed, because Run trims and upper-cases it itself and does not depend on the
    // change handler.
    options.NewLanguage = name->text();
    // True means the options were accepted, so the lists are refilled after a Log Only run or one
    // that changed nothing as well.
    if (CRenameLanguage(window).Run(options))
        window.FillLanguageCombos();
}

void CRenameLanguage::NewLanguageChanged(IMainWindowServices& window)
{
    auto* name = PanelReader::Optional(window, RenameLanguagePanel::txtRLNewLanguage);
    if (!name)
        return;
    const QString fixed = name->text().trimmed().toUpper();
    // Text already in its final form is not set again, which leaves the caret and any selection
    // alone.
    if (fixed == name->text())
        return;
    // Read before setText, which moves the caret to the end of the new text.
    const int caret = name->cursorPosition();
    // Without the blocker, setText would signal another change and call this handler again from
    // within itself.
    const QSignalBlocker quiet(name);
    name->setText(fixed);
    // Trimming can leave the text shorter than the old caret position: " ab" with the caret at 3
    // becomes "AB", and the caret goes to 2.
    name->setCursorPosition(qMin(caret, int(fixed.size())));
}

bool CRenameLanguage::Run(const Options& options)
{
    TagTypes = TagTypeSentencesChanged = Participants = ParticipantSentencesChanged = Names =
        NameSentencesChanged = Changed = 0;
    // The markers are sought with the upper-cased name and in exact case, so a marker written
    // "[L=French]" is not found.
    const QString oldName = options.OldLanguage.toUpper();
    const QString newName = options.NewLanguage.trimmed().toUpper();

    ToolRun run(m_window, QStringLiteral("Rename Language"));
    if (!run.Require(!oldName.isEmpty() && !newName.isEmpty(),
                     QStringLiteral("Choose a language and enter its new name.")))
        return false;
    QString refusal;
    // Both names are in upper case by now, so "English" is refused too. This test comes first, so
    // ENGLISH given twice gets this message and not the one about equal names.
    if (newName == kEnglish || oldName == kEnglish)
        refusal = QStringLiteral("\"ENGLISH\" may not be used as either the old or new language.");
    else if (oldName == newName)
        refusal = QStringLiteral("Choose two different languages.");
    if (!refusal.isEmpty()) {
        m_window.Questions().ShowMessage(m_window.Owner(), refusal, QStringLiteral("Not permitted"));
        return false;
    }

    run.AddOption(QStringLiteral("Old Language"), oldName);
    run.AddOption(QStringLiteral("New Language"), newName);
    run.OmitColumnHeader();
    run.AddCount(QStringLiteral("Tag types"), TagTypes);
    run.AddCount(QStringLiteral("... Sentences changed"), TagTypeSentencesChanged);
    run.AddCountBreak();
    run.AddCount(QStringLiteral("Event participants"), Participants);
    run.AddCount(QStringLiteral("... Sentences changed"), ParticipantSentencesChanged);
    run.AddCountBreak();
    run.AddCount(QStringLiteral("Names"), Names);
    run.AddCount(QStringLiteral("... Sentences changed"), NameSentencesChanged);
    run.SetChangeCount(Changed);

    // The closing bracket belongs to the search text, so renaming GERMAN does not touch
    // "[L=GERMAN2]".
    const QString sought = QStringLiteral("[L=") + oldName + QStringLiteral("]");
    const QString replacement = QStringLiteral("[L=") + newName + QStringLiteral("]");

    run.Execute([&] {
        CArboDB& db = run.Project();
        const bool logOnly = run.LogOnly();
        struct Walk {
            const char* suffix;
            const char* alias;
            const char* memo;
            qint32 interval;
            qint32* records;
            qint32* changed;
            const char* what;
        };
        // Each entry points at the members that hold its counts, so the shared loop below updates
        // the right pair. The interval is the number of rows between progress steps, passed to
        // CountProgress.
        const Walk walks[] = {
            {"T", "t", "t.TSentence", 1, &TagTypes, &TagTypeSentencesChanged, "tag type"},
            {"E", "e", "e.WSentence", 100, &Participants, &ParticipantSentencesChanged,
             "event participant record"},
            {"N", "n", "n.Sentence", 100, &Names, &NameSentencesChanged, "name record"},
        };
        for (const Walk& walk : walks) {
            const QString alias = QString::fromLatin1(walk.alias);
            db.OpenTable(QString::fromLatin1(walk.suffix), alias);
            DATA4* data = db.GetTable(alias);
            // With no tag selected the walk goes in record order and does not depend on an index.
            d4tagSelect(data, nullptr);
            FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
            FIELD4* memo = db.GetField(QString::fromLatin1(walk.memo));
            // Tag types are named in the log; other rows by record number.
            FIELD4* name = alias == QLatin1String("t") ? db.GetField(QStringLiteral("t.ETypeName")) : nullptr;
            *walk.records = db.RecordCount(alias);
            // An empty table is passed over before any progress starts; the remaining tables are
            // still walked.
            if (*walk.records <= 0)
                continue;
            run.StartProgress(*walk.records);
            qint32 counted = 0;
            int rc = d4top(data);
            for (; rc == 0 && !d4eof(data); rc = d4skip(data, 1)) {
                if (!run.IsWalked(data, dsid))
                    continue;
                ++counted;
                run.CountProgress(counted, walk.interval);
                const QString text = CodeBase::MemoString(memo);
                if (!text.contains(sought))
                    continue;
                // Reached only when the old marker is present, so a memo holding just the new
                // language passes without a warning. Case is ignored here, unlike in the search
                // above: renaming DUTCH to FLEMISH leaves a memo alone that has "[L=DUTCH]" and
                // "[L=Flemish]".
                if (text.contains(replacement, Qt::CaseInsensitive)) {
                    const QString row =
                        name ? CodeBase::FieldString(name).trimmed() : QString::number(d4recNo(data));
                    run.Log().Warning(QStringLiteral("The sentence of ") + QLatin1String(walk.what) +
                                      QLatin1Char(' ') + row + QStringLiteral(" already has ") + newName +
                                      QStringLiteral(" sentences; it was left unchanged."));
                    continue;
                }
                // The replacement is made on a copy and covers every occurrence of the marker, but
                // the memo counts as one change however many it held.
                if (!logOnly)
                    SentenceTools::WriteMemo(db, memo, QString(text).replace(sought, replacement),
                                             QString::fromLatin1(walk.memo) + QStringLiteral(" of record ") +
                                                 QString::number(d4recNo(data)));
                ++*walk.changed;
                // Summed anew at each change, so the run's change count is right at any point of
                // the three walks.
                Changed = TagTypeSentencesChanged + ParticipantSentencesChanged + NameSentencesChanged;
            }
            // Receives the result that ended the loop, so that a failed skip is not taken for the
            // end of the table.
            db.CheckWalkEnd(rc, data);
            run.FinishProgress();
        }
        db.CloseAllTables();
        // Depends only on Log Only, not on Changed: a real run that found no marker still
        // registers the new name.
        if (!logOnly)
            RegisterArboLanguage(m_window, newName);
    });
    return true;
}
