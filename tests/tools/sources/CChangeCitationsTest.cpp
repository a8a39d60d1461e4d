/*
 * Runs the citation-changing tool over a small project in both table structures and checks its log
 * lines, its counts and the rows it leaves in the citation table. Each test opens the project text
 * in a FakeWindow, fills an Options value, calls Run and compares the log with the expected lines.
 * The table is read back by a Python library, so the check does not depend on the program's own
 * reader. Prompting goes through a scripted dialog that SetCitDetailFactory hands out. The fixture
 * installs its maker before each test and removes it afterwards, because the maker points into the
 * fixture.
 */
#include "tools/sources/CChangeCitations.h"

#include "tests/tools/sources/CitationToolsFixture.h"
#include "tools/sources/SetCitDetailFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CitationToolsFixture;

namespace
{

// The shared citation project with details on two citations of source 1:
// the birth's "p. 12" and the death's "Page 7 entry".
QString projectWithDetails(bool v8)
{
    QString t = project(v8);
    // The text to match runs to the line end, so it hits just a row that ends with MajSource.
    // QString::replace changes nothing when it finds no match, so another field added to these
    // rows in the shared project would leave the details empty and fail the expected lines below.
    t.replace(QStringLiteral("SType=E | RefRec=1 | MajSource=1\n"),
              QStringLiteral("SType=E | RefRec=1 | MajSource=1 | SubSource=p. 12\n"));
    // The blanks around this detail must be gone by the time it is logged: the tests expect 'Page
    // 7 entry' as the old detail.
    t.replace(QStringLiteral("SType=E | RefRec=3 | MajSource=1\n"),
              QStringLiteral("SType=E | RefRec=3 | MajSource=1 | SubSource=  Page 7 entry \n"));
    return t;
}

// MajSource and the detail of every citation row in table order, read by
// python3-dbf: "1:p. 12" ...
QStringList citationRows(const QString& folder)
{
    // A missing memo arrives as None and becomes an empty text, so a row without detail still
    // prints as "1:". The strip hides outer blanks: a detail logged as " 7 entry, x" reads "7
    // entry, x" here, so blanks can be checked in the log lines alone. The final trim drops the
    // last line end, which would otherwise add an empty item to the list.
    return readWithPythonDbf(folder, QStringLiteral("s=dbf.Table(d+'/Cits.dbf'); s.open()\n"
                                                    "for r in s: print('%d:%s' % (r.majsource, "
                                                    "(r.subsource or '').strip()))"))
        .trimmed()
        .split(QLatin1Char('\n'));
}

// What a user does in the dialog, one step per showing.
struct Answer {
    // Handed back to the tool through Result(). Because an empty text below means "leave it", a
    // script cannot express a box that the user cleared.
    qint16 result;
    QString source; // the new source number typed, or "" to leave it
    QString detail; // the new detail typed, or "" to leave it
};

// A dialog that records each showing and answers from a script.
class ScriptedDialog : public ISetCitDetail
{
  public:
    struct Shown {
        QString oldSource, newSource, oldDetail, newDetail, context;
    };
    // These point into the fixture, not into the dialog. The factory gives the dialog away to the
    // tool, which may destroy it before the test looks at the records, and the answers must carry
    // on in order if more than one dialog is made.
    QList<Answer>* script;
    QList<Shown>* shown;
    std::shared_ptr<CArboCitationLoader>* loader;
    // Two of the numbered boxes matter to these tests: index 0 holds the citation detail and index
    // 8 the source number.
    QString boxesNew[kBoxes], boxesOld[kBoxes], context;
    qint16 result = Stop;

