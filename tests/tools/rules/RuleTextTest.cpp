/*
 * Checks the engine's field catalogue and the way rule text gets in and out. Catalogue tests read
 * the rows that say which fields and operators a mode offers. Text tests load lines into two
 * lists, Terms(0) for filters and Terms(1) for actions, then compile them or write them back. The
 * lists keep the lines as written; Compile turns them into the numbers and values found in Filters
 * and Actions. File tests go through the same lists but read and write Windows-1252 bytes in a
 * temporary folder.
 */
#include "RuleLines.h"

#include "core/ArbouError.h"
#include "tools/rules/CRulesEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kNbsp = QString(QChar(0x00A0));

// Field names of a group in catalogue order, the order the expected lists depend on.
QStringList names(const CRulesEngine& engine, qint32 group)
{
    QStringList list;
    for (int row : engine.CatalogueRows(group))
        list << engine.Catalogue()[row].Name;
    return list;
}

// The operators a field offers: "name kind" per row.
QStringList operatorsOf(const CRulesEngine& engine, qint32 group, const QString& field)
{
    // A row's SubGroup is the Group of its operator rows, so a field leads to its operators in two
    // steps. The field has to exist in the group, as its row number is used as an index right
    // after the check.
    const int row = engine.FindCatalogueRow(group, field);
    EXPECT_GE(row, 0) << qPrintable(field);
    QStringList list;
    for (int r : engine.CatalogueRows(engine.Catalogue()[row].SubGroup))
        list << engine.Catalogue()[r].Name + QLatin1Char(' ') +
                    QString::number(engine.Catalogue()[r].SubGroup);
    return list;
}

// Side 0 is for filters and side 1 for actions, as with Terms. The number after "=" is the part
// number, which need not follow the list order: SortGiven is 8 and SortSurname 7.
QStringList sources(const CRulesEngine& engine, int side)
{
    QStringList list;
    for (const RuleListItem& item : engine.SourceFields(side))
        list << item.Text + QLatin1Char('=') + QString::number(item.ItemData);
    return list;
}

} // namespace

TEST(RuleCatalogueTest, RowsPerMode)
{
    struct Case {
        qint32 mode;
        int rows;
        const char* first;
        int filterFields;
        int actionFields;
    };
    // Modes 0, 1 and 2 are names, places and citations. Mode 3 is unknown and leaves an empty
    // catalogue, which is why row 0 is looked at only when there are rows.
    for (const Case& c : {Case{0, 54, "Any Name Part", 15, 11}, Case{1, 56, "Any Place Part", 15, 14},
                          Case{2, 73, "Any Text Field", 26, 19}, Case{3, 0, "", 0, 0}}) {
        CRulesEngine engine;
        engine.Init(c.mode);
        // Rebuilding keeps one copy of each row.
        engine.Reset();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(engine.CatalogueCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(engine.Catalogue()[0].Name, QString::fromLatin1(c.first));
            EXPECT_EQ(engine.Catalogue()[0].Group, CRulesEngine::kFilterGroup);
        }
        EXPECT_EQ(engine.CatalogueRows(CRulesEngine::kFilterGroup).size(), size_t(c.filterFields));
        EXPECT_EQ(engine.CatalogueRows(CRulesEngine::kActionGroup).size(), size_t(c.actionFields));
    }
}

