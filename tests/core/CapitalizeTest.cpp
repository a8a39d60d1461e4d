#include "core/Capitalize.h"
#include "core/ArbouError.h"
#include "core/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Points the program's data folder at a temporary folder for one test.
class CapitalizeLists : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = qgetenv("ARBOU_DATA_DIR");
        m_hadPrevious = qEnvironmentVariableIsSet("ARBOU_DATA_DIR");
        qputenv("ARBOU_DATA_DIR", m_dir.path().toLocal8Bit());
        Capitalize::ExceptionCompares = 0;
    }
    void TearDown() override
    {
        if (m_hadPrevious)
            qputenv("ARBOU_DATA_DIR", m_previous);
        else
            qunsetenv("ARBOU_DATA_DIR");
    }
    void writeList(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name + QStringLiteral(".txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(Capitalize, CharClasses)
{
    Capitalize::InitCharClasses();
    const struct {
        char16_t c;
        int cls;
    } cases[] = {{u'A', 1},      {u'a', 2},      {u'\u00c9', 1}, {u'\u00e9', 2},
                 {u'\u00df', 2}, {u'\u0160', 1}, {u'\u0161', 2}, {u'\u00ff', 2},
                 {u'1', 0},      {u'\'', 0},     {u'\0', 0},     {u'\u4e2d', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Capitalize::CharClass(QChar(c.c)), c.cls) << int(c.c);
}

TEST(Capitalize, GetCaseStyle)
{
    const struct {
        const char16_t* text;
        int style;
    } cases[] = {{u"JAMES", 1}, {u"james", 2},  {u"James", 4},      {u"jAMES", 4},      {u"123", 0},
                 {u"", 0},      {u"O'NEIL", 1}, {u"\u00c9MILE", 1}, {u"stra\u00dfe", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Capitalize::GetCaseStyle(u(c.text)), c.style) << u(c.text).toStdString();
}

TEST(Capitalize, CapitalizeWordsAndPlaces)
{
    const struct {
        const char16_t* text;
        const char16_t* words;
        const char16_t* place;
    } cases[] = {
        {u"", u"", u""},
        {u"o'neil", u"O'Neil", u"O'Neil"},
        {u"ANNE-MARIE", u"Anne-Marie", u"Anne-Marie"},
        {u"macleod", u"Macleod", u"Macleod"},
        {u"3rd", u"3Rd", u"3Rd"},
        {u"\u00c9MILE ZOLA", u"\u00c9mile Zola", u"\u00c9mile Zola"},
        {u"stra\u00dfe", u"Stra\u00dfe", u"Stra\u00dfe"},
        {u"smith's farm", u"Smith'S Farm", u"Smith's Farm"},
        {u"SMITH'S FARM", u"Smith'S Farm", u"Smith'S Farm"},
        {u"at smith's", u"At Smith'S", u"At Smith'S"},
        {u"church of st. mary and all saints", u"Church Of St. Mary And All Saints",
         u"Church of St. Mary and All Saints"},
        {u"a coru\u00f1a", u"A Coru\u00f1a", u"a Coru\u00f1a"},
        {u"isle of man", u"Isle Of Man", u"Isle of Man"},
        {u"land in the hills", u"Land In The Hills", u"Land in The Hills"},
        {u"stratford upon avon", u"Stratford Upon Avon", u"Stratford Upon Avon"},
        {u"x of of y", u"X Of Of Y", u"X of Of Y"}, // replaced occurrences do not overlap
        {u"near or far", u"Near Or Far", u"near or Far"},
        // Letters whose other case the code page lacks stay as they are.
        {u"\u00b5m \u0192oo", u"\u00b5m \u0192oo", u"\u00b5m \u0192oo"},
        {u"\u00ffves \u0178VES", u"\u0178ves \u0178ves", u"\u0178ves \u0178ves"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Capitalize::CapitalizeWords(u(c.text)), u(c.words)) << u(c.text).toStdString();
        EXPECT_EQ(Capitalize::CapitalizePlace(u(c.text)), u(c.place)) << u(c.text).toStdString();
    }
}

TEST(Capitalize, LowercaseWordIsExact)
{
    EXPECT_EQ(Capitalize::LowercaseWord(QStringLiteral("Of Man"), QStringLiteral("Of")),
              QStringLiteral("of Man"));
    EXPECT_EQ(Capitalize::LowercaseWord(QStringLiteral("OF Man"), QStringLiteral("Of")),
              QStringLiteral("OF Man"));
    EXPECT_EQ(Capitalize::LowercaseWord(QStringLiteral("Isle Of"), QStringLiteral("Of")),
              QStringLiteral("Isle Of"));
    EXPECT_EQ(Capitalize::LowercaseWord(QStringLiteral("Offa Of Mercia"), QStringLiteral("Of")),
              QStringLiteral("Offa of Mercia"));
}

TEST(Capitalize, WalksOverflowBeyond32767Characters)
{
    const QString longest(32767, QLatin1Char('a'));
    EXPECT_EQ(Capitalize::CapitalizeWords(longest).size(), 32767);
    const QString tooLong(32768, QLatin1Char('a'));
    for (int member = 0; member < 3; ++member) {
        try {
            if (member == 0)
                Capitalize::CapitalizeWords(tooLong);
            else if (member == 1)
                Capitalize::CapitalizePlace(tooLong);
            else
                Capitalize::GetCaseStyle(tooLong);
            ADD_FAILURE() << "member " << member << " raised nothing";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), RunTimeError::Overflow);
        }
    }
}

TEST_F(CapitalizeLists, LoadsAndFindsExceptions)
{
    writeList(QStringLiteral("surnames"),
              Windows1252::encode(
                  u(u"  MacLeod \r\n't Hart\r\n\r\nDeWitt\r\nDewitt\r\nMcDonald\r\n\u00c6r\u00f8\r\n")));
    ExceptionTable table(1024);
    Capitalize::LoadExceptions(table, QStringLiteral("surnames"));

    EXPECT_EQ(table.Count(13), 2); // MacLeod, McDonald
    EXPECT_EQ(table.Count(0), 2);  // 't Hart, Ærø
    EXPECT_EQ(table.Count(1), 1);  // the empty line
    EXPECT_EQ(table.Row(1).at(0), QString());
    EXPECT_EQ(table.Count(4), 2);

    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral(" MACLEOD ")), QStringLiteral("MacLeod"));
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("'T HART")), QStringLiteral("'t Hart"));
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("dewitt")),
              QStringLiteral("DeWitt")); // first wins
    EXPECT_EQ(Capitalize::FindException(table, u(u"\u00c6R\u00d8")), u(u"\u00c6r\u00f8"));
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("Macleay")), QString());
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("Adams")), QString()); // never the empty entry
}

