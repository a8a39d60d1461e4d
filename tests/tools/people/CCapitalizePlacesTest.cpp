/*
 * Runs the tool that corrects the capitals of place fields, which works on version 4 projects and
 * refuses version 8 ones. The rule for a single part is tested directly; whole runs are then
 * judged by their log, their counts and the Place memo read back by a separate Python reader. A
 * place is one memo text of ten parts, each closed by the same separator, so a run must give back
 * all ten in their places even when most are empty. The list of place exceptions is static and is
 * set up once for all tests here.
 */
#include "tools/people/CCapitalizePlaces.h"

#include "core/Capitalize.h"
#include "tests/tools/people/NameToolFixture.h"

namespace
{

// The records cover a place with all ten parts filled, one that needs only its country changed,
// one wholly in upper case with a temple, and a deleted one that must stay as it is.
const char* const kOlder = R"(
version: 4.0d
[p]
Addressee=JOHN DOE | Detail=NEAR ALBANY | City=ALBANY | County=ALBANY CO | State=ny | Country=USA | Postal=AB12 | Phone=555 ABC | LatLong=N42 W73 | Temple=SLAKE
City=Isle of Wight | Country=ENGLAND
City=ISLE OF WIGHT | Temple=LOGAN
City=DOVER | deleted
)";

const char* const kNewer = R"(
version: 8.0
[p]
City=ALBANY
)";

class CCapitalizePlacesTest : public NameToolFixture
{
  protected:
    CCapitalizePlaces::Options options;

    static void SetUpTestSuite()
    {
        // The list is shared by the whole process, so it starts empty here and is emptied again
        // after the last test.
        Capitalize::PlaceExceptions.Clear();
        Capitalize::PlaceExceptions.Add(Capitalize::ExceptionRow(QStringLiteral("USA")),
                                        QStringLiteral("USA"));
    }
    static void TearDownTestSuite() { Capitalize::PlaceExceptions.Clear(); }

