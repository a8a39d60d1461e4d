#include "tools/people/CSetLivingN.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// One family per case; only the people marked "?" are tested. Reference IDs
// equal person numbers (all of data set 1, in order).
QString familyProject(const QString& version)
{
    QStringList people, events, participants, relations;
    qint32 next = 0;
    // A person with optional father, mother, living flag and dated birth.
    const auto person = [&](const QString& living, qint32 father = 0, qint32 mother = 0,
                            const QString& birth = QString(), bool deleted = false) {
        ++next;
        people << QStringLiteral("Sex=M | Living=%1 | Father=%2 | Mother=%3%4")
                      .arg(living)
                      .arg(father)
                      .arg(mother)
                      .arg(deleted ? QStringLiteral(" | deleted") : QString());
        for (const qint32 parent : {father, mother})
            if (parent)
                relations << QStringLiteral("Parent=%1 | Child=%2 | Primary=T").arg(parent).arg(next);
        if (!birth.isEmpty()) {
            events << QStringLiteral("EType=Birth | Per1=%1 | EDate=%2").arg(next).arg(birth);
            participants << QStringLiteral("EPer=%1 | GNum=%2 | Primary=T").arg(next).arg(events.size());
        }
        return next;
    };
    const auto event = [&](const QString& type, qint32 per1, qint32 per2, const QString& date, bool primary) {
        events << QStringLiteral("EType=%1 | Per1=%2 | Per2=%3 | EDate=%4")
                      .arg(type)
                      .arg(per1)
                      .arg(per2)
                      .arg(date);
        participants << QStringLiteral("EPer=%1 | GNum=%2 | Primary=%3")
                            .arg(per1)
                            .arg(events.size())
                            .arg(primary ? QStringLiteral("T") : QStringLiteral("F"));
    };

    // 1: own birth before the year.  2: born in the year itself, but a
    // child born before year + 10.  4: a father born before year - 60.
    person(QStringLiteral("?"), 0, 0, QStringLiteral("1840"));
    const qint32 two = person(QStringLiteral("?"), 0, 0, QStringLiteral("1850"));
    person(QStringLiteral("Y"), two, 0, QStringLiteral("1859"));
    const qint32 father = person(QStringLiteral("Y"), 0, 0, QStringLiteral("1789"));
    person(QStringLiteral("?"), father, 0);
    // 6: decided people are never tested; 7: a deleted person is.
    person(QStringLiteral("N"), 0, 0, QStringLiteral("1800"));
    person(QStringLiteral("?"), 0, 0, QStringLiteral("1800"), true);
    // 8: events that do not count: not marked primary, a divorce, a year 0.
    const qint32 eight = person(QStringLiteral("?"));
    event(QStringLiteral("Death"), eight, 0, QStringLiteral("1800"), false);
    event(QStringLiteral("Divorce"), eight, 0, QStringLiteral("1800"), true);
    event(QStringLiteral("Burial"), eight, 0, QStringLiteral("100000000030000000000"), true);

    // 9: a chain of seven generations below; only the last is dated, in
    // the limit year 1850 + 7 * 10 less one.
    qint32 up = person(QStringLiteral("?"));
    for (int g = 1; g <= 7; ++g)
        up = person(QStringLiteral("Y"), up, 0, g == 7 ? QStringLiteral("1919") : QString());

    // 17: forty children; only the 33rd is dated, and is never reached.
    const qint32 many = person(QStringLiteral("?"));
    for (int c = 1; c <= 40; ++c)
        person(QStringLiteral("Y"), 0, many, c == 33 ? QStringLiteral("1800") : QString());

    // 58: great-great-grandparent born in its limit 1850 - 4 * 60; the
    // generation above it, born long before, is never tested.
    const qint32 top = person(QStringLiteral("Y"), 0, 0, QStringLiteral("1500"));
    qint32 down = person(QStringLiteral("Y"), top, 0, QStringLiteral("1610"));
    // 60 to 63, the last one tested.
    for (int g = 0; g < 4; ++g)
        down = person(g == 3 ? QStringLiteral("?") : QStringLiteral("Y"), down);

    // 64: a loop in the relationship records: 64 -> 65 -> 64.
    const qint32 loop = person(QStringLiteral("?"));
    const qint32 back = person(QStringLiteral("Y"), loop);
    relations << QStringLiteral("Parent=%1 | Child=%2").arg(back).arg(loop);

    return QStringLiteral("version: %1\n[$]\n%2\n[g]\n%3\n[e]\n%4\n[f]\n%5\n")
        .arg(version, people.join('\n'), events.join('\n'), participants.join('\n'), relations.join('\n'));
}

