/*
 * Tests moving events from one event type to another, from the pairing of roles up to the table
 * files on disk. A project is built from a short text and opened in a FakeWindow, which supplies
 * the answers and settings a run needs and keeps the questions, log and errors it produces.
 * CRoleMap::Build pairs the old type's roles with the new type's, and the run applies that map to
 * participant rows and to role references in memos and sentences. Most checks therefore follow one
 * path: build the project, set the answer, run, then compare the log and the tables. An
 * independent Python reader reads the tables, so an error in the C++ table code can't hide itself.
 */
#include "tools/events/CChangeEventType.h"
#include "tools/events/CRoleMap.h"
#include "tools/events/CWitnessRole.h"

#include "tests/tools/events/ToolTestSupport.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Feast and Party are of the Other group. Feast's "Secret" is hidden; Party
// has Host in capitals, Cook and Host trade IDs, and Guest is hidden there.
// Odd and Odd2 have role IDs with characters that mean something in a
// pattern.
const char* const kProject = R"(
[t]
Admin=99 | ETypeName=Feast | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[RL=00003][L=ENGLISH]Cook[RL=00004][L=ENGLISH]Host[RL=\00005][L=ENGLISH]Secret[RL=00006][L=ENGLISH]Guest[:LABELS]\n[L=ENGLISH][R=Principal][P] feasted
Admin=99 | ETypeName=Party | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[RL=00003][L=ENGLISH]HOST[RL=00004][L=ENGLISH]Cook[RL=\00005][L=ENGLISH]Guest[:LABELS]\n[L=ENGLISH][R=Principal][P] partied
Admin=99 | ETypeName=Bare | TSentence=[L=ENGLISH][R=Principal][P] was there
[$]
Sex=M
Sex=F
Sex=M
Sex=F
Sex=M
Sex=M
[g]
EType=Feast | Per1=1 | EFoot=  Cook [R:00003] met host [RX:00004], not [RXY:00003]
EType=Feast | Per1=2 | Per2=1 | EFoot=no roles here
EType=Party | Per1=3
EType=Feast | Per1=4 | deleted
EType=Birth | Per1=5
EType=Marriage | Per1=1 | Per2=2
EType=Census | Per1=6
EType=Burial | Per1=5
[e]
EPer=1 | GNum=1 | Role=00001
EPer=3 | GNum=1 | Role=00003 | WSentence=  [W] cooked for [R:00004]
EPer=4 | GNum=1 | Role=00006 | WSentence=  plain
EPer=5 | GNum=1 | Role=00005
EPer=6 | GNum=1 | Role=zzz
EPer=2 | GNum=2 | Role=00001
EPer=1 | GNum=2 | Role=00004
EPer=3 | GNum=3 | Role=00001
EPer=4 | GNum=4 | Role=00003
EPer=5 | GNum=5 | Role=00001
EPer=1 | GNum=6 | Role=00001
EPer=2 | GNum=6 | Role=00002
EPer=6 | GNum=7 | Role=00001
EPer=5 | GNum=8 | Role=00001 | Primary=T
)";

// Writes a map as one line, in the map's own order, so that a failed comparison shows the whole
// map. An entry reads old ID/old label>new ID/new label, as in "00003/Cook>00004/Cook", and a
// space separates entries.
QString mapLines(const CRoleMap& map)
{
    QStringList lines;
    for (const CRoleMapItem& item : map.Items())
        lines << item.TagInRole + "/" + item.TagInLabel + ">" + item.TagOutRole + "/" + item.TagOutLabel;
    return lines.join(' ');
}

// Builds a map from bare ID pairs and leaves the labels empty, because the tests of reference
// rewriting look at IDs alone.
CRoleMap mapOf(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CRoleMap map;
    for (const auto& [in, out] : pairs)
        map.Add({QString::fromLatin1(in), QString(), QString::fromLatin1(out), QString()});
    return map;
}