    qint16 Result() const override { return result; }
    QString NewPartValue(int i) const override { return boxesNew[i]; }
    void setNewPartValue(int i, const QString& v) override { boxesNew[i] = v; }
    QString OldPartValue(int i) const override { return boxesOld[i]; }
    void setOldPartValue(int i, const QString& v) override { boxesOld[i] = v; }
    void setCitationLoader(std::shared_ptr<CArboCitationLoader> l) override { *loader = std::move(l); }
    QString Context() const override { return context; }
    void setContext(const QString& text) override { context = text; }
    void ShowModal() override
    {
        // Recorded before the answer is applied, so the entry keeps what the tool proposed and not
        // what the script typed over it.
        shown->append({boxesOld[8], boxesNew[8], boxesOld[0], boxesNew[0], context});
        // A script that has run out answers Stop. A run that prompts more often than planned
        // therefore ends instead of going on, and the number of recorded showings reveals it.
        const Answer a = script->isEmpty() ? Answer{Stop, {}, {}} : script->takeFirst();
        if (!a.source.isEmpty())
            boxesNew[8] = a.source;
        if (!a.detail.isEmpty())
            boxesNew[0] = a.detail;
        result = a.result;
    }
};

class CChangeCitationsTest : public ::testing::TestWithParam<bool>
{
  protected:
    bool v8 = GetParam();
    QList<Answer> script;
    QList<ScriptedDialog::Shown> shown;
    std::shared_ptr<CArboCitationLoader> dialogLoader;

    // The maker reads the fixture's members by address, so a test may fill the script after this
    // has run, as long as it does so before calling Run.
    void SetUp() override
    {
        SetCitDetailFactory::SetMaker([this](QWidget*) {
            auto d = std::make_unique<ScriptedDialog>();
            d->script = &script;
            d->shown = &shown;
            d->loader = &dialogLoader;
            return d;
        });
    }
    // The installed maker captured this fixture, which dies after the test. Left in place, a later
    // dialog request would write through dangling pointers.
    void TearDown() override { SetCitDetailFactory::SetMaker({}); }

    // Turns the MajSource number stored in the table into the number a user types and the log
    // shows. Expected log lines use ref(1) and ref(2), while expected table rows use the plain 1
    // and 2.
    QString ref(int majNum) const { return QString::number(sourceRef(v8, majNum)); }