    // The Place memo of every record as python3-dbf reads it, deleted ones
    // marked with "*".
    QStringList placesRead() const
    {
        // The table is read by another program, so a mistake shared by the tool's own reading and
        // writing can't hide.
        QProcess reader;
        reader.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import dbf,sys\n"
                            "t=dbf.Table(sys.argv[1]+'/Testp.dbf'); t.open()\n"
                            "for r in t: print(('*' if dbf.is_deleted(r) else '')+(r.place or ''))\n"),
             w.folder()});
        // A reader that fails or takes over 20 seconds marks the test as failed and gives an empty
        // list, so callers need to check the size before they index it.
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromLatin1(reader.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(CCapitalizePlacesTest, PartRulesOnTheExamples)
{
    struct Case {
        const char* in;
        bool upperOnly;
        const char* out;
    };
    // Two-letter text goes to capitals, so ny gives NY unless only upper-case text may change.
    // Small words such as OF and NEAR go to lower case, NEAR even at the start. The three letters
    // of usa become USA through the exception list, which is matched whatever the case.
    const Case cases[] = {
        {"ny", false, "NY"},
        {"ny", true, "ny"},
        {"ISLE OF WIGHT", true, "Isle of Wight"},
        {"NEAR ALBANY", true, "near Albany"},
        {"usa", false, "USA"},
        {"12345", true, "12345"},
        {"Albany", false, "Albany"},
        {"AB", true, "AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCapitalizePlaces::CapitalizedPart(QString::fromLatin1(c.in), c.upperOnly),
                  QString::fromLatin1(c.out))
            << c.in;
}

TEST_F(CCapitalizePlacesTest, OlderPlacesKeepAllTenPartsAndTheTempleBoxActsOnTheTemple)
{
    ASSERT_TRUE(w.open(QString::fromLatin1(kOlder)));
    w.questions.answers = {IUserQuestions::OK};
    const QStringList before = placesRead();
    // Deleted records are in the list too, so all four must be there before the lines below index
    // them.
    ASSERT_EQ(before.size(), 4);
    EXPECT_EQ(before[0],
              "JOHN DOE$!&NEAR ALBANY$!&ALBANY$!&ALBANY CO$!&ny$!&USA$!&AB12$!&555 ABC$!&N42 W73$!&SLAKE$!&");
    options.Parts[7] = options.Parts[8] = true; // never acted on
    // Needed for the state: ny isn't in upper case and would otherwise stay as it is.
    options.AllUppercaseOnly = false;
    ASSERT_TRUE(CCapitalizePlaces(w).Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(w.questions.asked.value(0), "Click OK to update place fields as indicated by the options.");
    EXPECT_EQ(walkLines(QStringLiteral("Old Place, New Place")),
              (QStringList{"'JOHN DOE|NEAR ALBANY|ALBANY|ALBANY CO|ny|USA|AB12|555 ABC|N42 W73|SLAKE|',"
                           "'JOHN DOE|near Albany|Albany|Albany Co|NY|USA|Ab12|555 ABC|N42 W73|Slake|'",
                           "'||Isle of Wight|||ENGLAND|||||','||Isle of Wight|||England|||||'",
                           "'||ISLE OF WIGHT|||||||LOGAN|','||Isle of Wight|||||||Logan|'"}));
    // The deleted record isn't read, so 3 of the 4 records count.
    EXPECT_EQ(countLines().mid(0, 2), (QStringList{"Places read=3", "Places changed=3"}));
    EXPECT_TRUE(w.changesReported);
    // The name index holds no places, so a place run leaves it alone.
    EXPECT_EQ(w.nameIndexDeletions, 0);
    const QStringList after = placesRead();
    EXPECT_EQ(after[0],
              "JOHN DOE$!&near Albany$!&Albany$!&Albany Co$!&NY$!&USA$!&Ab12$!&555 ABC$!&N42 W73$!&Slake$!&");
    // Empty parts keep their separators. If one were lost, England would slide into the place of
    // another part.
    EXPECT_EQ(after[1], "$!&$!&Isle of Wight$!&$!&$!&England$!&$!&$!&$!&$!&");
    EXPECT_EQ(after[2], "$!&$!&Isle of Wight$!&$!&$!&$!&$!&$!&$!&Logan$!&");
    EXPECT_EQ(after[3], before[3]);
}

TEST_F(CCapitalizePlacesTest, LogOnlyWritesTheSameLogAndNothingElse)
{
    ASSERT_TRUE(w.open(QString::fromLatin1(kOlder)));
    // One answer for each of the two runs.
    w.questions.answers = {IUserQuestions::OK, IUserQuestions::OK};
    w.logOnly = true;
    const Files files = snapshot();
    // Log Only goes first, while the places still have something to correct for the second run to
    // log again.
    CCapitalizePlaces(w).Run(options);
    const QStringList logged = walkLines(QStringLiteral("Old Place, New Place"));
    const QStringList counts = countLines();
    // Every live record has at least one part in upper case, so all three are logged even under
    // the default options.
    EXPECT_EQ(logged.size(), 3);
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());

    w.logOnly = false;
    CCapitalizePlaces(w).Run(options);
    EXPECT_EQ(walkLines(QStringLiteral("Old Place, New Place")), logged);
    EXPECT_EQ(countLines(), counts);
}

TEST_F(CCapitalizePlacesTest, NewerProjectEndsAtOnceWithAnError)
{
    ASSERT_TRUE(w.open(QString::fromLatin1(kNewer)));
    // An OK is ready, so the false below can't come from a cancelled question.
    w.questions.answers = {IUserQuestions::OK};
    const Files files = snapshot();
    EXPECT_FALSE(CCapitalizePlaces(w).Run(options));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("*ERROR*")) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains("version-4 places only")) << w.logText.toStdString();
    // The counts are still written after the error and show that no record was read.
    EXPECT_EQ(countLines().mid(0, 2), (QStringList{"Places read=0", "Places changed=0"}));
    EXPECT_FALSE(w.changesReported);
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

} // namespace
