/*
 * Drives the person-field tool on a small project and checks what a run leaves behind: the log
 * lines, the questions put to the user and the field as read back from the table. A test queues
 * the answers or writes the input file first, then calls RunFromFile, SetValue or SetCase, and
 * then compares. The order matters, since later steps in several tests rely on values stored by
 * earlier ones. The whole suite runs once for each of two structure versions; the one starting
 * with 8 adds a second data set whose row shares an ID with the first.
 */
#include "tools/people/CSetPersonField.h"

#include "tests/tools/people/NameToolFixture.h"
#include "tests/tools/people/PersonFieldReader.h"
#include "tools/common/CPersonFieldList.h"

#include <QFile>

namespace
{

// Person 3 is deleted; in structure 8 a person of data set 2 shares ID 2.
QString project(const QString& version)
{
    // The first character alone decides: "8.0" adds the data set line and Per_No=5, whose Ref_ID=2
    // repeats that of Per_No=2, while "4.0d" adds neither.
    const bool v8 = version.startsWith(QLatin1Char('8'));
    return QStringLiteral("version: ") + version + QStringLiteral("\n") +
           (v8 ? QStringLiteral("dataset: 2 = Other\n") : QString()) +
           QStringLiteral("flag: Proved\n"
                          "[$]\n"
                          "Per_No=1 | Ref_ID=1 | Reference=abc | Proved=Y\n"
                          "Per_No=2 | Ref_ID=2 | Reference=Def | Proved=N\n"
                          "Per_No=3 | Ref_ID=3 | Reference=old3 | Proved=N | deleted\n"
                          "Per_No=4 | Ref_ID=4 | Proved=?\n") +
           (v8 ? QStringLiteral("Per_No=5 | Ref_ID=2 | Reference=other | Proved=N | DSID=2\n") : QString());
}

class CSetPersonFieldTest : public NameToolFixture, public ::testing::WithParamInterface<const char*>
{
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can take an open
    // project for granted.
    void SetUp() override { ASSERT_TRUE(w.open(project(QString::fromLatin1(GetParam())))); }
    const CSPFData& entry(const QString& name)
    {
        // An unknown name records a failure and then yields a default entry. That entry is static,
        // so the returned reference stays valid and the test can go on.
        const CSPFData* found = w.personFields.Find(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        static const CSPFData none;
        return found ? *found : none;
    }
    // "ID|value" of the field, trailing blanks removed, deleted rows marked.
    QStringList field(const QString& name)
    {
        QStringList rows = personFieldRead(w.folder(), QStringLiteral("Test"), name);
        for (QString& row : rows)
            while (row.endsWith(QLatin1Char(' ')))
                row.chop(1);
        return rows;
    }
    // Writes to the same input.txt on each call, so a second call replaces the first one's data.
    // The file lies in the project folder and is therefore part of snapshot(): write it before
    // taking the "before" picture, or it shows up as a change.
    QString dataFile(const QByteArray& text)
    {
        const QString path = w.folder() + QStringLiteral("/input.txt");
        QFile file(path);
        // Without the Text flag the bytes go out as given, so the \r\n and \n endings in the tests
        // reach the tool unchanged. The QFile closes, and so flushes, when it goes out of scope on
        // return.
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
    // The header must match the log exactly. If it is absent, indexOf gives -1 and walkLines
    // starts at the top of the log instead of returning nothing.
    QStringList rows() const { return walkLines(QStringLiteral("ID, Old Value, New Value")); }
    bool v8() const { return QByteArray(GetParam()).startsWith('8'); }
};

TEST_P(CSetPersonFieldTest, FromFileWritesEachLineAndLogsBadLines)
{
    const QString path = dataFile("* a comment\r\n"
                                  "1\t\"Quoted\"\r\n"
                                  "  * indented comment\r\n"
                                  "2\tDef\r\n"
                                  "\r\n"
                                  "99\tNobody\r\n"
                                  "3\tfirst\r\n"
                                  "3\tsecond\textra\r\n"
                                  "4\r\n"
                                  "   \r\n"
                                  "1\t0123456789012345678901234567890\r\n"
                                  "2\t'unclosed\r\n"
                                  "x\tvalue\r\n");
    // Must be read before the run: the expected rows below are this list with only the changed
    // entries replaced.
    const QStringList before = field(QStringLiteral("Reference"));
    CSetPersonField tool(w);
    ASSERT_TRUE(tool.RunFromFile(entry(QStringLiteral("Reference")), path, true));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(optionLines(), (QStringList{"  Field: Reference", "  Input File: " + path}));
    const QStringList lines = rows();
    ASSERT_EQ(lines.size(), 11) << w.logText.toStdString();
    EXPECT_EQ(lines[0], "1, \"abc\", \"Quoted\"");
    EXPECT_EQ(lines[1], "2, \"Def\", \"Def\"");
    EXPECT_EQ(lines[2], "*** Error on line 5 () - Person 0 not found");
    EXPECT_EQ(lines[3], "*** Error on line 6 (99\tNobody) - Person 99 not found");
    EXPECT_EQ(lines[4], "3, \"old3\", \"first\"");
    // The third column is ignored. The old value is "first", so a repeated ID sees what the
    // earlier line wrote, and the last line wins.
    EXPECT_EQ(lines[5], "3, \"first\", \"second\"");
    // A line without a tab stands for an empty value. It is logged and counted even though the
    // field was empty already.
    EXPECT_EQ(lines[6], "4, \"\", \"\"");
    EXPECT_TRUE(lines[7].startsWith("*** Error 13 on line 10 (   ) - ")) << lines[7].toStdString();
    // The value has 31 characters, one more than the field holds.
    EXPECT_EQ(lines[8], "*** Error 6 on line 11 (1\t0123456789012345678901234567890) - "
                        "Field value exceeds maximum field length");
    EXPECT_EQ(lines[9], "*** Error 321 on line 12 (2\t'unclosed) - No trailing quote");
    EXPECT_TRUE(lines[10].startsWith("*** Error 13 on line 13 (x\tvalue) - ")) << lines[10].toStdString();
    EXPECT_EQ(countLines(), (QStringList{"Data File Records=11", "Reference Fields Updated=5"}));
    EXPECT_TRUE(w.changesReported);

    QStringList expected = before;
    expected[0] = "1|Quoted";
    // Person 3 is deleted, yet a line in the file still writes to it; SetValue passes such people
    // over.
    expected[2] = "*3|second";
    expected[3] = "4|";
    EXPECT_EQ(field(QStringLiteral("Reference")), expected);
    if (v8()) {
        EXPECT_EQ(expected.last(), "2|other"); // the other data set's ID 2 stays
    }
    EXPECT_EQ(QDir(w.folder()).entryList({"*.tmp", "UtilRef*"}, QDir::Files), QStringList());

    // The bar counts the file's bytes and never passes them.
    ASSERT_FALSE(w.progress.empty());
    const qint32 size = qint32(QFileInfo(path).size());
    // The first value reported is the file size negated; the values after it may rise to the size
    // itself.
    EXPECT_EQ(w.progress.front(), -size);
    for (const qint32 value : w.progress)
        EXPECT_LE(value, size);
}

TEST_P(CSetPersonFieldTest, QuotesStayWhenValuesAreNotQuotedAndLastEditComesFromAFile)
{
    // With its quotes kept, the first value is 10 characters long and does not fit; the bare
    // 8-character date does. The second line has no line ending and must still be processed.
    const QString path = dataFile("1\t\"20240102\"\n2\t20240103");
    ASSERT_TRUE(CSetPersonField(w).RunFromFile(entry(QStringLiteral("Last Edit Date")), path, false));
    EXPECT_EQ(rows(), (QStringList{"*** Error 6 on line 1 (1\t\"20240102\") - Field value exceeds maximum field length",
                                   "2, \"\", \"20240103\""}));
    // The entry is looked up as "Last Edit Date", but the table column read back is Last_Edit.
    EXPECT_EQ(field(QStringLiteral("Last_Edit")).value(1), "2|20240103");
    ASSERT_TRUE(CSetPersonField(w).RunFromFile(entry(QStringLiteral("Reference")), dataFile("1\t'x'\n"), false));
    EXPECT_EQ(field(QStringLiteral("Reference")).value(0), "1|'x'");
}

TEST_P(CSetPersonFieldTest, LogOnlyLogsTheSameAndLeavesEveryFileAlone)
{
    const QString path = dataFile("1\tNew\n2\tOther\n99\tx\n");
    QStringList logged[2];
    // Log only has to come first. After a real run the old values would already be the new ones,
    // and the two logs could not match.
    for (const bool logOnly : {true, false}) {
        w.logOnly = logOnly;
        const Files files = snapshot();
        ASSERT_TRUE(CSetPersonField(w).RunFromFile(entry(QStringLiteral("Reference")), path, true));
        logged[logOnly ? 0 : 1] = rows() + countLines();
        const QStringList changed = changedFiles(files, snapshot());
        if (logOnly)
            EXPECT_TRUE(changed.filter(QStringLiteral("input"), Qt::CaseInsensitive).isEmpty() && changed.isEmpty())
                << changed.join(",").toStdString();
        else
            EXPECT_EQ(changed, QStringList{"Test$.dbf"});
    }
    EXPECT_EQ(logged[0], logged[1]);
}

TEST_P(CSetPersonFieldTest, ClearAndCaseButtonsPassOverPeopleAlreadySet)
{
    // Clear the reference: empties it; a second run finds nothing to do.
    w.questions.answers = {IUserQuestions::OK, IUserQuestions::OK};
    // Of the three live people, person 4 has no reference, so two are set and the rest are covered
    // by the remainder line.
    ASSERT_TRUE(CSetPersonField(w).SetValue(entry(QStringLiteral("Reference")), true));
    EXPECT_EQ(w.questions.asked.value(0), "Click [OK] to assign the value '" + QString(30, ' ') +
                                              "' to field 'Reference' for all people.");
    EXPECT_EQ(rows(), (QStringList{"1, \"abc\", \"\"", "2, \"Def\", \"\""}));
    // Taken from logLines() because countLines() keeps just the lines with an "=", which would
    // drop the remainder line.
    EXPECT_EQ(w.logLines().mid(w.logLines().indexOf("People=3")).mid(0, 3),
              (QStringList{"People=3", "\"Reference\" Fields Set=2", "(The remainder were already set properly)"}));
    ASSERT_TRUE(CSetPersonField(w).SetValue(entry(QStringLiteral("Reference")), true));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(w.changesReported);

    // Clear a flag: "?".
    w.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(CSetPersonField(w).SetValue(entry(QStringLiteral("Proved")), true));
    // Person 4 already holds "?", so two of three are set.
    EXPECT_EQ(countLines(), (QStringList{"People=3", "\"" + entry(QStringLiteral("Proved")).Name + "\" Fields Set=2"}));
    QStringList proved = field(QStringLiteral("Proved"));
    // The first four rows are the same in both structures; the cut leaves out the row of data set
    // 2.
    EXPECT_EQ(proved.mid(0, 4), (QStringList{"1|?", "2|?", "*3|N", "4|?"}));

    // Cancel: nothing asked after, no log.
    w.logText.clear();
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(CSetPersonField(w).SetValue(entry(QStringLiteral("Proved")), true));
    EXPECT_TRUE(w.logText.isEmpty());
}

TEST_P(CSetPersonFieldTest, LiteralAcceptsTheFieldWidthAndRefusesOneMore)
{
    // The first input is one character too long and ends its call with false; the second fills the
    // field exactly. The asked list runs on across the calls: entry 1 is the refusal, entry 2 the
    // next prompt.
    w.questions.inputs = {QString(31, 'x'), QString(30, 'y')};
    EXPECT_FALSE(CSetPersonField(w).SetValue(entry(QStringLiteral("Reference")), false));
    EXPECT_EQ(w.questions.asked.value(1), "That value was too long for the field. The maximum length is 30 characters.");
    EXPECT_TRUE(w.logText.isEmpty());
    ASSERT_TRUE(CSetPersonField(w).SetValue(entry(QStringLiteral("Reference")), false));
    EXPECT_EQ(w.questions.asked.value(2),
              "Enter the value to assign to the 'Reference' field for all people and click [OK], or press [Cancel].");
    EXPECT_EQ(countLines(), (QStringList{"People=3", "\"Reference\" Fields Set=3"}));
    EXPECT_EQ(field(QStringLiteral("Reference")).value(3), "4|" + QString(30, 'y'));
    EXPECT_EQ(field(QStringLiteral("Reference")).value(2), "*3|old3");
    // Cancelled: nothing.
    w.logText.clear();
    EXPECT_FALSE(CSetPersonField(w).SetValue(entry(QStringLiteral("Reference")), false));
    EXPECT_TRUE(w.logText.isEmpty());
}

TEST_P(CSetPersonFieldTest, CaseButtonsChangeOnlyWhatDiffers)
{
    // One answer for each of the three SetCase calls below. The last argument picks the case:
    // false for upper, true for lower.
    w.questions.answers = {IUserQuestions::OK, IUserQuestions::OK, IUserQuestions::OK};
    ASSERT_TRUE(CSetPersonField(w).SetCase(entry(QStringLiteral("Reference")), false));
    EXPECT_EQ(w.questions.asked.value(0), "Click [OK] to uppercase Reference for all people.");
    EXPECT_TRUE(w.logText.contains("Uppercase Person Field"));
    // This log shows both values padded to the 30 characters of the field and in single quotes,
    // unlike the trimmed, double-quoted values of SetValue.
    EXPECT_EQ(rows().value(0), "1, '" + QString("abc").leftJustified(30) + "', '" + QString("ABC").leftJustified(30) + "'");
    EXPECT_EQ(countLines(), (QStringList{"People=3", "\"Reference\" Fields uppercased=2"}));
    EXPECT_EQ(field(QStringLiteral("Reference")).mid(0, 2), (QStringList{"1|ABC", "2|DEF"}));
    // Already upper case: only the counts.
    ASSERT_TRUE(CSetPersonField(w).SetCase(entry(QStringLiteral("Reference")), false));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(countLines(), (QStringList{"People=3", "\"Reference\" Fields uppercased=0"}));
    ASSERT_TRUE(CSetPersonField(w).SetCase(entry(QStringLiteral("Reference")), true));
    // Person 4's empty reference is the same in either case, so the count stays at 2. "Def" ends
    // as "def", as its mixed case was lost in the first run.
    EXPECT_EQ(countLines(), (QStringList{"People=3", "\"Reference\" Fields lowercased=2"}));
    EXPECT_EQ(field(QStringLiteral("Reference")).mid(0, 2), (QStringList{"1|abc", "2|def"}));
}

INSTANTIATE_TEST_SUITE_P(Structures, CSetPersonFieldTest, ::testing::Values("4.0d", "8.0"));

} // namespace