    CChangeCitations::Options options(CChangeCitations::ExistingDetail existing, const QString& detail) const
    {
        CChangeCitations::Options o;
        o.FromSource = ref(1);
        o.ToSource = ref(2);
        o.CitationDetail = detail;
        o.Existing = existing;
        return o;
    }
};

// Each case gets a newly opened project, so the changes of one mode cannot reach the next. A case
// fixes three results that must agree: the log lines, the changed count and the table rows.
TEST_P(CChangeCitationsTest, EachModeMovesAndSetsTheDetailAsLogged)
{
    using C = CChangeCitations;
    const QString n = ref(2);
    // Context texts of the citations of source 1.
    const QString birth = QStringLiteral("Event: Birth 02 Jan 1850, P1=Tom Hart (#13)");
    const QString marriage = QStringLiteral("Event: Marriage 1849, P1=John Hart (#11), P2=Mary Ames (#12)");
    const QString death = QStringLiteral("Event: Death, P1=John Hart (#11)");
    // Tag type names are cut to ten characters at 4.0d.
    const QString bio = v8 ? QStringLiteral("Biological") : QStringLiteral("Bio");
    const QString father = "Relationship: Father-" + bio + ", Parent=John Hart (#11), Child=Tom Hart (#13)";
    const QString mother = "Relationship: Mother-" + bio + ", Parent=Mary Ames (#12), Child=Tom Hart (#13)";
    const QString name = QStringLiteral("Name: Name-Marr 1849 Mary Hart, Primary=Mary Ames (#12) (#12)");
    // Builds one log line in the column order of the heading, such as: source 1's number, 'p. 12',
    // source 2's number, 'p. 12, new', then the context. The quotes stay even around an empty
    // detail.
    auto line = [&](const QString& oldCD, const QString& newCD, const QString& context) {
        return ref(1) + ", '" + oldCD + "', " + n + ", '" + newCD + "', " + context;
    };
    // The nine rows compared hold the eight citations of source 1 and, in fourth place, one that
    // already cites source 2. That one must come out as "2:" in each case, since the tool may
    // touch just the citations of the source asked for.
    struct Case {
        const char* name;
        C::Options o;
        bool logOnly;
        QStringList lines;
        QString changed;
        QStringList rows; // the first nine rows after the run
    };
    // "PAGE" is found in "Page 7 entry" and deleted, which leaves " 7 entry"; appending then gives
    // " 7 entry, x". The other citations of source 1 do not contain the text, so they are neither
    // moved nor logged.
    C::Options contains = options(C::AppendToExisting, QStringLiteral("x"));
    contains.DetailContains = true;
    contains.FindText = QStringLiteral("PAGE");
    contains.DeleteTarget = true;
    // The capital P in the pattern still matches "p. 12", so patterns ignore case too.
    // DeleteTarget is not set here, so the match stays and the result is "y, p. 12".
    C::Options pattern = options(C::PrependToExisting, QStringLiteral("y"));
    pattern.DetailContains = true;
    pattern.UsePattern = true;
    pattern.FindText = QStringLiteral("P\\. \\d+");
    // In the skip case the eight citations give eight lines, but two of them are warnings, so the
    // changed count is 6. The detail " new " is expected without its blanks.
    const QList<Case> cases = {
        // Details kept with a warning; the empty ones moved and set.
        {"skip",
         options(C::SkipExisting, QStringLiteral(" new ")),
         false,
         {"*Warning* Citation skipped due to existing CD 'p. 12': " + birth, line("", "new", marriage),
          "*Warning* Citation skipped due to existing CD 'Page 7 entry': " + death, line("", "new", father),
          line("", "new", mother), line("", "new", mother), line("", "new", name), line("", "new", "")},
         "6",
         {"1:p. 12", "2:new", "1:Page 7 entry", "2:", "2:new", "2:new", "2:new", "2:new", "2:new"}},
        {"append",
         options(C::AppendToExisting, QStringLiteral("new")),
         false,
         {line("p. 12", "p. 12, new", birth), line("", "new", marriage),
          line("Page 7 entry", "Page 7 entry, new", death), line("", "new", father), line("", "new", mother),
          line("", "new", mother), line("", "new", name), line("", "new", "")},
         "8",
         {"2:p. 12, new", "2:new", "2:Page 7 entry, new", "2:", "2:new", "2:new", "2:new", "2:new", "2:new"}},
        // An empty new detail keeps every detail and still moves.
        {"prepend nothing",
         options(C::PrependToExisting, QString()),
         false,
         {line("p. 12", "p. 12", birth), line("", "", marriage), line("Page 7 entry", "Page 7 entry", death),
          line("", "", father), line("", "", mother), line("", "", mother), line("", "", name),
          line("", "", "")},
         "8",
         {"2:p. 12", "2:", "2:Page 7 entry", "2:", "2:", "2:", "2:", "2:", "2:"}},
        // Case ignored; the target deleted, its blank kept, nothing trimmed.
        {"contains, delete",
         contains,
         false,
         {line("Page 7 entry", " 7 entry, x", death)},
         "1",
         {"1:p. 12", "1:", "2:7 entry, x", "2:", "1:", "1:", "1:", "1:", "1:"}},
        {"pattern, prepend",
         pattern,
         false,
         {line("p. 12", "y, p. 12", birth)},
         "1",
         {"2:y, p. 12", "1:", "1:Page 7 entry", "2:", "1:", "1:", "1:", "1:", "1:"}},
        {"log only",
         options(C::AppendToExisting, QStringLiteral("new")),
         true,
         {line("p. 12", "p. 12, new", birth), line("", "new", marriage),
          line("Page 7 entry", "Page 7 entry, new", death), line("", "new", father), line("", "new", mother),
          line("", "new", mother), line("", "new", name), line("", "new", "")},
         "8",
         {"1:p. 12", "1:", "1:Page 7 entry", "2:", "1:", "1:", "1:", "1:", "1:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow w;
        ASSERT_TRUE(w.open(projectWithDetails(v8)));
        w.logOnly = c.logOnly;
        const Files before = snapshot(w.folder());
        CChangeCitations tool(w);
        ASSERT_TRUE(tool.Run(c.o));
        EXPECT_TRUE(w.errors.empty());
        EXPECT_TRUE(w.questions.asked.isEmpty());
        EXPECT_EQ(walkLines(w, QStringLiteral("Old Source, Old CD, New Source, New CD, Context")), c.lines);
        EXPECT_EQ(countLines(w), (QStringList{"Citations=11", "Citations to source " + ref(1) + "=8",
                                              "Citations changed=" + c.changed}));
        // A log-only run reports the same lines and the same count of 8 as the real append, yet
        // must leave each file identical. A real run may alter just the files whose names start
        // with "cits.", so a stray write to another table fails here.
        if (c.logOnly)
            EXPECT_EQ(snapshot(w.folder()), before);
        else
            for (const QString& file : changedFiles(before, snapshot(w.folder())))
                EXPECT_TRUE(file.toLower().startsWith("cits.")) << file.toStdString();
        EXPECT_EQ(citationRows(w.folder()).mid(0, 9), c.rows);
        EXPECT_EQ(w.Project().OpenTableCount(), 0);
    }
}

// The text to find matches no detail, so the run writes its options and the heading but has
// nothing to change, and the window must not be told of changes. The detail " d " is listed
// trimmed.
TEST_P(CChangeCitationsTest, OptionLinesSayWhatWasAsked)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(projectWithDetails(v8)));
    CChangeCitations::Options o = options(CChangeCitations::PrependToExisting, QStringLiteral(" d "));
    o.DetailContains = true;
    o.FindText = QStringLiteral("nothing matches this");
    ASSERT_TRUE(CChangeCitations(w).Run(o));
    const QStringList lines = w.logLines();
    const qsizetype at = lines.indexOf(QStringLiteral("Options:"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at, 12),
              (QStringList{"Options:", "  Change Source#: " + ref(1), "  To Source#: " + ref(2),
                           "  With Citation Detail: d", "  Prepend to existing citation detail",
                           "  CD Contains: True", "  Use Pattern Matching: False",
                           "  Text to find: nothing matches this", "  Delete target if found: False",
                           "  Prompt: False", "", "Old Source, Old CD, New Source, New CD, Context"}));
    EXPECT_FALSE(w.changesReported);
}

TEST_P(CChangeCitationsTest, PromptSavesEditsSkipsAndStops)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(projectWithDetails(v8)));
    CChangeCitations::Options o = options(CChangeCitations::AppendToExisting, QStringLiteral("new"));
    o.Prompt = true;
    // Birth: saved to source 2 as typed with an edited detail; marriage:
    // skipped; death: sent to a source of no data set of this one (the
    // dialog would not allow it; the run leaves the citation alone);
    // father: stopped.
    script = {{ISetCitDetail::SaveAndNext, ref(2), QStringLiteral("edited")},
              {ISetCitDetail::Skip, {}, {}},
              {ISetCitDetail::SaveAndNext, QStringLiteral("999"), {}},
              {ISetCitDetail::Stop, {}, {}}};
    ASSERT_TRUE(CChangeCitations(w).Run(o));
    // The fourth showing is the one answered with Stop, so the citations after it must never reach
    // the dialog.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].oldSource, ref(1));
    EXPECT_EQ(shown[0].newSource, ref(2));
    EXPECT_EQ(shown[0].oldDetail, "p. 12");
    EXPECT_EQ(shown[0].newDetail, "p. 12, new");
    EXPECT_EQ(shown[0].context, "Event: Birth 02 Jan 1850, P1=Tom Hart (#13)");
    EXPECT_EQ(shown[2].oldDetail, "Page 7 entry");
    EXPECT_NE(dialogLoader, nullptr);
    // A skipped citation leaves no line, which is why four showings produce three lines here, the
    // last of them the stop message.
    EXPECT_EQ(walkLines(w, QStringLiteral("Old Source, Old CD, New Source, New CD, Context")),
              (QStringList{ref(1) + ", 'p. 12', " + ref(2) + ", 'edited', " + shown[0].context,
                           "*Warning* Source #999 not found; citation left unchanged: " + shown[2].context,
                           "Processing stopped by user."}));
    // The walk read five rows: birth, marriage, death, the one already citing source 2, and the
    // father on which it stopped. Four of them cite source 1, so the citation being shown at the
    // stop is counted, while just the birth was saved.
    EXPECT_EQ(countLines(w),
              (QStringList{"Citations=5", "Citations to source " + ref(1) + "=4", "Citations changed=1"}));
    EXPECT_EQ(citationRows(w.folder()).mid(0, 5),
              (QStringList{"2:edited", "1:", "1:Page 7 entry", "2:", "1:"}));
}