TEST(RuleCatalogueTest, FieldsOperatorsAndSources)
{
    CRulesEngine engine;
    engine.Init(CRulesEngine::Names);
    EXPECT_EQ(names(engine, CRulesEngine::kFilterGroup),
              QStringList({"Any Name Part", "Title", "Prefix", "GivenName", "PreSurname", "Surname", "Suffix",
                           "OtherName", "SortGiven", "SortSurname", "Name Style", "Tag", "Tag Type",
                           "Given Inferred", "Surname Inferred"}));
    EXPECT_EQ(names(engine, CRulesEngine::kActionGroup).mid(0, 4),
              QStringList({"Title", "GivenName", "PreSurname", "Prefix"}));
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kActionGroup, QStringLiteral("Tag Type")),
              QStringList({"set to 2"}));
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kActionGroup, QStringLiteral("Surname")).last(),
              QStringLiteral("set to Sdx 4"));
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kFilterGroup, QStringLiteral("Tag")),
              QStringList({"is primary 3", "is not primary 3"}));
    // Any case finds the row.
    EXPECT_EQ(engine.FindCatalogueRow(CRulesEngine::kFilterGroup, QStringLiteral("surname")), 5);
    EXPECT_EQ(engine.FindCatalogueRow(CRulesEngine::kFilterGroup, QStringLiteral("Surnme")), -1);
    EXPECT_EQ(sources(engine, 1),
              QStringList({"Title=0", "Prefix=1", "GivenName=2", "PreSurname=3", "Surname=4", "Suffix=5",
                           "OtherName=6", "SortGiven=8", "SortSurname=7"}));
    EXPECT_EQ(sources(engine, 0), sources(engine, 1));

    // Init on the same engine replaces the whole catalogue; the last check of this test shows that
    // no name field is left.
    engine.Init(CRulesEngine::Places);
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kFilterGroup, QStringLiteral("Start Year")),
              QStringList({"equal to 5", "not equal to 5", "is less than 5", "is less than or equal to 5",
                           "is greater than 5", "is greater than or equal to 5"}));
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kActionGroup, QStringLiteral("End Year")),
              QStringList({"set to 5"}));
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kActionGroup, QStringLiteral("City")).size(), 8);
    EXPECT_EQ(sources(engine, 1).size(), 11);
    EXPECT_EQ(sources(engine, 1).last(), QStringLiteral("Comment=10"));

    engine.Init(CRulesEngine::Citations);
    // Citations offer source fields for actions only, while names have the same list on both
    // sides.
    EXPECT_TRUE(sources(engine, 0).isEmpty());
    EXPECT_EQ(sources(engine, 1),
              QStringList({"Detail=0", "Excluded=9", "Memo=1", "P1 Surety=3", "P2 Surety=4", "Date Surety=5",
                           "Place Surety=6", "Memo Surety=7"}));
    EXPECT_EQ(operatorsOf(engine, CRulesEngine::kActionGroup, QStringLiteral("Excluded")),
              QStringList({"set excluded 3", "set not excluded 3"}));
    EXPECT_EQ(engine.FindCatalogueRow(CRulesEngine::kFilterGroup, QStringLiteral("Name Style")), -1);
}

TEST(RuleCatalogueTest, FullCatalogueDropsFurtherRows)
{
    CRulesEngine engine;
    engine.Init(CRulesEngine::Citations);
    for (int i = 0; i < 30; ++i)
        engine.AddCatalogueRow(-1, QStringLiteral("Extra%1").arg(i), 99, -2);
    // 73 citation rows leave room for 23 more, Extra0 to Extra22, which makes 96. The other seven
    // are dropped without an error.
    EXPECT_EQ(engine.CatalogueCount(), CRulesEngine::kCatalogueCapacity);
    EXPECT_EQ(engine.Catalogue().back().Name, QStringLiteral("Extra22"));
}

class RuleTextTest : public ::testing::Test
{
  protected:
    // Every test gets its own fixture and thus a new engine in name mode, without style or tag
    // lists.
    void SetUp() override { engine.Init(CRulesEngine::Names); }
    CRulesEngine engine;
};

TEST_F(RuleTextTest, ListsFromTextAndBack)
{
    const QString text = ruleText({{"If Surname", "starts with", quoted("Mac")},
                                   {"And If GivenName", "is not empty", ""},
                                   {"Change Surname", "replace", quoted("Mac"), "with", quoted("Mc")}});
    engine.LoadRulesText(text);
    EXPECT_EQ(engine.Terms(0).size(), 2);
    EXPECT_EQ(engine.Terms(1).size(), 1);
    // With true the text comes back as written, each line closed by CR LF, also the last one.
    EXPECT_EQ(engine.RulesText(true), text);

    // Filters are written first, whatever the order read.
    CRulesEngine mixed;
    mixed.Init(CRulesEngine::Names);
    mixed.LoadRulesText(ruleText({{"Change Title", "set to", quoted("Dr")},
                                  {"And If Surname", "is empty", ""},
                                  {"And Change Suffix", "append", quoted("Jr")}}));
    // The lines move but are not reworded: "And If" stays although the line is now the first
    // filter.
    EXPECT_EQ(mixed.RulesText(true), ruleText({{"And If Surname", "is empty", ""},
                                               {"Change Title", "set to", quoted("Dr")},
                                               {"And Change Suffix", "append", quoted("Jr")}}));
}

