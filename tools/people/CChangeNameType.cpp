/*
 * Replaces one name tag type by another in the rows of the name table. RunFromPanel turns the
 * panel's choices into Options; Run checks and confirms them, then passes each walked row through
 * the type, primary and flag tests in that order. A row that passes them all is logged, and its
 * alType field is assigned directly. The name loader supplies the log text and the person loader
 * the flag value, so neither takes part in the write.
 */
#include "tools/people/CChangeNameType.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/OptionText.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"
#include "values/CArboStyleFormatter.h"

#include <QComboBox>
#include <QRadioButton>

namespace
{
// Progress moves every this many names of the "from" type.
constexpr qint32 kProgressInterval = 100;
} // namespace

CChangeNameType::CChangeNameType(IMainWindowServices& window) : m_window(window) {}

void CChangeNameType::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunChangeNameType");
    Options options;
    QComboBox* from = PanelControl::Find<QComboBox>(window, ChangeNameTypePanel::cmbCNTags1, procedure);
    QComboBox* to = PanelControl::Find<QComboBox>(window, ChangeNameTypePanel::cmbCNTags2, procedure);
    // Index 0, like the -1 of an empty selection, yields type 0, which Run refuses as not chosen.
    options.FromType = from->currentIndex() > 0 ? from->currentData().toInt() : 0;
    options.FromText = from->currentText();
    options.ToType = to->currentIndex() > 0 ? to->currentData().toInt() : 0;
    options.ToText = to->currentText();
    // Button 0 is the starting assumption: if neither of the other two is checked, Names keeps its
    // default AllNames and the caption logged is that of button 0. The button indexes match the
    // values of the Restriction enumeration.
    QRadioButton* chosen =
        PanelControl::Find<QRadioButton>(window, ChangeNameTypePanel::optNamePrimary(0), procedure);
    if (auto* nonPrimary =
            PanelControl::Find<QRadioButton>(window, ChangeNameTypePanel::optNamePrimary(2), procedure);
        nonPrimary->isChecked()) {
        options.Names = NonPrimaryOnly;
        chosen = nonPrimary;
    } else if (auto* primary = PanelControl::Find<QRadioButton>(
                   window, ChangeNameTypePanel::optNamePrimary(1), procedure);
               primary->isChecked()) {
        options.Names = PrimaryOnly;
        chosen = primary;
    }
    options.NamesText = OptionText::CaptionText(chosen);
    CChangeNameType(window).Run(options);
}