TEST_P(CChangeCitationsTest, RefusedRunsWriteNoLogAndErrorsKeepTheCounts)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(projectWithDetails(v8)));
    const Files before = snapshot(w.folder());
    struct Refusal {
        QString from, to, message;
    };
    // Text that is no number is read as 0, hence "Source #0" for "abc". In the third case both
    // numbers are wrong and the message names the first, so the source to change from is checked
    // before the target.
    QList<Refusal> refusals = {{"999", ref(2), "Source #999 not found."},
                               {ref(1), "abc", "Source #0 not found."},
                               {"-4", "999", "Source #-4 not found."}};
    if (v8)
        refusals.append({ref(1), "103", "Source #103 not found."});
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message.toStdString());
        w.questions.asked.clear();
        CChangeCitations::Options o = options(CChangeCitations::SkipExisting, {});
        o.FromSource = r.from;
        o.ToSource = r.to;
        EXPECT_FALSE(CChangeCitations(w).Run(o));
        EXPECT_EQ(w.questions.asked, QStringList{r.message});
        EXPECT_EQ(w.questions.titles.value(0), "Change Citations");
        EXPECT_TRUE(w.logText.isEmpty());
        EXPECT_EQ(w.Project().OpenTableCount(), 0);
    }
    // A detail the code page cannot hold is refused before the log.
    w.questions.asked.clear();
    EXPECT_FALSE(CChangeCitations(w).Run(options(CChangeCitations::SkipExisting, QStringLiteral("\u4e00"))));
    EXPECT_EQ(w.questions.asked.size(), 1);
    EXPECT_TRUE(w.logText.isEmpty());

    // An invalid pattern ends the walk at the first citation of the source:
    // shown, logged, counts written, nothing changed.
    CChangeCitations::Options bad = options(CChangeCitations::AppendToExisting, QStringLiteral("x"));
    bad.DetailContains = true;
    bad.UsePattern = true;
    bad.FindText = QStringLiteral("(");
    CChangeCitations tool(w);
    // Run returns true although the walk failed: false is kept for the refusals above, which
    // happen before the log is begun. The first row is the birth, a citation of source 1, so both
    // counts stand at 1 when the pattern error ends the walk.
    EXPECT_TRUE(tool.Run(bad));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("Invalid Pattern: (")) << w.logText.toStdString();
    EXPECT_EQ(countLines(w),
              (QStringList{"Citations=1", "Citations to source " + ref(1) + "=1", "Citations changed=0"}));
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// The flag chooses the table structure, and the name function makes it readable in test names,
// with v8 for true and v4 for false.
INSTANTIATE_TEST_SUITE_P(Structures, CChangeCitationsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "v8" : "v4"; });

} // namespace
