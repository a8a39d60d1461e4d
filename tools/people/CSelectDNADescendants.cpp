/*
 * Reads the panel's choices into Options, checks them, then lets the parent-child loader work out
 * the line of descent and logs one row per person on it. With a flag field chosen, and outside a
 * log-only run, it also writes one character into that field of each person's record. The
 * progenitor is entered as an ID, but the line is built and walked by Per_No, so that person is
 * loaded before anything else is decided.
 */
#include "tools/people/CSelectDNADescendants.h"

#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"
#include "values/CArboStyleFormatter.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{
const QString kTitle = QStringLiteral("Select DNA Descendants");
} // namespace

CSelectDNADescendants::CSelectDNADescendants(IMainWindowServices& window) : m_window(window) {}

void CSelectDNADescendants::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunSelectDNADescendants");
    Options options;
    options.Progenitor = window.PositiveNumber(
        PanelControl::Find<QLineEdit>(window, SelectDNADescendantsPanel::txtSDDProgenitor, procedure)
            ->text());
    options.DNAType = PanelControl::Find<QComboBox>(window, SelectDNADescendantsPanel::cmbSDDType, procedure)
                          ->currentText();
    QComboBox* flags =
        PanelControl::Find<QComboBox>(window, SelectDNADescendantsPanel::cmbSDDFlagFields, procedure);
    // A combo box with nothing selected has index -1; that becomes 0, so the run only lists and
    // writes no flag.
    options.FlagIndex = qMax(0, flags->currentIndex());
    options.FlagText = flags->currentText();
    options.FlagValue =
        PanelControl::Find<QLineEdit>(window, SelectDNADescendantsPanel::txtSDDFlagValue, procedure)->text();
    CSelectDNADescendants(window).Run(options);
}

void CSelectDNADescendants::FlagValueChanged(IMainWindowServices& window)
{
    auto* box = PanelReader::Optional(window, SelectDNADescendantsPanel::txtSDDFlagValue);
    if (!box)
        return;
    const QString text = box->text();
    const QString upper = text.toUpper();
    if (text == upper)
        return;
    // Caret and selection must be read before setText, which puts the cursor at the end and drops
    // the selection.
    const int caret = box->cursorPosition();
    const int start = box->selectionStart();
    const int length = box->selectionLength();
    // Should setText bring this method in again, the text already equals its upper-case form and
    // the second call returns at once.
    box->setText(upper);
    if (start >= 0 && length > 0)
        box->setSelection(start, length);
    else
        box->setCursorPosition(caret);
}

bool CSelectDNADescendants::Run(const Options& options)
{
    People = 0;
    const bool flagged = options.FlagIndex > 0;
    ToolRun run(m_window, kTitle);
    if (!run.Require(options.Progenitor > 0 && (!flagged || !options.FlagValue.trimmed().isEmpty()),
                     QStringLiteral("Enter the progenitor's ID number and, for a flag field, the flag value.")))
        return false;
    // FlagIndex counts from 1 because entry 0 of the list is the report choice. With 7 flag names,
    // 7 reads at(6) further down and 8 is refused here, before any table is opened.
    if (flagged && options.FlagIndex > m_window.FlagNames().size())
        throw ArbouError(-1, QStringLiteral("[frmMain.RunSelectDNADescendants]"),
                         QStringLiteral("No flag field ") + options.FlagText + QLatin1Char('.'));
    // Only the first character is stored: a value of YES writes Y. The blank used for a plain
    // listing is never written, because write is false then.
    const QString flagChar = flagged ? options.FlagValue.left(1) : QStringLiteral(" ");
    const bool mtDNA = options.DNAType == QStringLiteral("mtDNA");

    run.AddOption(QStringLiteral("Progenitor ID #"), QString::number(options.Progenitor));
    run.AddOption(QStringLiteral("DNA Type"), options.DNAType);
    run.AddOption(QStringLiteral("Flag to set"), options.FlagText);
    if (flagged)
        run.AddOption(QStringLiteral("Flag value"), options.FlagValue);
    run.SetColumnHeader(QStringLiteral("ID, Name"));
    run.AddCount(flagged ? QStringLiteral("People selected") : QStringLiteral("People listed"), People);
    // A listing only changes nothing, however many it lists.
    const qint32 noChanges = 0;
    // The choice between the two variables is made once, here; a log-only run with a flag still
    // counts in People whoever would be marked.
    run.SetChangeCount(flagged ? People : noChanges);
    return run.Execute([&] {
        CArboDB& db = run.Project();
        CArboParentChildLoader links;
        links.OpenTable(db);
        CArboPersonLoader persons;
        persons.OpenTable(db);
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        CArboNameLoader names(formatter);
        names.OpenTable(db, false);

        if (!persons.LoadPersonByID(options.Progenitor))
            throw ArbouError(-1, kTitle,
                             QStringLiteral("Invalid progenitor ID #") + QString::number(options.Progenitor) +
                                 QLatin1Char('.'));
        // The person table is opened a second time under its own alias for writing, so the loader
        // keeps its own position. Both pointers stay null in a plain listing, and write is true
        // only when they were set.
        DATA4* marks = nullptr;
        FIELD4* flagField = nullptr;
        if (flagged) {
            const QString alias = db.NewAlias();
            db.OpenTable(QStringLiteral("$"), alias);
            marks = db.GetTable(alias);
            flagField = db.GetField(alias + QLatin1Char('.') + m_window.FlagNames().at(options.FlagIndex - 1));
        }
        // The Y line needs a progenitor with Sex M and the mitochondrial line one with F; other
        // values of Sex are refused for both. This runs before the first flag is written.
        if ((!mtDNA && persons.Sex != QStringLiteral("M")) || (mtDNA && persons.Sex != QStringLiteral("F")))
            throw ArbouError(-1, kTitle,
                             QStringLiteral("Gender of progenitor (") + QString::number(options.Progenitor) +
                                 QStringLiteral(") is ") + persons.Sex +
                                 QStringLiteral(" which is not appropriate for DNA descendants type ") +
                                 options.DNAType + QLatin1Char('.'));

        // The whole line is collected first, because the loop reuses persons and overwrites the
        // progenitor's fields.
        const CSetLong line = links.GetDNADescendants(persons.Per_No, mtDNA ? 1 : 0);
        const bool write = flagged && !run.LogOnly();
        for (qint32 i = 0; i < line.Count(); ++i) {
            if (!persons.LoadPerson(line.Item(i)))
                continue;
            QString name;
            if (names.LoadPrimaryName(persons.Per_No))
                name = names.FormatName(0);
            run.Log().LineOut(QString::number(persons.Ref_ID) + QStringLiteral(", ") + name);
            // The loader and marks read the same table, so the loader's record number finds the
            // same person in marks without an index search.
            if (write && CodeBase::GoRecord(marks, persons.CurrentRecNo()) == 0)
                db.CheckError(CodeBase::AssignField(flagField, flagChar), QStringLiteral("setting the flag"));
            ++People;
        }
    });
}
