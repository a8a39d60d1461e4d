/*
 * Drives the citation-changing tool over a small project, once per structure, and checks the log,
 * the returned counters and the stored tables. A test opens the project, sets the rule text in
 * `options`, calls run() and compares. Table rows are read back with a Python dbf reader, so these
 * checks do not lean on the code under test. Prompting runs get a scripted dialog through
 * SetCitDetailFactory; its script lives in the fixture, so a test fills it before the run and
 * reads the showings afterwards.
 */
#include "RuleLines.h"

#include "tests/loaders/LoaderFixture.h"
#include "tests/tools/sources/CitationToolsFixture.h"
#include "tools/rules/CChangeCitationParts.h"
#include "tools/sources/SetCitDetailFactory.h"

#include <gtest/gtest.h>

#include <deque>

using namespace CitationToolsFixture;

namespace
{

// The Set Citation Values dialog as a script: each showing records what it
// was shown and answers with the next result, after `edit` (when set) has
// worked on the new side.
class ScriptedDialog : public ISetCitDetail
{
  public:
    // Both sides as they stood when the dialog came up, copied before `edit` works on them.
    struct Showing {
        QStringList oldValues, newValues;
        QString context;
    };
    // Shared by the dialogs the maker creates: answers leave at the front, one per showing, and
    // showings are appended. It outlives the dialogs, which hold a reference to it.
    struct Script {
        std::deque<qint16> answers;
        std::function<void(ScriptedDialog&)> edit;
        std::vector<Showing> showings;
        bool hasLoader = false;
    };

    explicit ScriptedDialog(Script& script) : m_script(script) {}

    qint16 Result() const override { return m_result; }
    // The index must be from 0 to kBoxes - 1. The tests rely on 0 being the detail, 3 to 7 the
    // sureties and 8 the source number.
    QString NewPartValue(int index) const override { return m_new[index]; }
    void setNewPartValue(int index, const QString& value) override { m_new[index] = value; }
    QString OldPartValue(int index) const override { return m_old[index]; }
    void setOldPartValue(int index, const QString& value) override { m_old[index] = value; }
    void setCitationLoader(std::shared_ptr<CArboCitationLoader> loader) override
    {
        m_script.hasLoader = !!loader;
    }
    QString Context() const override { return m_context; }
    void setContext(const QString& text) override { m_context = text; }
    void ShowModal() override
    {
        // The showing is pushed before `edit` runs, so inside `edit` showings.size() is the number
        // of the current showing, counted from 1.
        Showing shown;
        for (int i = 0; i < kBoxes; ++i) {
            shown.oldValues << m_old[i];
            shown.newValues << m_new[i];
        }
        shown.context = m_context;
        m_script.showings.push_back(shown);
        if (m_script.edit)
            m_script.edit(*this);
        // Stop is the answer once the queue is empty, so a run that shows more dialogs than
        // planned ends instead of reusing an earlier result.
        m_result = Stop;
        if (!m_script.answers.empty()) {
            m_result = m_script.answers.front();
            m_script.answers.pop_front();
        }
    }

  private:
    Script& m_script;
    QString m_old[kBoxes], m_new[kBoxes];
    QString m_context;
    qint16 m_result = Stop;
};

class CChangeCitationPartsTest : public ::testing::TestWithParam<bool>
{
  protected:
    // False picks the older structure, true the current one. GoogleTest sets the parameter before
    // it constructs the fixture, so an initializer may read it.
    bool v8 = GetParam();
    FakeWindow w;
    CChangeCitationParts::Options options;
    ScriptedDialog::Script script;

    void SetUp() override
    {
        // The maker captures this fixture, so TearDown has to clear it; a later dialog would
        // otherwise be built on a destroyed script.
        SetCitDetailFactory::SetMaker([this](QWidget*) { return std::make_unique<ScriptedDialog>(script); });
    }
    void TearDown() override { SetCitDetailFactory::SetMaker({}); }

    // The citation tools' project, with more citations when given.
    void open(const QString& moreCitations = QString()) { ASSERT_TRUE(w.open(project(v8) + moreCitations)); }
    // Rules and log lines name a source by this number, while the rows from the table show its
    // MajSource, such as 1 or 2.
    QString ref(int majNum) const { return QString::number(sourceRef(v8, majNum)); }
    // The older structure holds ten characters of a tag name: "Mother-Biological" becomes
    // "Mother-Bio".
    QString tag(const QString& name) const { return v8 ? name : name.left(10); }