// Clears the counts before any check, so a refused or cancelled run leaves zeros and not the
// figures of the run before. True means that the user confirmed: the result of Execute is not
// passed on.
bool CChangeNameType::Run(const Options& options)
{
    Names = FromTags = SkippedPrimary = SkippedFlag = TagsChanged = 0;

    ToolRun run(m_window, QStringLiteral("Change Name Type"));
    if (!run.Require(options.FromType > 0 && options.ToType > 0,
                     QStringLiteral("Choose the 'from' and the 'to' name types.")))
        return false;
    if (options.FromType == options.ToType) {
        // OK and Cancel, and whatever the answer the run goes no further.
        m_window.Questions().Confirm(m_window.Owner(), QStringLiteral("Choose two different name types."),
                                     QStringLiteral("Error"));
        return false;
    }
    CArboFlagFilter& filter = m_window.PersonFlagFilter();
    // An empty flag field means that no filter is set. The question then leaves out the filter,
    // its skip count is not listed, and the person table is never opened.
    const bool filtered = !filter.FlagField().isEmpty();
    const QString filterText = filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels());
    QString question = QStringLiteral("Click [OK] to change ") + options.FromText +
                       QStringLiteral(" tags (") + options.NamesText + QStringLiteral(") to ") +
                       options.ToText + QStringLiteral(" tags");
    if (filtered)
        question += QStringLiteral(" where principal has ") + filterText;
    if (!run.Confirm(question + QStringLiteral(".")))
        return false;

    run.AddOption(QStringLiteral("From Name Tag"), options.FromText);
    run.AddOption(QStringLiteral("To Name Tag"), options.ToText);
    run.AddOption(QStringLiteral("Names"), options.NamesText);
    run.AddOption(QStringLiteral("Flag Filter"), filterText);
    run.SetColumnHeader(QStringLiteral("ID"));
    run.AddCount(QStringLiteral("Names"), Names);
    run.AddCount(options.FromText + QStringLiteral(" Tags"), FromTags);
    run.AddCount(QStringLiteral("Names skipped due to Primary restriction"), SkippedPrimary);
    if (filtered)
        run.AddCount(QStringLiteral("Names skipped due to Flag filter"), SkippedFlag);
    run.AddCount(QStringLiteral("Tags changed"), TagsChanged);
    run.SetChangeCount(TagsChanged);

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("N"), QStringLiteral("n"));
        DATA4* n = db.GetTable(QStringLiteral("n"));
        // Projects of the older structure keep one data set and no DSID.
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("n.DSID"));
        FIELD4* nPer = db.GetField(QStringLiteral("n.NPer"));
        FIELD4* alType = db.GetField(QStringLiteral("n.alType"));
        FIELD4* primary = db.GetField(QStringLiteral("n.Primary"));
        FIELD4* recNo = db.GetField(QStringLiteral("n.RecNo"));
        // Puts the walk in person order, which is also the order of the log lines.
        db.SelectTag(QStringLiteral("n.BYNPER"));
        CArboPersonLoader person;
        if (filtered) {
            person.setCustomFlagField(filter.FlagField());
            person.OpenTable(db);
        }
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        CArboNameLoader names(formatter);
        names.OpenTable(db, true);

        const qint32 records = db.RecordCount(QStringLiteral("n"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        int rc = d4top(n);
        for (; rc == 0 && !d4eof(n); rc = d4skip(n, 1)) {
            if (!run.IsWalked(n, dsid))
                continue;
            ++Names;
            // Assigned rows no longer match here, since the two types are known to differ, so a
            // row met again after its change would not be changed twice.
            if (f4long(alType) != options.FromType)
                continue;
            // Counted before the restrictions, so after a complete walk FromTags equals
            // SkippedPrimary + SkippedFlag + TagsChanged, for example 10 = 4 + 1 + 5. A name
            // failing both restrictions is counted under the primary one, because that test comes
            // first.
            ++FromTags;
            run.CountProgress(FromTags, kProgressInterval);
            if ((options.Names == PrimaryOnly && !f4true(primary)) ||
                (options.Names == NonPrimaryOnly && f4true(primary))) {
                ++SkippedPrimary;
                continue;
            }
            const qint32 owner = f4long(nPer);
            if (filtered) {
                // A name whose person cannot be loaded is tested as one
                // without a flag value, never with the last person's.
                const QString flag = person.LoadPerson(owner) ? person.CustomFlag : QString();
                if (!filter.TestValue(flag)) {
                    ++SkippedFlag;
                    continue;
                }
            }
            // Loaded for the log line alone, and only after all the tests, so names that are
            // skipped cost no load.
            names.LoadName(f4long(recNo));
            run.Log().LineOut(m_window.PersonID(owner) + QStringLiteral(", ") + names.FormatName(2));
            if (!logOnly)
                db.CheckError(f4assignLong(alType, options.ToType), QStringLiteral("changing the name type"));
            // Also counted with Log Only, where it tells how many tags a real run would change.
            ++TagsChanged;
        }
        db.CheckWalkEnd(rc, n);
        run.FinishProgress();
    });
    // Follows Execute whether or not the walk changed a tag; a Log Only run has written nothing
    // and leaves the index alone.
    if (!logOnly)
        m_window.DeleteNameIndex();
    return true;
}
