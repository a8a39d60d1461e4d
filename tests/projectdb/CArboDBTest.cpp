#include "projectdb/CArboDB.h"
#include "core/ArbouError.h"
#include "projectdb/OwnIndexFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct VersionCase {
    const char* text;
    qint32 major;
    qint32 minor;
    qint32 build;
    const char* versionString;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One variable of a memory-variable file: its 32-byte header (name padded
// with NULs to 11 bytes, type, 20 bytes of sizes) and a NUL-terminated value.
QByteArray memVariable(const QByteArray& name, const QByteArray& value)
{
    QByteArray header = name.leftJustified(11, '\0', true);
    header += 'C';
    header += QByteArray(20, '\x01');
    return header + value + '\0';
}

} // namespace

TEST(CArboDBTest, ParseVersionGivesProjectVersionString)
{
    const VersionCase cases[] = {
        {"4.0d", 4, 0, 4, "004.000.004"},    {"4.0D", 4, 0, 4, "004.000.004"},
        {"9.05", 9, 5, 0, "009.005.000"},    {"8,0", 8, 0, 0, "008.000.000"},
        {"7", 7, 0, 0, "007.000.000"},       {"1000.2", 1000, 2, 0, "1000.002.000"},
        {" 5.1.2 ", 5, 1, 2, "005.001.002"},
    };
    CArboDB db;
    for (const auto& c : cases) {
        db.ParseVersion(QString::fromLatin1(c.text));
        EXPECT_EQ(db.VersionMajor, c.major) << c.text;
        EXPECT_EQ(db.VersionMinor, c.minor) << c.text;
        EXPECT_EQ(db.VersionBuild, c.build) << c.text;
        EXPECT_EQ(db.VersionString, QString::fromLatin1(c.versionString)) << c.text;
    }
}