    // Run() is expected to return true even where values are refused; refusals show in the log and
    // in the Errors of the returned tool.
    CChangeCitationParts run()
    {
        CChangeCitationParts tool(w);
        EXPECT_TRUE(tool.Run(options));
        w.renewFactory();
        return tool;
    }
    QStringList between(const QString& from, const QString& to) const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(from) + 1);
        return lines.mid(0, lines.indexOf(to));
    }
    QStringList walkLines() const { return between("Number,Changes", "Finished"); }
    QStringList endLines() const
    {
        QStringList lines = between("Finished", "<none>");
        lines.removeAll(QString());
        return lines;
    }
    // Per citation row (deleted ones too) as python3-dbf reads them:
    // detail|sureties|source|exclude, blanks as ".".
    QStringList citationRows()
    {
        // Rows come in record order and deleted records keep their place, so rows[3] is the fourth
        // citation. "|3....|1|F" means no detail, a P1 surety of 3, four blank sureties, source 1,
        // not excluded. Without trimmed() the last newline would split off an extra empty row.
        return readWithPythonDbf(
                   w.folder(),
                   QStringLiteral(
                       "def c(v): return (v or ' ').strip() or '.'\n"
                       "s=dbf.Table(d+'/Cits.dbf'); s.open()\n"
                       "for r in s: print((r.subsource or '').strip()+'|'+''.join(c(r[k]) for k in "
                       "('snsure','sssure','sdsure','spsure','sfsure'))+'|'+str(int(r.majsource))+'|'+"
                       "('T' if r.exclude else 'F'))\n"))
            .trimmed()
            .split('\n');
    }
    // The summary sureties of events 2 and 3 and links 2 and 3.
    QString tagSureties()
    {
        // Python counts from zero, so 1 and 2 fetch records 2 and 3, and i+1 restores the number
        // for the label. "g3:1...." is event 3 with a P1 surety of 1 and four blanks; a link has
        // just two places, as in "f3:1.".
        return readWithPythonDbf(
                   w.folder(),
                   QStringLiteral("def c(v): return (v or ' ').strip() or '.'\n"
                                  "def t(n): x=dbf.Table(d+'/Cit'+n+'.dbf'); x.open(); return x\n"
                                  "g=t('g'); f=t('f')\n"
                                  "print(' '.join(['g'+str(i+1)+':'+''.join(c(g[i][k]) for k in "
                                  "('ensure','essure','edsure','epsure','efsure')) for i in (1,2)]+"
                                  "['f'+str(i+1)+':'+c(f[i].psure)+c(f[i].fsure) for i in (1,2)]))\n"))
            .trimmed();
    }
};

// The log joins the parts of a rule with no-break spaces (U+00A0). An ordinary space looks the
// same here but compares unequal.
const QString nb(QChar(0x00A0));

// A refused value costs one error and leaves its own field alone: the memo surety 4 is logged and
// refused, while the detail and P1 surety of the same citation are saved. Two citations pass, so
// both Errors and the number changed are 2.
TEST_P(CChangeCitationPartsTest, ChangesAreLoggedRefusedSuretiesKeptAndSummarySuretiesSet)
{
    open();
    options.Rules = ruleText({{"If Source Number", "equal to", quoted(ref(2))},
                              {"Change P1 Surety", "set to", quoted("1")},
                              {"And Change Memo Surety", "set to", quoted("4")},
                              {"And Change Detail", "set to", quoted("[P1Output] / [P1Sort]")}});
    // Taken before the run and altered in two places below, so the comparison also shows that the
    // other rows did not change.
    const QStringList rowsBefore = citationRows();
    const CChangeCitationParts tool = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(
        between("Function=Change Citation Parts", "Rules:"),
        (QStringList{"Options:", "  Match case: Unchecked", "  Prompt before each change: Unchecked", ""}));
    EXPECT_EQ(
        walkLines(),
        (QStringList{
            "1:      Old CD: ", "        New CD: John Hart / Hart, John", "        Old P1 Surety: ",
            "        New P1 Surety: 1", "        Old Memo Surety: ", "        New Memo Surety: 4",
            "ERROR: Invalid Memo Surety value ignored: 4", "        for Event: Death, John Hart (#11)", "",
            "2:      Old CD: ", "        New CD: Mary Ames / Ames, Mary", "        Old P1 Surety: 3",
            "        New P1 Surety: 1", "        Old Memo Surety: ", "        New Memo Surety: 4",
            "ERROR: Invalid Memo Surety value ignored: 4",
            "        for Relationship: " + tag("Mother-Biological") + ", Parent: Mary Ames (#12)", ""}));
    EXPECT_EQ(endLines(), (QStringList{"Citations=11",
                                       "If Source Number" + nb + "equal to" + nb + "\"" + ref(2) + "\" = 2",
                                       "Citations changed=2", "Errors=2"}));
    EXPECT_EQ(tool.Errors, 2);
    EXPECT_TRUE(w.changesReported);

    QStringList rows = rowsBefore;
    rows[3] = "John Hart / Hart, John|1....|2|T";
    rows[11] = "Mary Ames / Ames, Mary|1....|2|F";
    EXPECT_EQ(citationRows(), rows);
    // The death's best surety over both its citations; the link's from its
    // one citation, which lowered it from 3 to 1.
    EXPECT_EQ(tagSureties(), "g2:..... g3:1.... f2:.. f3:1.");
}