// The first case swaps two IDs: 00003 becomes 00004 and 00004 becomes 00003 in the same text. Two
// replacements made one after the other would turn both references into the same ID, so the
// rewriting has to go over the text once. The second case sends two roles to one ID and leaves
// [RXY:00003] and [R:00033] alone, since neither the prefix nor the ID may match in part.
TEST(CWitnessRoleCodes, RewritesReferencesOnceAndLiterally)
{
    struct Case {
        const char* text;
        CRoleMap map;
        const char* expected;
    } cases[] = {
        {"[R:00003] met [RX:00004]", mapOf({{"00003", "00004"}, {"00004", "00003"}}),
         "[R:00004] met [RX:00003]"},
        {"[R:00003] [R:00006] [RXY:00003] [R:00033]", mapOf({{"00003", "00002"}, {"00006", "00002"}}),
         "[R:00002] [R:00002] [RXY:00003] [R:00033]"},
        {"kept [R:00001] and [R:00004:R]", mapOf({{"00001", "00001"}, {"00003", "00004"}}),
         "kept [R:00001] and [R:00004]"},
        // Role IDs are no patterns: "." is no wildcard, "(" opens no group,
        // "$1" in the new ID is no back reference.
        {"[R:abc] [R:a.c] [R:(x$]", mapOf({{"a.c", "$1"}, {"(x$", "a.c"}}), "[R:abc] [R:$1] [R:a.c]"},
        {"[R:\n:00003]", mapOf({{"00003", "00004"}}), "[R:\n:00003]"},
    };
    // The input text is printed on failure, because the cases share one assertion and the line
    // number alone would not tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(CWitnessRole::RemapRoleCodes(QString::fromLatin1(c.text), c.map),
                  QString::fromLatin1(c.expected))
            << c.text;
}

// The parameter is the project version, so each test of this fixture runs on both table
// structures. SetUp builds a fresh project per test, which lets a test change the data freely.
class CChangeEventTypeTest : public ::testing::TestWithParam<const char*>
{
  protected:
    // Holds both sides of a run: tests set the answers, flag filter and log-only switch here
    // beforehand, and read the questions, log text and change report from it afterwards.
    FakeWindow w;
    qint32 feast = 0, party = 0, bare = 0;

    void SetUp() override
    {
        // kProject begins with a line break, and that break ends the version line. Without it the
        // first section heading would run into the version number.
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Cet\nversion: ") + QLatin1String(GetParam()) +
                           QLatin1String(kProject)));
        feast = tagNumber(w.ProjectTagTypes(), "Feast");
        party = tagNumber(w.ProjectTagTypes(), "Party");
        bare = tagNumber(w.ProjectTagTypes(), "Bare");
        ASSERT_GT(feast, 0);
        ASSERT_GT(party, 0);
    }

    bool v5() const { return GetParam()[0] != '4'; }

    // Event types and memos, then each participant row's role, primary flag
    // and sentence.
    QString readBack()
    {
        // The script prints two lines, events first and participant rows second, and callers split
        // the result at the line break. Records come in table order and deleted ones are included,
        // so a record's place in the line is fixed and the tests can compare by position.
        return readWithPythonDbf(w.folder(),
                                 "import dbf,sys\n"
                                 "g=dbf.Table(sys.argv[1]+'/Cetg.dbf'); g.open()\n"
                                 "print('|'.join('%d:%s' % (r.etype, (r.efoot or '').strip()) for r in g))\n"
                                 "e=dbf.Table(sys.argv[1]+'/Cete.dbf'); e.open()\n"
                                 "print('|'.join('%s%s:%s' % (r.role.strip(), 'T' if r.primary else 'F', "
                                 "(r.wsentence or '')) for r in e))\n");
    }

    // The answer is set again before each run, so a test may call this several times in a row.
    // Each call also uses a new tool object, and only the project carries over from one run to the
    // next.
    bool run(qint32 from, qint32 to)
    {
        w.questions.answers = {IUserQuestions::OK};
        return CChangeEventType(w).Run(options(from, to));
    }

    // The names are taken from the tag type table and trimmed, because they appear word for word
    // in the question, the log and the count lines that the tests compare.
    CChangeEventType::Options options(qint32 from, qint32 to)
    {
        return {from, to, w.ProjectTagTypes().TagName(from).trimmed(),
                w.ProjectTagTypes().TagName(to).trimmed()};
    }
};