TEST(CArboDBTest, ParseVersionWithForeignLetterStopsWithTypeMismatch)
{
    CArboDB db;
    db.ParseVersion(QStringLiteral("6.1.2"));
    try {
        db.ParseVersion(QStringLiteral("8.0x"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(db.VersionMajor, 8);
    EXPECT_EQ(db.VersionMinor, 1);
    EXPECT_EQ(db.VersionString, QStringLiteral("006.001.002"));
}

TEST(CArboDBTest, ProjectLocationFromProjectFile)
{
    CArboDB db;
    db.SetProjectFile(QStringLiteral("/data/family/abc_.pjc"));
    EXPECT_EQ(db.ProjectFolder(), QStringLiteral("/data/family") + QDir::separator());
    EXPECT_EQ(db.ProjectPrefix(), QStringLiteral("abc"));
    EXPECT_EQ(db.ProjectFile(),
              QStringLiteral("/data/family") + QDir::separator() + QStringLiteral("abc_.pjc"));

    db.SetProjectFile(QStringLiteral("C:\\Trees\\abc.pjc"));
    EXPECT_EQ(db.ProjectFolder(), QStringLiteral("C:\\Trees") + QDir::separator());
    EXPECT_EQ(db.ProjectPrefix(), QStringLiteral("ab"));

    db.SetProjectFile(QStringLiteral("abc_.pjc"));
    EXPECT_EQ(db.ProjectFolder(), QString(QDir::separator()));
}

TEST(CArboDBTest, NamesAndReferences)
{
    EXPECT_EQ(CArboDB::TableSuffixToString(QStringLiteral("ST")), QStringLiteral("Styles"));
    EXPECT_EQ(CArboDB::TableSuffixToString(QStringLiteral("Xd")), QStringLiteral("Duplicates"));
    EXPECT_EQ(CArboDB::TableSuffixToString(QStringLiteral("$")), QStringLiteral("Person File"));
    EXPECT_EQ(CArboDB::TableSuffixToString(QStringLiteral("dna")), QStringLiteral("DNA"));
    EXPECT_EQ(CArboDB::DataTypeToString('F'), QStringLiteral("F"));
    EXPECT_EQ(CArboDB::DataTypeToString('M'), QStringLiteral("Memo"));

    EXPECT_EQ(CArboDB::SplitFieldName(QStringLiteral("ta4.NPer")), (QStringList{"ta4", "NPer"}));
    EXPECT_EQ(CArboDB::SplitFieldName(QStringLiteral("g.x->y.z")), (QStringList{"g.x", "y.z"}));
    EXPECT_EQ(CArboDB::SplitFieldName(QStringLiteral("a.b.c")), (QStringList{"a", "b.c"}));
    EXPECT_EQ(CArboDB::SplitFieldName(QStringLiteral("plain")), (QStringList{"plain"}));

    CArboDB db;
    db.TagNameLength = 20;
    EXPECT_EQ(db.PadTagName(QString(25, QLatin1Char('x'))), QString(20, QLatin1Char('x')));
    EXPECT_EQ(db.PadTagName(QStringLiteral("Birth")),
              QStringLiteral("Birth") + QString(15, QLatin1Char(' ')));
}

TEST(CArboDBTest, ReferenceOfOnePartRaisesSubscriptError)
{
    CArboDB db;
    try {
        db.GetField(QStringLiteral("nodelimiter"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(CArboDBTest, UnknownAliasRaisesAliasNotFound)
{
    CArboDB db;
    EXPECT_EQ(db.FindAlias(QStringLiteral("p1"), false), -1);
    EXPECT_EQ(db.FindSuffix(QStringLiteral("n"), false), -2);
    try {
        db.GetTable(QStringLiteral("p.1"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("[CArboDB.FindAlias]"));
        EXPECT_EQ(e.description(), QStringLiteral("Alias not found: p1"));
    }
    try {
        db.FindSuffix(QStringLiteral("st"), true);
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Suffix not found: st"));
    }
    db.CloseTable(QStringLiteral("nothing")); // does nothing
}

// The counter is 32-bit: the aliases go on past ta32766 (the old 16-bit
// counter stopped every table open there).
TEST(CArboDBTest, TemporaryAliasesGoOnPast32767)
{
    CArboDB db;
    EXPECT_EQ(db.NewAlias(), QStringLiteral("ta0"));
    QString alias;
    for (int i = 1; i <= 32768; ++i)
        alias = db.NewAlias();
    EXPECT_EQ(alias, QStringLiteral("ta32768"));
    EXPECT_EQ(db.NewAlias(), QStringLiteral("ta32769"));
}

TEST(CArboDBTest, OwnIndexTagsFollowVersionAndNameOptions)
{
    using OwnIndexFiles::Tags;
    auto names = [](const std::vector<OwnIndexFiles::TagDefinition>& tags) {
        QStringList out;
        for (const auto& t : tags)
            out << t.name + QLatin1Char('=') + t.expression;
        return out;
    };
    EXPECT_EQ(names(Tags("N", 5, false, true)),
              (QStringList{"BYNPER=NPER", "BYRECNO=RECNO", "BYSURNAME=UPPER(SRNAMESORT)"}));
    EXPECT_EQ(
        names(Tags("N", 5, true, true)),
        (QStringList{"BYNPER=NPER", "BYRECNO=RECNO", "BYSTYLEID=STYLEID", "BYSURNAME=UPPER(SRNAMESORT)"}));
    EXPECT_EQ(names(Tags("n", 4, true, true)),
              (QStringList{"BYNPER=NPER", "BYRECNO=RECNO", "BYSTYLEID=0", "BYSURNAME=LEFT(NAME,70)"}));
    EXPECT_EQ(Tags("N", 5, false, false).size(), 2u);
    EXPECT_EQ(Tags("I", 5, false, false).size(), 3u);
    EXPECT_TRUE(Tags("I", 4, false, false).empty());
    EXPECT_TRUE(Tags("P", 5, false, false).empty());
    EXPECT_EQ(names(Tags("P", 4, false, false)), (QStringList{"BYRECNO=RECNO"}));
    for (const auto& t : Tags("M", 5, false, false)) {
        EXPECT_EQ(t.filter, QStringLiteral(".NOT. DELETED()"));
        EXPECT_EQ(t.unique, 0);
        EXPECT_EQ(t.descending, 0);
    }
    EXPECT_TRUE(OwnIndexFiles::HasOwnIndex("st", 5));
    EXPECT_FALSE(OwnIndexFiles::HasOwnIndex("S", 5));
    EXPECT_FALSE(OwnIndexFiles::HasOwnIndex("T", 5));
}

TEST(CArboDBTest, ReadMemVariableFindsTheNamedTextOrGivesTheDefault)
{
    QTemporaryDir dir;
    CArboDB db;
    db.SetProjectFile(dir.filePath(QStringLiteral("old_.pjc")));
    const QString def = QStringLiteral("default");
    EXPECT_EQ(db.ReadMemVariable(QStringLiteral("M_FVALSPLA"), def), def); // no file

    writeFile(dir.filePath(QStringLiteral("old_.mem")), memVariable("M_FVALOTHR", "Mixed M value") +
                                                            memVariable("M_FVALSPLA", "<[CITY]>, <[STATE]>") +
                                                            '\x1A');
    EXPECT_EQ(db.ReadMemVariable(QStringLiteral("M_FVALSPLA"), def), QStringLiteral("<[CITY]>, <[STATE]>"));
    EXPECT_EQ(db.ReadMemVariable(QStringLiteral("M_FVALOTHR"), def), QStringLiteral("Mixed M value"));
    EXPECT_EQ(db.ReadMemVariable(QStringLiteral("m_fvalspla"), def), def); // names match with case
    EXPECT_EQ(db.ReadMemVariable(QStringLiteral("M_MISSING"), def), def);

    // An older project reads its short place template from there; the
    // project-setting readers give their defaults.
    db.VersionMajor = 4;
    EXPECT_EQ(db.ReadShortPlaceTemplate(), QStringLiteral("<[CITY]>, <[STATE]>"));
    EXPECT_EQ(db.GetProjectSettingString("Advanced", "SPTemplate", "x"), QStringLiteral("x"));
    EXPECT_EQ(db.GetProjectSettingLong("Advanced", "SourceRule", 7), 7);
    EXPECT_EQ(db.GetProjectSettingFolder("Advanced", "ImageDirectory", "rel"), QStringLiteral("rel"));
}

TEST(CArboDBTest, VerifyIndexFilesListsEveryMissingFile)
{
    QTemporaryDir dir;
    for (const QChar c : QStringLiteral("$aefgiklmprstuw")) {
        if (c != QLatin1Char('g') && c != QLatin1Char('w'))
            writeFile(dir.filePath(QStringLiteral("fam") + c + QStringLiteral(".cdx")), "x");
    }
    CArboDB db;
    db.SetProjectFile(dir.filePath(QStringLiteral("fam_.pjc")));
    try {
        db.VerifyIndexFiles();
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("[CArboDB.VerifyIndexFiles]"));
        EXPECT_EQ(
            e.description(),
            QStringLiteral("Index files are missing (see below); open the dataset in Arbo to build the index "
                           "files, then close Arbo and try again.\r\n\r\nIndex file(s) missing:\r\nfamg.cdx"
                           "\r\nfamw.cdx"));
    }
}

TEST(CArboDBTest, ReadVersionFromVersionFileOrProjectFile)
{
    QTemporaryDir dir;
    CArboDB db;
    db.SetProjectFile(dir.filePath(QStringLiteral("v_.pjc")));

    writeFile(dir.filePath(QStringLiteral("v_.arbo")), "arbo Version 4.0d\r\nsecond line\r\n");
    writeFile(dir.filePath(QStringLiteral("v_.pjc")), "[Stamp]\r\nPjcVersion=9.0\r\n");
    db.ReadVersion();
    EXPECT_EQ(db.VersionInput, QStringLiteral("4.0D"));
    EXPECT_EQ(db.VersionString, QStringLiteral("004.000.004"));

    QFile::remove(dir.filePath(QStringLiteral("v_.arbo")));
    db.ReadVersion();
    EXPECT_EQ(db.VersionInput, QStringLiteral("9.0"));
    EXPECT_EQ(db.VersionString, QStringLiteral("009.000.000"));

    // A current-structure project file in the old numbering.
    writeFile(dir.filePath(QStringLiteral("v_.pjc")), "[Stamp]\r\nPjcVersion=1.2\r\n");
    db.ReadVersion();
    EXPECT_EQ(db.VersionMajor, 5);
    EXPECT_EQ(db.VersionMinor, 1);
    EXPECT_EQ(db.VersionBuild, 2);
    EXPECT_EQ(db.VersionInput, QStringLiteral("5.1"));
    EXPECT_EQ(db.VersionString, QStringLiteral("005.001.002"));
}