TEST_F(RuleTextTest, OddLinesAreKeptAsWritten)
{
    // Apostrophes, an unclosed quote, a lone quote, six separators, odd case
    // and spacing: read, compiled as far as they go, written back unchanged.
    const QString text = ruleText({{"if  Surname", "contains", "'Mac'"},
                                   {"and if GivenName", "starts with", "\"Jo"},
                                   {"AND IF Title", "equal to", "\""},
                                   {"Change Surname", "replace", "'a'", "with", "\"b\"", "extra", "more"}});
    engine.LoadRulesText(text);
    EXPECT_EQ(engine.RulesText(true), text);
    EXPECT_FALSE(engine.Compile());
    // The prefix "if " takes one blank, so the second one stays in the field name and no field
    // matches. The lines after it are still parsed, as the values below show.
    EXPECT_EQ(engine.ErrorMessage(), QStringLiteral("Field ' Surname' not found."));
    EXPECT_EQ(engine.Filters()[1].Value, QStringLiteral("Jo"));
    EXPECT_EQ(engine.Filters()[2].Value, QString());
    EXPECT_EQ(engine.Actions()[0].Value, QStringLiteral("a"));
    EXPECT_EQ(engine.Actions()[0].ReplaceValue, QStringLiteral("b"));
}

TEST_F(RuleTextTest, LinesWithoutPrefixJoinTheLineBefore)
{
    // The same line stands first and last. At the start there is no line before it to join and it
    // is dropped; after "Change Title" it becomes the second action.
    const QString orphan = ruleLine({"Surname", "set to", quoted("X")});
    engine.LoadRulesText(orphan + "\r\n" + ruleLine({"Change Title", "set to", quoted("Dr")}) + "\r\n" +
                         orphan + "\r\n");
    EXPECT_TRUE(engine.Terms(0).isEmpty());
    EXPECT_EQ(engine.Terms(1), QStringList({ruleLine({"Change Title", "set to", quoted("Dr")}), orphan}));

    // Compiled in the group of the line before: an action on the surname.
    ASSERT_TRUE(engine.Compile());
    // Field is the part number, 4 for the surname, not the catalogue row; 9 is the code of "set
    // to".
    EXPECT_EQ(engine.Actions()[1].Field, 4);
    EXPECT_EQ(engine.Actions()[1].Operator, 9);
}

TEST_F(RuleTextTest, ReadingStopsAtAnEmptyLineAndAtTheLastLineEnd)
{
    const QString a = ruleLine({"If Surname", "is empty", ""});
    const QString b = ruleLine({"And If Title", "is empty", ""});
    struct Case {
        QString text;
        int filters;
    };
    // Lines end at CR, with or without LF after it. Text with LF alone therefore has no finished
    // line and gives 0 filters, and a last line without a line end is not read: a, CR LF, b gives
    // 1.
    for (const Case& c : {Case{a + "\r\n" + b, 1}, Case{a + "\r\n\r\n" + b + "\r\n", 1},
                          Case{a + "\n" + b + "\n", 0}, Case{a + "\r" + b + "\r", 2}, Case{a, 0},
                          Case{a + "\r\n" + b + "\r\n", 2}, Case{"\r\n" + a + "\r\n", 0}}) {
        CRulesEngine e;
        e.Init(CRulesEngine::Names);
        e.LoadRulesText(c.text);
        EXPECT_EQ(e.Terms(0).size(), c.filters) << qPrintable(c.text);
    }
}