// Cook and Host change places because they are paired by name, not by ID: Feast's Cook 00003 finds
// Party's Cook at 00004. Host matches HOST in spite of the capitals, and the label shown is
// Feast's spelling. Guest is hidden in Party and so falls to Witness, while Feast's hidden Secret
// gets no entry at all.
TEST_P(CChangeEventTypeTest, RoleMapPairsVisibleRolesByName)
{
    EXPECT_EQ(mapLines(CRoleMap::Build(w.DefaultLanguageTagTypes(), feast, party)),
              "00001/Principal>00001/Principal 00002/Witness>00002/Witness 00003/Cook>00004/Cook "
              "00004/Host>00003/Host 00006/Guest>00002/Witness");
    // No roles in the old type: an empty map; none in the new: the principal
    // role to "00001", every other role to "00002", shown as the ID itself.
    EXPECT_EQ(CRoleMap::Build(w.DefaultLanguageTagTypes(), bare, party).Count(), 0);
    EXPECT_EQ(mapLines(CRoleMap::Build(w.DefaultLanguageTagTypes(), party, bare)),
              "00001/Principal>00001/00001 00002/Witness>00002/00002 00003/HOST>00002/00002 "
              "00004/Cook>00002/00002");
    EXPECT_TRUE(CRoleMap::Build(w.DefaultLanguageTagTypes(), feast, party).Find("00003"));
}

// Follows one full run from question to disk. Events 1 and 2 are the live Feast events; event 3 is
// a Party already and event 4 is a deleted Feast, so both must come out as they went in.
TEST_P(CChangeEventTypeTest, ChangesTypeRolesAndTexts)
{
    const Files before = snapshot(w.folder());
    ASSERT_TRUE(run(feast, party));
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(w.questions.asked.value(0), "Click [OK] to change all Feast events to Party events.");
    EXPECT_TRUE(w.logText.contains(
        "Options:\r\n  From Event: Feast\r\n  To Event: Party\r\n  Flag Filter: <No Filter>\r\n"
        "  Role map:\r\n    Principal (00001) -> Principal (00001)\r\n"
        "    Witness (00002) -> Witness (00002)\r\n    Cook (00003) -> Cook (00004)\r\n"
        "    Host (00004) -> Host (00003)\r\n    Guest (00006) -> Witness (00002)\r\n"
        "\r\nP1, P2\r\n"))
        << w.logText.toStdString();
    // One line per changed event with its two principals; #0 stands where the event has no second
    // one.
    EXPECT_EQ(walkLines(w, "P1, P2"), (QStringList{"#1, #0", "#2, #1"}));
    // The deleted event is left out of all counts: 8 records give 7 events, and 3 Feast records
    // give 2. The total for the new type is the 1 Party there before plus the 2 changed.
    EXPECT_EQ(countLines(w), (QStringList{"Events=7", "Existing Feast Events=2", "Existing Party Events=1",
                                          "Feast events changed=2", "Party events (total)=3"}));
    EXPECT_TRUE(w.changesReported);
    // Only the event and participant tables may differ afterwards. A change in another file would
    // mean that the run wrote where it had no business to.
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(file.startsWith("Cetg.", Qt::CaseInsensitive) ||
                    file.startsWith("Cete.", Qt::CaseInsensitive))
            << file.toStdString();
    const QString f = QString::number(feast), p = QString::number(party);
    const QStringList lines = readBack().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The fourth entry is the deleted event, which keeps Feast's number. In the first, both
    // references are swapped and [RXY:00003] stays.
    EXPECT_TRUE(lines[0].startsWith(p + ":Cook [R:00004] met host [RX:00003], not [RXY:00003]|" + p +
                                    ":no roles here|" + p + ":|" + f + ":|"))
        << lines[0].toStdString();
    // Principals keep or get "00001", others "00002" where the map has no
    // role (a hidden one, one of another type).
    EXPECT_TRUE(lines[1].startsWith("00001F:|00004F:[W] cooked for [R:00003]|00002F:plain|00002F:|00002F:|"
                                    "00001F:|00003F:|00001F:|00003F:|"))
        << lines[1].toStdString();
}