TEST_F(CapitalizeLists, CountsEveryComparison)
{
    writeList(QStringLiteral("titles"), "Mr.\r\nMrs.\r\nMiss\r\nDr.\r\n");
    ExceptionTable table(128);
    Capitalize::LoadExceptions(table, QStringLiteral("titles"));
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("MRS.")), QStringLiteral("Mrs."));
    EXPECT_EQ(Capitalize::ExceptionCompares, 2);
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("Ms.")), QString());
    EXPECT_EQ(Capitalize::ExceptionCompares, 5);
}

TEST_F(CapitalizeLists, LineFeedsAloneAndNoFinalLineEnd)
{
    writeList(QStringLiteral("places"), "USA\nUK");
    ExceptionTable table(128);
    Capitalize::LoadExceptions(table, QStringLiteral("places"));
    EXPECT_EQ(table.Row(21), (QStringList{QStringLiteral("USA"), QStringLiteral("UK")}));
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("uk")), QStringLiteral("UK"));
}

TEST_F(CapitalizeLists, MissingFileGivesEmptyTable)
{
    ExceptionTable table(128);
    writeList(QStringLiteral("suffixes"), "Jr.\r\n");
    Capitalize::LoadExceptions(table, QStringLiteral("suffixes"));
    EXPECT_EQ(table.Count(10), 1);
    Capitalize::LoadExceptions(table, QStringLiteral("nosuchlist"));
    for (int row = 0; row < ExceptionTable::RowCount; ++row)
        EXPECT_EQ(table.Count(row), 0);
}

TEST_F(CapitalizeLists, RowOverflowNamesTheListAndTheLine)
{
    QByteArray full;
    for (int i = 0; i < 1024; ++i)
        full += "M" + QByteArray::number(i) + "\r\n";
    writeList(QStringLiteral("surnames"), full);
    ExceptionTable table(1024);
    Capitalize::LoadExceptions(table, QStringLiteral("surnames"));
    EXPECT_EQ(table.Count(13), 1024);

    writeList(QStringLiteral("surnames"), "Adams\r\n" + full + "  Mx \r\nZed\r\n");
    try {
        Capitalize::LoadExceptions(table, QStringLiteral("surnames"));
        ADD_FAILURE() << "the 1025th M entry was taken";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.description(), QStringLiteral("surnames exceptions table size exceeded at Mx"));
    }
    for (int row = 0; row < ExceptionTable::RowCount; ++row)
        EXPECT_EQ(table.Count(row), 0) << "row " << row;
}

TEST(Capitalize, ShippedListsLoadFromTheProgramFolder)
{
    ASSERT_FALSE(qEnvironmentVariableIsSet("ARBOU_DATA_DIR"));
    ExceptionTable table(1024);
    Capitalize::LoadExceptions(table, QStringLiteral("surnames"));
    EXPECT_EQ(Capitalize::FindException(table, QStringLiteral("MCDONALD")), QStringLiteral("McDonald"));
    ExceptionTable suffixes(128);
    Capitalize::LoadExceptions(suffixes, QStringLiteral("suffixes"));
    EXPECT_EQ(Capitalize::FindException(suffixes, QStringLiteral("iii")), QStringLiteral("III"));
}
