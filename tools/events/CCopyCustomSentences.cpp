/*
 * Walks the participant rows and then the names of the open project and gives their custom
 * sentence memos a block in a second language, taken from the block of a first one. RunFromPanel
 * turns the controls into Options, and Run does the rest under a ToolRun, which supplies the
 * project, the log and the counts. Both walks share the lambda copyRow, which edits a memo in
 * memory and raises the counters; the walks then write the result and log it. With Log Only the
 * same rows are counted and logged, but no memo is written.
 */
#include "tools/events/CCopyCustomSentences.h"

#include "core/ArbouError.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboSentences.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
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

#include <QCheckBox>
#include <QComboBox>

namespace
{
constexpr qint32 kProgressInterval = 100;
const QString kEnglish = QStringLiteral("ENGLISH");

// The result can be null, so callers test it before use.
QComboBox* combo(IMainWindowServices& window, const ControlName<QComboBox>& name)
{
    return PanelReader::Optional(window, name);
}

// Log lines show the number from the cross index, not the one stored in the row. A row without a
// person (0 or less) gives 0 without a lookup.
qint32 referenceID(const CArboCrossIndex& people, qint32 person)
{
    return person > 0 ? people.Lookup(person) : 0;
}

// The list's choice; "" for its first line ("<Choose a language>").
QString chosen(const QComboBox* list)
{
    // An empty list has index -1 and so gives "" too, which Run refuses.
    return list->currentIndex() > 0 ? list->currentText() : QString();
}
} // namespace

CCopyCustomSentences::CCopyCustomSentences(IMainWindowServices& window) : m_window(window) {}

void CCopyCustomSentences::Register()
{
    ToolRegistry::Register(kFrame, &CCopyCustomSentences::RunFromPanel);
    PanelHandlers::Register(CopyCustomSentencesPanel::cmbCCSSrcLang,
                            &CCopyCustomSentences::FromLanguageChosen);
}

void CCopyCustomSentences::RunFromPanel(IMainWindowServices& window)
{
    QComboBox* from = combo(window, CopyCustomSentencesPanel::cmbCCSSrcLang);
    QComboBox* to = combo(window, CopyCustomSentencesPanel::cmbCCSDstLang);
    auto* move = PanelReader::Optional(window, CopyCustomSentencesPanel::chkCCSMove);
    if (!from || !to || !move)
        throw ArbouError(-1, QStringLiteral("[frmMain.RunCopyCustomSentences]"),
                         QStringLiteral("The Copy Custom Sentences panel is missing."));
    Options options;
    options.FromLanguage = chosen(from);
    options.ToLanguage = chosen(to);
    options.Move = move->isChecked();
    CCopyCustomSentences(window).Run(options);
}

void CCopyCustomSentences::FromLanguageChosen(IMainWindowServices& window)
{
    QComboBox* from = combo(window, CopyCustomSentencesPanel::cmbCCSSrcLang);
    auto* move = PanelReader::Optional(window, CopyCustomSentencesPanel::chkCCSMove);
    // Disabling the box leaves its check mark in place, which is why Run tests for ENGLISH again.
    // The comparison is made in upper case, so "English" disables the box as well.
    if (from && move)
        move->setEnabled(from->currentText().toUpper() != kEnglish);
}