// The four runs work on the same project and their order counts. The marriage refused by the first
// run is still a Marriage when the last one moves it, and the final check reads the sum of all
// four.
TEST_P(CChangeEventTypeTest, PrimaryFlagsAndTwoPrincipals)
{
    auto& tags = w.ProjectTagTypes();
    const qint32 birth = tagNumber(tags, "Birth"), burial = tagNumber(tags, "Burial"),
                 marriage = tagNumber(tags, "Marriage"), census = tagNumber(tags, "Census");
    // Two principals are not moved into Birth from another group.
    run(marriage, birth);
    // A skipped event still counts as existing, but not as changed. The total for Birth therefore
    // stays at 1, and no change is reported to the window.
    EXPECT_EQ(countLines(w), (QStringList{"Events=7", "Existing Marriage Events=1", "Existing Birth Events=1",
                                          "Marriage events skipped due to having two principals=1",
                                          "Marriage events changed=0", "Birth events (total)=1"}));
    EXPECT_FALSE(w.changesReported);
    // One principal into Burial: person 6 has no primary burial (T).
    run(census, burial);
    EXPECT_EQ(walkLines(w, "P1, P2"), QStringList{"#6, #0"});
    // Birth and Death are one-principal groups: the log shows P1 only; person
    // 5 has a primary burial already (F).
    run(birth, burial);
    EXPECT_TRUE(w.logText.contains("\r\nP1, P2\r\n#5, #0\r\n")) << w.logText.toStdString();
    // Two principals into Burial: no primary flag.
    run(marriage, burial);
    const QStringList lines = readBack().split('\n');
    // Guards the index below: if the script fails and prints too little, the test stops here
    // instead of reading past the end of the list.
    ASSERT_GE(lines.size(), 2);
    // Rows of events 5 to 8: Child, Groom, Bride and Principal have no
    // counterpart in Burial; the principal role stays "00001".
    EXPECT_TRUE(lines[1].endsWith("|00001F:|00001F:|00002F:|00001T:|00001T:")) << lines[1].toStdString();
}

// A log-only run must give the same log as a real one, so the real run goes first and its log is
// kept for comparison.
TEST_P(CChangeEventTypeTest, LogOnlyLogsTheSameAndWritesNoByte)
{
    run(feast, party);
    const QString realLog = w.logText.mid(w.logText.indexOf("Options:"));
    // The real run has already turned the Feast events into Party events. The project is built
    // again so that the second run starts from the same data and finds the same two events.
    ASSERT_TRUE(w.open(QStringLiteral("prefix: Cet\nversion: ") + QLatin1String(GetParam()) +
                       QLatin1String(kProject)));
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    run(feast, party);
    EXPECT_EQ(snapshot(w.folder()), before);
    const QString onlyLog = w.logText.mid(w.logText.indexOf("Options:"));
    // Only the part from "Options:" up to "Finished" is compared, which leaves out the text around
    // it that need not be equal in two runs.
    EXPECT_EQ(onlyLog.left(onlyLog.indexOf("Finished")), realLog.left(realLog.indexOf("Finished")));
    // The count tells what a real run would change, so it says 2 even though no byte was written.
    EXPECT_TRUE(countLines(w).contains("Feast events changed=2"));
}

// Both refusals come before the log is begun, which is why it must still be empty at the end. The
// second call passes type 0 with the list's placeholder text, as when no target has been chosen.
TEST_P(CChangeEventTypeTest, RefusesEqualOrMissingTypes)
{
    CChangeEventType tool(w);
    EXPECT_FALSE(tool.Run(options(feast, feast)));
    EXPECT_EQ(w.questions.asked.value(0), "Choose two different event types.");
    EXPECT_FALSE(tool.Run({feast, 0, "Feast", "<Choose 'to' Event>"}));
    EXPECT_TRUE(w.logText.isEmpty());
}