// Three citations pass the filter and each brings up the dialog. The first is saved, the second
// skipped and the third stops the run, so three are counted but one is changed and logged.
TEST_P(CChangeCitationPartsTest, PromptSavesTheEditedValuesSkipsAndStops)
{
    open();
    options.Prompt = true;
    options.Rules = ruleText(
        {{"If Source Abbreviation", "equal to", quoted("Deaths")}, {"Change Detail", "set to", quoted("x")}});
    script.answers = {ISetCitDetail::SaveAndNext, ISetCitDetail::Skip, ISetCitDetail::Stop};
    script.edit = [this](ScriptedDialog& dialog) {
        // The typed detail wins over the "x" the rule proposed, and the new source number is saved
        // although no rule touches it: the new side counts as it stands when the dialog closes.
        if (script.showings.size() == 1) {
            dialog.setNewPartValue(0, QStringLiteral("edited"));
            dialog.setNewPartValue(8, ref(2));
        }
    };
    const QStringList rowsBefore = citationRows();
    const CChangeCitationParts tool = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_TRUE(script.hasLoader);
    ASSERT_EQ(script.showings.size(), 3u);
    const ScriptedDialog::Showing& first = script.showings[0];
    EXPECT_EQ(first.context, "Event: Birth 02 Jan 1850, Tom Hart (#13)");
    EXPECT_EQ(first.oldValues, (QStringList{"", "", "", "", "", "", "", "", ref(1)}));
    EXPECT_EQ(first.newValues, (QStringList{"x", "", "", "", "", "", "", "", ref(1)}));
    // The marriage: its sureties on the current side, both principals in the
    // context.
    const ScriptedDialog::Showing& second = script.showings[1];
    EXPECT_EQ(second.oldValues.mid(3), (QStringList{"2", "", "", "", "0", ref(1)}));
    EXPECT_EQ(second.context, "Event: Marriage 1849, John Hart (#11), Mary Ames (#12)");

    EXPECT_EQ(walkLines(), (QStringList{"1:      Old CD: ", "        New CD: edited",
                                        "        Old Source #: " + ref(1), "        New Source #: " + ref(2),
                                        "        for Event: Birth 02 Jan 1850, Tom Hart (#13)", "",
                                        "Processing stopped by user."}));
    EXPECT_EQ(endLines(),
              (QStringList{"Citations=3", "If Source Abbreviation" + nb + "equal to" + nb + "\"Deaths\" = 3",
                           "Citations changed=1", "Errors=0"}));
    EXPECT_EQ(tool.CitationsChanged, 1);
    QStringList rows = rowsBefore;
    rows[0] = "edited|.....|2|F";
    EXPECT_EQ(citationRows(), rows);
}

// The leading number is the count of changed citations plus one, so it is still 1 for the second
// citation after the first was refused. The files stay byte for byte the same, which lets the
// second run start from the same rows.
TEST_P(CChangeCitationPartsTest, ASourceNumberWithoutSourceIsRefused)
{
    open();
    const Files before = snapshot(w.folder());
    // Source 3 belongs to another data set (or, in 4.0d, does not exist).
    options.Rules = ruleText({{"If Source Number", "equal to", quoted(ref(2))},
                              {"Change Source Number", "set to", quoted(ref(3))}});
    const CChangeCitationParts refused = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(
        walkLines(),
        (QStringList{"1:      Old Source #: " + ref(2), "        New Source #: " + ref(3),
                     "ERROR: Invalid Source # value ignored: " + ref(3),
                     "        for Event: Death, John Hart (#11)", "", "1:      Old Source #: " + ref(2),
                     "        New Source #: " + ref(3), "ERROR: Invalid Source # value ignored: " + ref(3),
                     "        for Relationship: " + tag("Mother-Biological") + ", Parent: Mary Ames (#12)",
                     ""}));
    EXPECT_EQ(refused.CitationsChanged, 0);
    EXPECT_EQ(refused.Errors, 2);
    EXPECT_FALSE(w.changesReported);
    EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());

    // A source of the data set is taken.
    options.Rules = ruleText({{"If Source Number", "equal to", quoted(ref(2))},
                              {"Change Source Number", "set to", quoted(ref(1))}});
    const CChangeCitationParts moved = run();
    EXPECT_EQ(moved.CitationsChanged, 2);
    EXPECT_EQ(moved.Errors, 0);
    const QStringList rows = citationRows();
    EXPECT_EQ(rows.value(3), "|.....|1|T");
    EXPECT_EQ(rows.value(11), "|3....|1|F");
}