class CSetLivingNTest : public NameToolFixture, public ::testing::WithParamInterface<const char*>
{
  protected:
    CSetLivingN::Options options;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(familyProject(QString::fromLatin1(GetParam()))));
        options.Year = 1850;
    }
    // "Per_No:Living" of every person marked "N", deleted ones included, as
    // python3-dbf reads the person table.
    QStringList decided() const
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import dbf,sys\n"
                                     "t=dbf.Table(sys.argv[1]+'/Test$.dbf'); t.open()\n"
                                     "print(' '.join(str(r.per_no) for r in t if r.living.strip()=='N'))\n"),
                      w.folder()});
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(reader.readAllStandardOutput())
            .simplified()
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    void run()
    {
        w.questions.answers = {IUserQuestions::OK};
        w.questions.asked.clear();
        CSetLivingN tool(w);
        ASSERT_TRUE(tool.Run(options));
        EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    }
};

// A chain line: four blanks per generation.
QString at(int generation, const char* text)
{
    return QString(generation * 4, QLatin1Char(' ')) + QString::fromLatin1(text);
}

TEST_P(CSetLivingNTest, EveryRuleWritesItsChainAndSetsTheFlag)
{
    run();
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to set Living=N for all people with LIVING=? and BMDB events before 1850,\r\n"
              "or with parents who have BMDB events before 1790,\r\n"
              "or with children who have BMDB events before 1860,\r\n"
              "or with five generations of relationships.");
    EXPECT_EQ(optionLines(),
              (QStringList{"  Before Year: 1850", "  Use Ancestor's Events: True",
                           "  Use Descendant's Events: True", "  Use Five Generations Rule: True"}));
    // The deleted person 7 has no reference ID in the cross index.
    // Person 17's dated child is its 33rd and is never searched; person
    // 63's dated ancestor is born in its limit year 1610, and the one above
    // it is five generations up. With the five-generation rule the loop of
    // 64 and 65 reads as five generations, as any chain of that depth does.
    EXPECT_EQ(walkLines(QStringLiteral("ID, Event and Year")), (QStringList{"1, Birth 1840",
                                                                            at(1, "3, Birth 1859"),
                                                                            at(1, "3 is child of 2"),
                                                                            "2, *",
                                                                            at(1, "4, Birth 1789"),
                                                                            at(1, "4 is parent of 5"),
                                                                            "5, *",
                                                                            "0, Birth 1800",
                                                                            at(5, "14, Gen=5"),
                                                                            at(5, "14 is child of 13"),
                                                                            at(4, "13 is child of 12"),
                                                                            at(3, "12 is child of 11"),
                                                                            at(2, "11 is child of 10"),
                                                                            at(1, "10 is child of 9"),
                                                                            "9, *",
                                                                            at(5, "65, Gen=5"),
                                                                            at(5, "65 is child of 64"),
                                                                            at(4, "64 is child of 65"),
                                                                            at(3, "65 is child of 64"),
                                                                            at(2, "64 is child of 65"),
                                                                            at(1, "65 is child of 64"),
                                                                            "64, *"}));
    EXPECT_EQ(countLines(),
              (QStringList{"People=65", "People with Living '?'=9", "Changed flag; event before 1850=2",
                           "Changed flag; ancestor event=1", "Changed flag; descendant event=1",
                           "Changed flag; 5 generations of descendants=2", "Set Living 'N'=6"}));
    EXPECT_TRUE(w.changesReported);
    EXPECT_EQ(decided(), (QStringList{"1", "2", "5", "6", "7", "9", "64"}));
}