TEST_F(RuleTextTest, ParsingFieldsQuotesAndSeparators)
{
    struct Case {
        QString line;
        qint32 field;
        qint32 op;
        const char* value;
        const char* replacement;
    };
    // Fields count by position: field, operator, value, a joining word that is not checked,
    // replacement; anything after that is ignored. Blanks around a field are trimmed, but "And
    // If" with two blanks is not a prefix, so the field is -1 while the value Mac is still read.
    // An opening quote is removed even without a closing one; a closing quote alone stays, as in
    // Mac". Quotes inside the value stay too.
    const Case cases[] = {
        {ruleLine({"  And  If Surname ", " starts with ", " \"Mac\" "}), -1, 0, "Mac", ""}, // one blank only
        {ruleLine({"AND IF surname", "STARTS WITH", "'Mac'"}), 4, 2, "Mac", ""},
        {ruleLine({"If Surname", "contains", "\"Mac"}), 4, 3, "Mac", ""},
        {ruleLine({"If Surname", "contains", "\""}), 4, 3, "", ""},
        {ruleLine({"If Surname", "contains", "'"}), 4, 3, "", ""},
        {ruleLine({"If Surname", "contains", "Mac\""}), 4, 3, "Mac\"", ""},
        {ruleLine({"If Surname", "contains", "\"a \"b\" c\""}), 4, 3, "a \"b\" c", ""},
        {ruleLine({"Change Surname", "replace", quoted("a"), "with", quoted("b"), quoted("c"), "d"}), 4, 14,
         "a", "b"},
        {ruleLine({"Change Surname", "replace", quoted("a"), "ignored", quoted("b")}), 4, 14, "a", "b"},
        {ruleLine({"If Surname"}), 4, 0, "", ""},
    };
    for (const Case& c : cases) {
        // ParseTerm reads and sets the group, so it starts at 0 for each line and nothing carries
        // over from the case before.
        qint32 group = 0;
        const CRulesEngine::ParsedTerm t = engine.ParseTerm(c.line, group);
        SCOPED_TRACE(qPrintable(c.line));
        EXPECT_FALSE(t.Empty);
        EXPECT_EQ(t.FieldCode, c.field);
        EXPECT_EQ(t.OperatorCode, c.op);
        EXPECT_EQ(t.Value, QString::fromUtf8(c.value));
        EXPECT_EQ(t.Replacement, QString::fromUtf8(c.replacement));
    }
    // An empty first field leaves the group as it was.
    qint32 group = CRulesEngine::kActionGroup;
    EXPECT_TRUE(engine.ParseTerm(ruleLine({"  ", "equal to", quoted("x")}), group).Empty);
    // Keeping the group is what lets a line without a prefix belong to the group of the line
    // before.
    EXPECT_EQ(group, CRulesEngine::kActionGroup);
    // A list value is a choice.
    EXPECT_TRUE(engine.ParseTerm(ruleLine({"If Name Style", "equal to", "Standard"}), group).IsChoice);
    EXPECT_EQ(group, CRulesEngine::kFilterGroup);
}

TEST_F(RuleTextTest, ShownTextFillsInUserVariables)
{
    // One token has a label and the other a small v; both are filled by number alone. Filling
    // affects only the text returned with false, and the lists keep the tokens.
    engine.LoadRulesText(ruleText(
        {{"If Surname", "equal to", quoted("[V1:Surname]")}, {"Change Title", "set to", quoted("[v2]")}}));
    engine.SetUserVariableValue(1, QStringLiteral("Smith"));
    engine.SetUserVariableValue(2, QStringLiteral("Dr"));
    EXPECT_EQ(engine.RulesText(false), ruleText({{"If Surname", "equal to", quoted("Smith")},
                                                 {"Change Title", "set to", quoted("Dr")}}));
    EXPECT_EQ(engine.RulesText(true), ruleText({{"If Surname", "equal to", quoted("[V1:Surname]")},
                                                {"Change Title", "set to", quoted("[v2]")}}));
}