// Both added citations have the detail Tom Hart but belong to different events. [P1Output] has to
// be worked out for each: it equals the detail for the birth alone. Names left over from the birth
// would let the second citation pass too.
TEST_P(CChangeCitationPartsTest, FiltersReadTheNamesOfTheCitationTheyTest)
{
    // Appended to the project's text, these become the last two citation records, where the end of
    // the test looks for them.
    open(QStringLiteral("SType=E | RefRec=1 | MajSource=2 | SubSource=Tom Hart\n"
                        "SType=E | RefRec=2 | MajSource=2 | SubSource=Tom Hart\n"));
    options.Rules =
        ruleText({{"If Detail", "equal to", quoted("[P1Output]")}, {"Change Excluded", "set excluded", ""}});
    run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(walkLines(), (QStringList{"1:      Old Excluded: N", "        New Excluded: Y",
                                        "        for Event: Birth 02 Jan 1850, Tom Hart (#13)", ""}));
    const QStringList rows = citationRows();
    EXPECT_EQ(rows.mid(rows.size() - 2), (QStringList{"Tom Hart|.....|2|T", "Tom Hart|.....|2|F"}));
}

// The log-only run comes first because both need the same starting values: after a real run the
// old P1 surety would already read 1. The window is told of changes in the log-only run too,
// although no file differs.
TEST_P(CChangeCitationPartsTest, LogOnlyLogsTheSameAndWritesNoByte)
{
    open();
    options.Rules = ruleText({{"If Source Number", "equal to", quoted(ref(2))},
                              {"Change P1 Surety", "set to", quoted("1")},
                              {"And Change Excluded", "set not excluded", ""}});
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    const CChangeCitationParts logged = run();
    EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
    const QStringList logOnlyLines = walkLines();
    EXPECT_TRUE(w.changesReported);

    w.logOnly = false;
    const CChangeCitationParts real = run();
    EXPECT_EQ(walkLines(), logOnlyLines);
    EXPECT_EQ(real.CitationsChanged, logged.CitationsChanged);
    EXPECT_EQ(logged.CitationsChanged, 2);
    EXPECT_EQ(tagSureties(), "g2:..... g3:1.... f2:.. f3:1.");
}

// A value that cannot be stored brings a warning, not an error, and the other fields go on. U+0141
// is missing from Windows-1252, so the detail is left. The current structure still saves the
// reference and counts both citations as changed; the older one can take neither value and counts
// 0.
TEST_P(CChangeCitationPartsTest, ValuesTheProjectCannotHoldAreLoggedAndLeft)
{
    open();
    options.Rules = ruleText({{"If Source Number", "equal to", quoted(ref(2))},
                              {"Change Detail", "set to", quoted(QStringLiteral("\u0141"))},
                              {"And Change Reference", "set to", quoted("R1")}});
    const Files before = snapshot(w.folder());
    const CChangeCitationParts tool = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    const QStringList lines = walkLines();
    ASSERT_GE(lines.size(), 8) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[2].startsWith("*Warning* The character")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("The CD was not changed.")) << lines[2].toStdString();
    if (!v8) {
        // Projects before structure 5 have no reference field.
        EXPECT_EQ(lines[5], "*Warning* This project has no CitRef field. The Reference was not changed.");
        EXPECT_EQ(tool.CitationsChanged, 0);
        EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
        return;
    }
    EXPECT_EQ(lines.mid(3, 2), (QStringList{"        Old Reference: ", "        New Reference: R1"}));
    EXPECT_EQ(tool.CitationsChanged, 2);
    const QStringList refs = XBaseReader::read(w.folder(), "Cit", "s", {"CitRef", "SubSource"});
    EXPECT_EQ(refs.value(3), "0|R1|") << refs.join('\n').toStdString();
    EXPECT_EQ(refs.value(11), "0|R1|") << refs.join('\n').toStdString();
}

// Bool() yields false and true, so each TEST_P above runs once per structure, and the name shows
// which one failed.
INSTANTIATE_TEST_SUITE_P(Versions, CChangeCitationPartsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Current" : "Older"; });

} // namespace