// The type name is compared without regard to case but the role name with it: "birth" with "Child"
// passes, "Birth" with "child" does not. A type of the project's own, such as Feast, gives false
// even for its Principal role.
TEST_P(CChangeEventTypeTest, StandardPrincipalRoles)
{
    struct {
        const char* type;
        const char* role;
        bool expected;
    } cases[] = {{"Birth", "Child", true},        {"birth", "Child", true},      {"Birth", "child", false},
                 {"Marriage", "Bride", true},     {"Divorce", "Divorce'", true}, {"Burial", "Interred", true},
                 {"Residence", "Resident", true}, {"Feast", "Principal", false}, {"Nothing", "Child", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CChangeEventType::IsStandardPrincipalRole(w.Project(), c.type, c.role), c.expected)
            << c.type;
    // The lookup must not leave a table open behind it, whatever its answer was.
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// Test names may hold only letters, digits and underscores, so the function gives V4 and V8
// instead of the version texts with their dots.
INSTANTIATE_TEST_SUITE_P(Versions, CChangeEventTypeTest, ::testing::Values("4.0d", "8.0"),
                         [](const auto& info) { return info.param[0] == '4' ? "V4" : "V8"; });

} // namespace

namespace
{

// Person 1 passes the filter and person 2 does not. The fourth event has both as principals and is
// skipped, so one passing principal is not enough.
TEST(CChangeEventTypeFlagFilter, OnlyEventsWhosePrincipalsPassChange)
{
    FakeWindow w;
    ASSERT_TRUE(
        w.open("prefix: Cef\nversion: 8.0\nflag: Proved\n[$]\nSex=M | Proved=Y\nSex=F | Proved=N\n[g]\n"
               "EType=Census | Per1=1\nEType=Census | Per1=2\nEType=Census | Per1=0\nEType=Census | Per1=2 | "
               "Per2=1\n"));
    w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    w.logOnly = true;
    w.questions.answers = {IUserQuestions::OK};
    CChangeEventType tool(w);
    tool.Run(
        {tagNumber(w.ProjectTagTypes(), "Census"), tagNumber(w.ProjectTagTypes(), "Note"), "Census", "Note"});
    // The filter is part of the question, so the user sees the restriction before agreeing to the
    // change.
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to change all Census events to Note events where principal(s) have Proved = 'Y'.");
    EXPECT_EQ(walkLines(w, "P1, P2"), (QStringList{"#1, #0"}));
    // Person 2 fails; no principal at all fails too.
    EXPECT_TRUE(countLines(w).contains("Census events skipped due to Flag Filter=3"))
        << countLines(w).join(' ').toStdString();
}

// Death's "Deceased" has no counterpart in Burial: the deceased stays the
// principal, so the memo and sentence keep principal and witness apart.
TEST(CChangeEventTypePrincipal, KeepsThePrincipalRoleWithoutACounterpart)
{
    FakeWindow w;
    ASSERT_TRUE(w.open("prefix: Cep\nversion: 8.0\n[$]\nSex=M\nSex=F\n[g]\n"
                       "EType=Death | Per1=1 | EFoot=[R:00001] died, seen by [R:00002]\n[e]\n"
                       "EPer=1 | GNum=1 | Role=00001 | WSentence=[R:00001] died, seen by [R:00002]\n"
                       "EPer=2 | GNum=1 | Role=00002 | WSentence=[R:00002] saw [R:00001] die\n"));
    w.questions.answers = {IUserQuestions::OK};
    auto& tags = w.ProjectTagTypes();
    ASSERT_TRUE(CChangeEventType(w).Run({tagNumber(tags, "Death"), tagNumber(tags, "Burial"),
                                         QStringLiteral("Death"), QStringLiteral("Burial")}));
    EXPECT_TRUE(w.logText.contains("    Deceased (00001) -> Interred (00001)\r\n"))
        << w.logText.toStdString();
    // Text and IDs come back unchanged because both roles map to themselves. Had the deceased gone
    // to the witness role, the memo would read "[R:00002] died, seen by [R:00002]" and the two
    // people could no longer be told apart.
    EXPECT_EQ(readWithPythonDbf(w.folder(),
                                "import dbf,sys\n"
                                "g=dbf.Table(sys.argv[1]+'/Cepg.dbf'); g.open()\n"
                                "print('|'.join(r.efoot.strip() for r in g))\n"
                                "e=dbf.Table(sys.argv[1]+'/Cepe.dbf'); e.open()\n"
                                "print('|'.join('%s:%s' % (r.role.strip(), r.wsentence) for r in e))\n"),
              "[R:00001] died, seen by [R:00002]\n"
              "00001:[R:00001] died, seen by [R:00002]|00002:[R:00002] saw [R:00001] die\n");
}

// Baptism's Godparent takes Sponsorship's "00001" by name: the principal,
// without a counterpart, goes to the witness role rather than share
// "00001" with the godparent.
TEST(CChangeEventTypePrincipal, GoesToTheWitnessRoleWhenAnotherRoleTakesThePrincipalsID)
{
    FakeWindow w;
    // The doubled backslash puts a backslash and an "n" into the tag sentence, as in the raw
    // string of kProject. A real line break there would end the tag's line in the middle of its
    // sentence.
    ASSERT_TRUE(w.open(
        "prefix: Cep\nversion: 8.0\n[t]\nAdmin=8 | ETypeName=Sponsorship | "
        "TSentence=[LABELS:][RL=00001][L=ENGLISH]Godparent[RL=00002][L=ENGLISH]Witness[:LABELS]\\n"
        "[L=ENGLISH][R=Godparent][P] sponsored\n"
        "[$]\nSex=M\nSex=F\nSex=M\n[g]\n"
        "EType=Baptism | Per1=1 | EFoot=[R:00001] baptized, godparent [R:00002], witness [R:00003]\n[e]\n"
        "EPer=1 | GNum=1 | Role=00001 | Primary=T\nEPer=2 | GNum=1 | Role=00002\nEPer=3 | GNum=1 | "
        "Role=00003\n"));
    auto& tags = w.ProjectTagTypes();
    const qint32 baptism = tagNumber(tags, "Baptism"), sponsorship = tagNumber(tags, "Sponsorship");
    ASSERT_GT(sponsorship, 0);
    // Two old roles may share one new ID: Principal and Witness both end at 00002, and only
    // Godparent holds 00001.
    EXPECT_EQ(mapLines(CRoleMap::Build(w.DefaultLanguageTagTypes(), baptism, sponsorship)),
              "00001/Principal>00002/Witness 00002/Godparent>00001/Godparent 00003/Witness>00002/Witness");

    w.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(CChangeEventType(w).Run(
        {baptism, sponsorship, QStringLiteral("Baptism"), QStringLiteral("Sponsorship")}));
    EXPECT_TRUE(w.logText.contains("    Principal (00001) -> Witness (00002)\r\n"
                                   "    Godparent (00002) -> Godparent (00001)\r\n"
                                   "    Witness (00003) -> Witness (00002)\r\n"))
        << w.logText.toStdString();
    // In the memo 00001 becomes 00002 while 00002 becomes 00001, again in one pass; replacing in
    // turn would merge the two. Person 1 is the event's principal, yet the row takes 00002,
    // because an entry in the map goes before the rule that principals get 00001.
    EXPECT_EQ(readWithPythonDbf(w.folder(),
                                "import dbf,sys\n"
                                "g=dbf.Table(sys.argv[1]+'/Cepg.dbf'); g.open()\n"
                                "print('|'.join(r.efoot.strip() for r in g))\n"
                                "e=dbf.Table(sys.argv[1]+'/Cepe.dbf'); e.open()\n"
                                "print('|'.join('%d:%s' % (r.eper, r.role.strip()) for r in e))\n"),
              "[R:00002] baptized, godparent [R:00001], witness [R:00002]\n1:00002|2:00001|3:00002\n");
}

} // namespace