class RuleFileTest : public RuleTextTest
{
  protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns void because ASSERT_TRUE needs that. The file is opened without text mode, so CR and
    // LF reach the disk as given, and it is closed when f goes out of scope, before the engine
    // reads it.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, which then fails the comparison in the
    // test.
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Deletes the folder and its files when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(RuleFileTest, LineEndsOfFiles)
{
    // Windows-1252: the separator is byte A0, "é" is E9.
    const QByteArray a = "If Surname\xA0"
                         "equal to\xA0\"Ren\xE9\"";
    const QByteArray b = "Change Title\xA0set to\xA0\"Dr\"";
    struct Case {
        QByteArray bytes;
        int filters;
        int actions;
    };
    // Unlike LoadRulesText, loading a file accepts LF alone as a line end. A last line without a
    // line end is still left out: a, LF, b gives one filter and no action.
    for (const Case& c : {Case{a + "\r\n" + b + "\r\n", 1, 1}, Case{a + "\r" + b + "\r", 1, 1},
                          Case{a + "\n" + b + "\n", 1, 1}, Case{a + "\n" + b, 1, 0}, Case{a, 0, 0},
                          Case{a + "\r\n" + b, 1, 0}}) {
        write(QStringLiteral("r.u5rn"), c.bytes);
        // Blanks around the path are trimmed, and LastRuleFile holds the trimmed path.
        engine.LoadRuleFile(QStringLiteral("  ") + path(QStringLiteral("r.u5rn")) + QStringLiteral(" "));
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(engine.Terms(0).size(), c.filters);
        EXPECT_EQ(engine.Terms(1).size(), c.actions);
        // The file with a single unfinished line gives an empty list, which has no first entry to
        // compare.
        if (c.filters) {
            EXPECT_EQ(engine.Terms(0)[0],
                      ruleLine({"If Surname", "equal to", quoted(QStringLiteral("René"))}));
        }
    }
    EXPECT_EQ(engine.LastRuleFile, path(QStringLiteral("r.u5rn")));
}

TEST_F(RuleFileTest, SaveWritesWhatLoadReadsBack)
{
    const QString text = ruleText({{"If Surname", "equal to", quoted(QStringLiteral("Müller [V1]"))},
                                   {"And If Tag", "is primary", ""},
                                   {"Change Surname", "replace", quoted("ü"), "with", quoted("ue")}});
    engine.LoadRulesText(text);
    // The file must hold the token [V1], not this value, or the rule would lose its variable when
    // saved.
    engine.SetUserVariableValue(1, QStringLiteral("ignored"));
    engine.SaveRuleFile(path(QStringLiteral("out.u5rn")));
    EXPECT_EQ(engine.LastRuleFile, path(QStringLiteral("out.u5rn")));
    const QByteArray bytes = read(QStringLiteral("out.u5rn"));
    // In Windows-1252 "ü" is the single byte FC, and the empty third field of "is primary" leaves
    // its separator at the end of the line.
    EXPECT_TRUE(bytes.startsWith("If Surname\xA0"
                                 "equal to\xA0\"M\xFCller [V1]\"\r\nAnd If Tag\xA0is primary\xA0\r\n"));
    EXPECT_TRUE(bytes.endsWith("\"ue\"\r\n"));

    // A second engine reads the file, so the lists compared can only come from the file.
    CRulesEngine other;
    other.Init(CRulesEngine::Names);
    other.LoadRuleFile(path(QStringLiteral("out.u5rn")));
    EXPECT_EQ(other.Terms(0), engine.Terms(0));
    EXPECT_EQ(other.Terms(1), engine.Terms(1));
}

TEST_F(RuleFileTest, FailuresLeaveListsAndFilesAsTheyWere)
{
    engine.LoadRulesText(
        ruleText({{"If Surname", "is empty", ""}, {"Change Title", "set to", quoted("Dr")}}));
    const QStringList filters = engine.Terms(0);

    try {
        engine.LoadRuleFile(path(QStringLiteral("missing.u5rn")));
        FAIL() << "a missing file loaded";
    } catch (const ArbouError& e) {
        // Number 53 for a missing file; the lists keep their lines because nothing is cleared
        // before the file is read.
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_EQ(engine.Terms(0), filters);
    EXPECT_EQ(engine.Terms(1).size(), 1);

    try {
        engine.SaveRuleFile(path(QStringLiteral("no/such/folder/x.u5rn")));
        FAIL() << "saved into a missing folder";
    } catch (const ArbouError& e) {
        // Number 76 when the folder does not exist, different from the 53 of a missing file.
        EXPECT_EQ(e.number(), 76);
    }

    // A character the code page lacks is refused by name; the old file stays.
    write(QStringLiteral("keep.u5rn"), "old");
    // Terms returns the list itself, so this changes the engine's action directly, without loading
    // text again.
    engine.Terms(1)[0] = ruleLine({"Change Title", "set to", quoted(QStringLiteral("\u0141ukasz"))});
    try {
        engine.SaveRuleFile(path(QStringLiteral("keep.u5rn")));
        FAIL() << "wrote a character the code page lacks";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_TRUE(e.description().contains(QStringLiteral("'\u0141' (U+0141)")))
            << qPrintable(e.description());
    }
    // The text has to be converted before the file is opened for writing, or the old content would
    // be gone by the time the character is refused.
    EXPECT_EQ(read(QStringLiteral("keep.u5rn")), QByteArray("old"));

    // An empty path does nothing.
    engine.LoadRuleFile(QStringLiteral("  "));
    engine.SaveRuleFile(QString());
    // Still the filters loaded at the start, after three failed calls and two with an empty path.
    EXPECT_EQ(engine.Terms(0), filters);
    EXPECT_EQ(engine.RuleFileExtension(), QStringLiteral("u5rn"));
}