TEST_P(CSetLivingNTest, OptionsUnderLogOnlyDecideTheRulesTheLinesAndTheCounts)
{
    struct Case {
        bool parents, children, five;
        const char* question;
        QStringList options, lines, counts;
    };
    const QString ask =
        QStringLiteral("Click [OK] to set Living=N for all people with LIVING=? and BMDB events before 1850");
    const QStringList own{"1, Birth 1840", "0, Birth 1800"};
    const QStringList ancestor{at(1, "4, Birth 1789"), at(1, "4 is parent of 5"), "5, *"};
    const Case cases[] = {
        // Without the five-generation rule the chain of seven is searched
        // to its end, the limit rising ten years a generation (1919 < 1920),
        // and the loop of 64 and 65 ends with nothing found.
        {true,
         true,
         false,
         ",\r\nor with parents who have BMDB events before 1790,\r\nor with children who have BMDB events "
         "before 1860.",
         {"  Before Year: 1850", "  Use Ancestor's Events: True", "  Use Descendant's Events: True",
          "  Use Five Generations Rule: False"},
         QStringList{own[0], at(1, "3, Birth 1859"), at(1, "3 is child of 2"), "2, *"} + ancestor +
             QStringList{own[1], at(7, "16, Birth 1919"), at(7, "16 is child of 15"),
                         at(6, "15 is child of 14"), at(5, "14 is child of 13"), at(4, "13 is child of 12"),
                         at(3, "12 is child of 11"), at(2, "11 is child of 10"), at(1, "10 is child of 9"),
                         "9, *"},
         {"People=65", "People with Living '?'=9", "Changed flag; event before 1850=2",
          "Changed flag; ancestor event=1", "Changed flag; descendant event=2", "Set Living 'N'=5"}},
        // A ticked five-generation rule does nothing without descendants.
        {true,
         false,
         true,
         ",\r\nor with parents who have BMDB events before 1790.",
         {"  Before Year: 1850", "  Use Ancestor's Events: True", "  Use Descendant's Events: False"},
         QStringList{own[0]} + ancestor + QStringList{own[1]},
         {"People=65", "People with Living '?'=9", "Changed flag; event before 1850=2",
          "Changed flag; ancestor event=1", "Set Living 'N'=3"}},
        {false,
         false,
         true,
         ".",
         {"  Before Year: 1850", "  Use Ancestor's Events: False", "  Use Descendant's Events: False"},
         own,
         {"People=65", "People with Living '?'=9", "Changed flag; event before 1850=2", "Set Living 'N'=2"}},
    };
    w.logOnly = true;
    const Files files = snapshot();
    for (const Case& c : cases) {
        options.UseParents = c.parents;
        options.UseChildren = c.children;
        options.FiveGenerations = c.five;
        run();
        EXPECT_EQ(w.questions.asked.value(0), ask + QString::fromLatin1(c.question));
        EXPECT_EQ(optionLines(), c.options);
        EXPECT_EQ(walkLines(QStringLiteral("ID, Event and Year")), c.lines) << w.logText.toStdString();
        EXPECT_EQ(countLines(), c.counts);
    }
    EXPECT_EQ(snapshot(), files);
    EXPECT_EQ(decided(), QStringList{"6"});
}

TEST_P(CSetLivingNTest, NoYearOrCancelDoesNothingAndAnEmptyTableReportsNoChanges)
{
    const Files files = snapshot();
    options.Year = 0;
    EXPECT_FALSE(CSetLivingN(w).Run(options));
    EXPECT_EQ(w.questions.asked, QStringList{"Enter a year (YYYY) above 0."});
    options.Year = 1850;
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(CSetLivingN(w).Run(options));
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(snapshot(), files);

    FakeWindow empty;
    ASSERT_TRUE(empty.open(QStringLiteral("version: %1\n").arg(QString::fromLatin1(GetParam()))));
    empty.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(CSetLivingN(empty).Run(options));
    EXPECT_FALSE(empty.changesReported);
    EXPECT_TRUE(empty.logText.contains("People=0\r\n")) << empty.logText.toStdString();
    EXPECT_TRUE(empty.logText.contains("Set Living 'N'=0")) << empty.logText.toStdString();
}

TEST_P(CSetLivingNTest, APersonReachedAgainIsTestedAgainstTheNewLimit)
{
    // 1 is born in 1855: too late for its own test (1850), yet in time as
    // the child of 2 (1860). 3, a son of 1, is tested against 1790 only.
    FakeWindow family;
    ASSERT_TRUE(
        family.open(QStringLiteral("version: %1\n"
                                   "[$]\nSex=M | Living=?\nSex=M | Living=?\nSex=M | Living=? | Father=1\n"
                                   "[g]\nEType=Birth | Per1=1 | EDate=1855\n"
                                   "[e]\nEPer=1 | GNum=1 | Primary=T\n"
                                   "[f]\nParent=2 | Child=1 | Primary=T\nParent=1 | Child=3 | Primary=T\n")
                        .arg(QString::fromLatin1(GetParam()))));
    family.questions.answers = {IUserQuestions::OK};
    CSetLivingN tool(family);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(family.errors.empty()) << family.logText.toStdString();
    EXPECT_TRUE(
        family.logText.contains(QStringLiteral("    1, Birth 1855\r\n    1 is child of 2\r\n2, *\r\n")))
        << family.logText.toStdString();
    EXPECT_EQ(tool.DescendantEvents, 1);
    EXPECT_EQ(tool.FlagsSet, 1);
}

INSTANTIATE_TEST_SUITE_P(Structures, CSetLivingNTest, ::testing::Values("8.0", "4.0d"));

} // namespace
