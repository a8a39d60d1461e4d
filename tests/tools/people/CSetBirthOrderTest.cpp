#include "tools/people/CSetBirthOrder.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "tests/tools/people/NameToolFixture.h"

namespace
{

QString birthOrderProject(const QString& version)
{
    QStringList people, events, participants;
    qint32 next = 0;
    const auto person = [&](const QString& sex, qint32 father, qint32 mother, const QString& sortDate,
                            const QString& extra = QString()) {
        ++next;
        people << QStringLiteral("Sex=%1 | Father=%2 | Mother=%3%4").arg(sex).arg(father).arg(mother).arg(extra);
        if (!sortDate.isEmpty()) {
            events << QStringLiteral("EType=Birth | Per1=%1 | SrtDate=%2").arg(next).arg(sortDate);
            participants << QStringLiteral("EPer=%1 | GNum=%2 | Primary=T").arg(next).arg(events.size());
        }
        return next;
    };
    // 1 + 2: keys 1850, 1848, 1850, 1852; the second already holds "1",
    // the first a text that is no number.
    const qint32 f1 = person("M", 0, 0, {}, " | Proved=Y"), m1 = person("F", 0, 0, {});
    person("M", f1, m1, "1850", " | BirthOrder=x");
    person("M", f1, m1, "1848", " | BirthOrder=1");
    person("M", f1, m1, "1850");
    person("M", f1, m1, "1852");
    // 7 + 8: four equal keys.
    const qint32 f2 = person("M", 0, 0, {}), m2 = person("F", 0, 0, {}, " | Proved=Y");
    for (int c = 0; c < 4; ++c)
        person("F", f2, m2, "1860");
    // 13 + 14: one dated child, one without a birth, one with the empty date.
    const qint32 f3 = person("M", 0, 0, {}), m3 = person("F", 0, 0, {});
    person("M", f3, m3, "1870");
    person("M", f3, m3, {});
    person("M", f3, m3, "100000000030000000000");
    // 18: a mother alone.
    const qint32 m4 = person("F", 0, 0, {});
    person("M", 0, m4, "1880", " | BirthOrder=2");
    // 20 + 21: thirty-three children.
    const qint32 f5 = person("M", 0, 0, {}), m5 = person("F", 0, 0, {});
    for (int c = 0; c < 33; ++c)
        person("M", f5, m5, QStringLiteral("18%1").arg(10 + c));
    // 55: a parent of unknown sex has no children for the tool.
    const qint32 u = person("U", 0, 0, {});
    person("M", u, 0, "1890");
    // 57 with 58 and 59: each couple has an undated child; the couple with
    // the earlier born child is reported first, though seen second.
    const qint32 f6 = person("M", 0, 0, {}), wa = person("F", 0, 0, {}), wb = person("F", 0, 0, {});
    person("F", f6, wa, "1905");
    person("F", f6, wa, {});
    person("F", f6, wb, "1895");
    person("F", f6, wb, {});
    return QStringLiteral("version: %1\nflag: Proved\n[$]\n%2\n[g]\n%3\n[e]\n%4\n")
        .arg(version, people.join('\n'), events.join('\n'), participants.join('\n'));
}

class CSetBirthOrderTest : public NameToolFixture, public ::testing::WithParamInterface<const char*>
{
  protected:
    void SetUp() override { ASSERT_TRUE(w.open(birthOrderProject(QString::fromLatin1(GetParam())))); }

    // "Per_No=BirthOrder" of every person with a stored order, as
    // python3-dbf reads the person table.
    QStringList orders() const
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import dbf,sys\n"
                                     "t=dbf.Table(sys.argv[1]+'/Test$.dbf'); t.open()\n"
                                     "print(' '.join('%d=%s' % (r.per_no, r.birthorder.strip()) for r in t "
                                     "if r.birthorder.strip()))\n"),
                      w.folder()});
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(reader.readAllStandardOutput()).simplified().split(' ', Qt::SkipEmptyParts);
    }
};

TEST_P(CSetBirthOrderTest, NumbersCouplesWhoseChildrenAllHaveKeysAndReportsTheOthers)
{
    CSetBirthOrder tool(w);
    tool.Run();
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_TRUE(w.questions.asked.isEmpty());
    EXPECT_EQ(optionLines(), QStringList{"  Flag Filter: <No Filter>"});
    EXPECT_EQ(walkLines(QStringLiteral("Parent1, Parent2")),
              (QStringList{"#13, #14", "* #16, no primary birth sort date", "* #17, no primary birth sort date",
                           "* #20, too many children", "#57, #59", "* #63, no primary birth sort date", "#57, #58",
                           "* #61, no primary birth sort date"}))
        << w.logText.toStdString();
    EXPECT_EQ(countLines(), (QStringList{"People=63", "Couples=7", " where all children have sort dates=4",
                                         " where some or all children do not have sort dates=3",
                                         "Children where all siblings have sort dates=9",
                                         " and birth order is correct=1", " and birth order is incorrect=8",
                                         "Changes=8"}));
    EXPECT_TRUE(w.changesReported);
    // Keys 1850, 1848, 1850, 1852 give 4, 5, 3, 6; four equal keys come out
    // third, fourth, first, second, as the quicksort leaves them.
    EXPECT_EQ(orders(), (QStringList{"3=3", "4=1", "5=2", "6=4", "9=3", "10=4", "11=1", "12=2", "19=1"}));
}