bool CCopyCustomSentences::Run(const Options& options)
{
    // Starting from zero keeps a second Run on the same object from adding to the first one's
    // counts. This comes before the refusals, so a refused run leaves zeros behind.
    Events = Counts();
    Names = Counts();
    Changed = 0;
    const QString from = options.FromLanguage;
    const QString to = options.ToLanguage;
    // A box left checked while ENGLISH is chosen is not offered: ignored.
    const bool move = options.Move && from.toUpper() != kEnglish;

    ToolRun run(m_window, QStringLiteral("Copy Custom Sentences"));
    if (!run.Require(!from.isEmpty() && !to.isEmpty(), QStringLiteral("Choose the FROM and TO languages.")))
        return false;
    if (from == to) {
        m_window.Questions().Confirm(m_window.Owner(), QStringLiteral("Choose two different languages."),
                                     QStringLiteral("Error"));
        return false;
    }

    run.AddOption(QStringLiteral("From language"), from);
    run.AddOption(QStringLiteral("To language"), to);
    run.AddOption(QStringLiteral("Move option"), move ? QStringLiteral("True") : QStringLiteral("False"));
    run.SetColumnHeader(QStringLiteral("ID, Tag Name, Sentence"));
    const QString fromLine = QStringLiteral("... and ") + from + QStringLiteral(" sentence");
    const QString toLine = QStringLiteral("... and ") + to + QStringLiteral(" sentence");
    // The counters are registered while they are still zero; the walks below raise these same
    // members.
    run.AddCount(QStringLiteral("Events"), Events.Rows);
    run.AddCount(QStringLiteral("Events with custom sentences"), Events.WithCustom);
    run.AddCount(fromLine, Events.WithFrom);
    run.AddCount(toLine, Events.WithTo);
    run.AddCount(QStringLiteral("Event sentences changed"), Events.Changed);
    run.AddCount(QStringLiteral("Names"), Names.Rows);
    run.AddCount(QStringLiteral("Names with custom sentences"), Names.WithCustom);
    run.AddCount(fromLine, Names.WithFrom);
    run.AddCount(toLine, Names.WithTo);
    run.AddCount(QStringLiteral("Name sentences changed"), Names.Changed);
    run.SetChangeCount(Changed);

    run.Execute([&] {
        CArboDB& db = run.Project();
        const bool logOnly = run.LogOnly();
        CArboTagTypes& tagTypes = m_window.ProjectTagTypes();
        CArboCrossIndex& people = m_window.PersonCrossIndex();

        // One row's memo: the new memo text and the FROM block's first
        // sentence when it is copied or moved; false when it is left as it is.
        auto copyRow = [&](const QString& memo, Counts& counts, QString& memoOut, QString& sentence) {
            // A blank memo is no custom sentence: its row stays in Rows but is left out of
            // WithCustom.
            if (memo.trimmed().isEmpty())
                return false;
            ++counts.WithCustom;
            CArboSentences model;
            model.LoadSentences(memo, QString(), QString());
            const auto* found = model.Languages.Find(from);
            if (!found)
                return false;
            ++counts.WithFrom;
            // Whatever gets past this test is changed, so after a full walk Changed = WithFrom -
            // WithTo. If 5 memos have the FROM block and 2 of them also have a TO block, 3 are
            // changed.
            if (model.HasLanguage(to)) {
                ++counts.WithTo;
                return false;
            }
            CArboSentenceLanguage& source = **found;
            // Roles are numbered from 1, and a block may have none. The logged sentence is then
            // empty, but the row still counts as changed.
            sentence = source.Roles.Count() > 0 ? source.Roles.At(1)->Sentence : QString();
            // Renaming keeps all the roles of the block, while the copy below takes over the first
            // one alone.
            if (move) {
                source.Language = to;
            } else {
                // The new block must exist before Find can return it. `source` refers to the
                // language object behind the list's pointer, not to the list's slot, so it does
                // not depend on where the slot lies once the list has grown.
                model.AddLanguage(to);
                if (source.Roles.Count() > 0)
                    (*model.Languages.Find(to))->AddRole(*source.Roles.At(1));
            }
            memoOut = model.MemoText();
            return true;
        };

        // Participant rows; the event loader serves only the tag names.
        {
            db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
            DATA4* e = db.GetTable(QStringLiteral("e"));
            // With no tag selected the walk follows the record order and depends on no index key.
            d4tagSelect(e, nullptr);
            FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("e.DSID"));
            FIELD4* person = db.GetField(QStringLiteral("e.EPer"));
            FIELD4* memo = db.GetField(QStringLiteral("e.WSentence"));
            FIELD4* event = db.GetField(QStringLiteral("e.GNum"));
            CArboEventLoader events;
            events.OpenTable(db);
            const qint32 records = db.RecordCount(QStringLiteral("e"));
            if (records > 0) {
                run.StartProgress(records);
                int rc = d4top(e);
                // d4skip returns a nonzero code at the end of the file as well as on an error. The
                // loop stops on both, and CheckWalkEnd gets the code afterwards.
                for (; rc == 0 && !d4eof(e); rc = d4skip(e, 1)) {
                    if (!run.IsWalked(e, dsid))
                        continue;
                    ++Events.Rows;
                    run.CountProgress(Events.Rows, kProgressInterval);
                    QString text, sentence;
                    // By now copyRow has raised the counts that apply, even when it returns false.
                    if (!copyRow(CodeBase::MemoString(memo), Events, text, sentence))
                        continue;
                    if (!logOnly)
                        SentenceTools::WriteMemo(db, memo, text,
                                                 QStringLiteral("e.WSentence of record ") +
                                                     QString::number(d4recNo(e)));
                    const qint32 personNo = f4long(person);
                    const qint32 eventNo = f4long(event);
                    // The tag type is read from the event, which the participant row names by
                    // number. If the event is not found, the log line has an empty tag name, but
                    // the sentence is changed all the same.
                    const QString tagName =
                        events.LoadEvent(eventNo) ? tagTypes.TagName(events.EType) : QString();
                    run.Log().LineOut(QString::number(referenceID(people, personNo)) + QStringLiteral(", ") +
                                      tagName + QStringLiteral(", ") + sentence);
                    ++Events.Changed;
                    // Brought up to date row by row, so a run that stops halfway still holds the
                    // total so far.
                    Changed = Events.Changed + Names.Changed;
                }
                db.CheckWalkEnd(rc, e);
                run.FinishProgress();
            }
            // Closes the tables of the participant walk before the name walk opens its own.
            db.CloseAllTables();
        }

        db.OpenTable(QStringLiteral("N"), QStringLiteral("n"));
        DATA4* n = db.GetTable(QStringLiteral("n"));
        d4tagSelect(n, nullptr);
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("n.DSID"));
        FIELD4* person = db.GetField(QStringLiteral("n.NPer"));
        FIELD4* memo = db.GetField(QStringLiteral("n.Sentence"));
        // A name row carries its own tag type, so this walk needs no event loader.
        FIELD4* type = db.GetField(QStringLiteral("n.ALType"));
        const qint32 records = db.RecordCount(QStringLiteral("n"));
        if (records > 0) {
            run.StartProgress(records);
            int rc = d4top(n);
            for (; rc == 0 && !d4eof(n); rc = d4skip(n, 1)) {
                if (!run.IsWalked(n, dsid))
                    continue;
                ++Names.Rows;
                run.CountProgress(Names.Rows, kProgressInterval);
                QString text, sentence;
                if (!copyRow(CodeBase::MemoString(memo), Names, text, sentence))
                    continue;
                if (!logOnly)
                    SentenceTools::WriteMemo(db, memo, text,
                                             QStringLiteral("n.Sentence of record ") +
                                                 QString::number(d4recNo(n)));
                run.Log().LineOut(QString::number(referenceID(people, f4long(person))) +
                                  QStringLiteral(", ") + tagTypes.TagName(f4long(type)) +
                                  QStringLiteral(", ") + sentence);
                ++Names.Changed;
                // The event count is final by now: with 3 event sentences changed, the second
                // changed name makes the total 5.
                Changed = Events.Changed + Names.Changed;
            }
            db.CheckWalkEnd(rc, n);
            run.FinishProgress();
        }
        db.CloseAllTables();
        // Comes after the tables are closed. Log Only is the sole condition, so a real run
        // registers the language even when no memo changed.
        if (!logOnly)
            RegisterArboLanguage(m_window, to);
    });
    // True means that the options were accepted, not that a sentence was changed.
    return true;
}