TEST_P(CSetBirthOrderTest, FlagFilterChoosesTheLowerNumberedParentUnderLogOnly)
{
    w.logOnly = true;
    w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    const Files files = snapshot();
    CSetBirthOrder tool(w);
    tool.Run();
    // Structure 4 has no flag labels: the field names itself.
    EXPECT_EQ(optionLines().value(0).toUpper(), "  FLAG FILTER: PROVED = 'Y'");
    // Only 1 passes as a lower-numbered parent; 8 passes, but its couple is
    // handled from 7.
    EXPECT_EQ(countLines(), (QStringList{"People=63", "People that pass filter=2", "Couples=1",
                                         " where all children have sort dates=1",
                                         " where some or all children do not have sort dates=0",
                                         "Children where all siblings have sort dates=4",
                                         " and birth order is correct=1", " and birth order is incorrect=3",
                                         "Changes=3"}));
    EXPECT_EQ(snapshot(), files);
}

INSTANTIATE_TEST_SUITE_P(Structures, CSetBirthOrderTest, ::testing::Values("8.0", "4.0d"));

// A child's birth sort date is that of the first birth among the events its
// primary participant rows reach, every live row of an event number looked
// at, whoever the event's principals are; deleted rows say nothing, rows of
// another data set do.
TEST_F(NameToolFixture, BirthSortDatesComeFromEveryLiveEventRowOfThePrimaryParticipantRows)
{
    ASSERT_TRUE(w.open(QStringLiteral("dataset: 2 = Other\n[$]\n"
                                      "Per_No=1 | Sex=M\nPer_No=2 | Sex=F\n"
                                      "Per_No=3 | Sex=M | Father=1 | Mother=2\n"
                                      "Per_No=4 | Sex=M | Father=1 | Mother=2\n"
                                      "Per_No=5 | Sex=M | Father=1 | Mother=2\n"
                                      "Per_No=6 | Sex=M | Father=1 | Mother=2\n"
                                      "Per_No=7 | Sex=M | Father=1 | Mother=2\n"
                                      "[g]\n"
                                      // 3: a birth naming someone else.
                                      "RecNo=1 | EType=Birth | Per1=99 | SrtDate=1850\n"
                                      // 4: a death first under the number, then the birth.
                                      "RecNo=2 | EType=Death | Per1=4 | SrtDate=1700\n"
                                      "RecNo=2 | EType=Birth | Per1=4 | SrtDate=1840\n"
                                      // 5: through rows not primary, deleted, of the other data set.
                                      "RecNo=3 | EType=Birth | Per1=5 | SrtDate=1830\n"
                                      "RecNo=4 | EType=Birth | Per1=5 | SrtDate=1820\n"
                                      "RecNo=5 | EType=Birth | Per1=5 | SrtDate=1845\n"
                                      // 6: a deleted birth before the live one.
                                      "RecNo=6 | EType=Birth | Per1=6 | SrtDate=1800 | deleted\n"
                                      "RecNo=6 | EType=Birth | Per1=6 | SrtDate=1855\n"
                                      // 7: a marriage first, a row of no event, then the birth.
                                      "RecNo=7 | EType=Marriage | Per1=7 | SrtDate=1810\n"
                                      "RecNo=8 | EType=Birth | Per1=7 | SrtDate=1860\n"
                                      "[e]\n"
                                      "EPer=7 | GNum=7 | Primary=T\n"
                                      "EPer=3 | GNum=1 | Primary=T\n"
                                      "EPer=4 | GNum=2 | Primary=T\n"
                                      "EPer=5 | GNum=3 | Primary=F\n"
                                      "EPer=5 | GNum=4 | Primary=T | deleted\n"
                                      "EPer=5 | GNum=5 | Primary=T | DSID=2\n"
                                      "EPer=6 | GNum=6 | Primary=T\n"
                                      "EPer=7 | GNum=42 | Primary=T\n"
                                      "EPer=7 | GNum=8 | Primary=T\n")));
    CSetBirthOrder tool(w);
    tool.Run();
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(tool.Couples, 1);
    EXPECT_EQ(tool.CouplesMissingDates, 0) << w.logText.toStdString();
    EXPECT_EQ(tool.Changes, 5);
    w.Project().CloseAllTables();
    w.Project().OpenTable(QStringLiteral("$"), QStringLiteral("check"));
    DATA4* people = w.Project().GetTable(QStringLiteral("check"));
    FIELD4* perNo = w.Project().GetField(QStringLiteral("check.Per_No"));
    FIELD4* order = w.Project().GetField(QStringLiteral("check.BirthOrder"));
    QStringList orders;
    for (int rc = d4top(people); rc == 0 && !d4eof(people); rc = d4skip(people, 1))
        orders << QStringLiteral("%1=%2").arg(f4long(perNo)).arg(CodeBase::FieldString(order).trimmed());
    EXPECT_EQ(orders, (QStringList{"1=", "2=", "3=3", "4=1", "5=2", "6=4", "7=5"}));
}

} // namespace
