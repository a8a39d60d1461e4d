/*
 * Checks the listing of a project's tables and the field descriptions used for it. The description
 * file is first read raw and held against the schemas of the project versions, then read through
 * the program's own reader. The tests after that run the tool on small projects with an output
 * folder below the project's own, compare the listing and the class text with stored files, and
 * check what is shown after success and after failure.
 */
#include "tools/reports/CShowDB.h"

#include "core/CStringBuilder.h"
#include "core/Windows1252.h"
#include "tests/support/ExpectedFiles.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectSchema.h"
#include "tools/reports/FieldDescriptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace
{

using ExpectedFiles::readAll;

// The expected file of that name.
QByteArray expected(const QString& name, const QByteArray& actual)
{
    return ExpectedFiles::expected(QStringLiteral(ARBOU_SOURCE_DIR "/tests/tools/reports/expected"), name, actual);
}

QMap<QString, QByteArray> projectFiles(const QString& folder)
{
    // Unlike the report tests this leaves no file type out: the tool writes to the subfolder out,
    // so the project's own files must stay exactly as they were.
    return ExpectedFiles::folderFiles(folder);
}

const QString kFieldData = QStringLiteral(ARBOU_SOURCE_DIR "/data/Field Data.txt");

TEST(FieldData, DescribesEveryFieldOfEveryStructureOnceWithAnUpperCaseKey)
{
    QFile file(kFieldData);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> keys;
    // Lines must end in CR and LF. One that ends in LF alone would run into the next, give three
    // parts instead of two and fail the count below.
    const QStringList lines = Windows1252::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        EXPECT_EQ(parts.at(0), parts.at(0).toUpper()) << line.toStdString();
        EXPECT_FALSE(parts.at(1).trimmed().isEmpty()) << line.toStdString();
        // Has to come before the insert, because a set silently drops a second equal key.
        EXPECT_FALSE(keys.contains(parts.at(0))) << "twice: " << line.toStdString();
        keys.insert(parts.at(0));
    }
    QStringList missing;
    // Gathers the missing keys instead of stopping at the first, so one run names them all. A
    // field that several versions share is listed once.
    auto check = [&](const SchemaTable& table) {
        for (const SchemaField& field : table.fields) {
            // The table's suffix and the field name in upper case, joined by a dot: suffix $ and
            // field Sex give $.SEX.
            const QString key = table.suffix.toUpper() + QLatin1Char('.') + field.name.toUpper();
            if (!keys.contains(key) && !missing.contains(key))
                missing << key;
        }
    };
    // Four versions, each with both values of the flag, make eight sets of tables. The DNA table
    // is checked separately after them.
    for (int version : {8, 6, 5, 4})
        for (bool later : {false, true})
            for (const SchemaTable& table : ProjectSchema::Tables(version, later))
                check(table);
    check(ProjectSchema::DnaTable());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    // The program reads it the same way.
    EXPECT_EQ(FieldDescriptions::Read(kFieldData).size(), keys.size());
}

TEST(FieldData, AKeyGivenTwiceIsAnErrorNamingItsLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Field Data.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no tab here\r\n$.SEX\tSex\r\n$.SEX \t Again\r\n");
    file.close();
    try {
        FieldDescriptions::Read(path);
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), 457);
        EXPECT_TRUE(error.description().contains(QStringLiteral("$.SEX in line 3"))) << error.what();
    }
    // A file that is not there is an error too, not an empty set of descriptions.
    EXPECT_THROW(FieldDescriptions::Read(dir.filePath(QStringLiteral("none.txt"))), ArbouError);
}

struct ListingCase {
    const char* version;
    bool dna;
    bool html;
    const char* expectedFile;
};

void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.expectedFile;
}

// The expected file's name without its extension, as a test name.
std::string caseName(const ::testing::TestParamInfo<ListingCase>& info)
{
    // showdb-8-nodna.log becomes showdb_8_nodna. The extension is lost, so two cases that differ
    // only in .htm and .log would get the same name, which GoogleTest refuses.
    std::string name = info.param.expectedFile;
    name = name.substr(0, name.rfind('.'));
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

class CShowDBTest : public ::testing::TestWithParam<ListingCase>
{
};

TEST_P(CShowDBTest, ListsEveryTableAsTheExpectedFileAndWritesTheClassText)
{
    const ListingCase& c = GetParam();
    FakeWindow window;
    // The & in the prefix gives the HTML listing a character that it must escape.
    QString description = QStringLiteral("prefix: Db&Co\nversion: ") + QLatin1String(c.version) +
                          QStringLiteral("\n");
    if (c.dna)
        description += QStringLiteral("dna: yes\n");
    ASSERT_TRUE(window.open(description));
    const auto before = projectFiles(window.folder());
    CShowDB tool(window);
    tool.OutputFolder = QDir(window.folder()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(tool.Run({c.html}));
    EXPECT_TRUE(window.errors.empty());

    QByteArray text = readAll(tool.ListingPath);
    // The project folder differs from run to run, so it is replaced by a fixed marker before
    // comparing. The path is encoded as Windows-1252 first, because the listing is searched as
    // bytes.
    text.replace(Windows1252::encode(window.Project().ProjectFolder()), "{project}/");
    EXPECT_EQ(text, expected(QString::fromLatin1(c.expectedFile), text));
    if (c.html) {
        EXPECT_EQ(QFileInfo(tool.ListingPath).fileName(), QStringLiteral("Format.htm"));
        EXPECT_EQ(window.shown.last(), QStringLiteral("open:") + tool.ListingPath + QStringLiteral("|"));
    } else {
        // The log's name changes with each run, so only its form is checked: eight digits, a
        // hyphen, six digits. The HTML listing has a fixed name and is opened, while the log is
        // shown as a file.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}\\.log$"))
                        .match(QFileInfo(tool.ListingPath).fileName())
                        .hasMatch());
        EXPECT_EQ(window.shown.last(), QStringLiteral("file:") + tool.ListingPath);
    }
    EXPECT_EQ(QFileInfo(tool.ClassTextPath).fileName(), QStringLiteral("CSharpFields.txt"));
    EXPECT_EQ(projectFiles(window.folder()), before);
    EXPECT_EQ(window.Project().OpenTableCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Listings, CShowDBTest,
                         ::testing::Values(ListingCase{"8.0", true, true, "showdb-8.htm"},
                                           ListingCase{"8.0", false, false, "showdb-8-nodna.log"},
                                           ListingCase{"4.0d", false, false, "showdb-4.log"}),
    caseName);

TEST(CShowDB, ClassTextOfEveryTable)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral("prefix: Cls\nversion: 8.0\ndna: yes\n")));
    CShowDB tool(window);
    tool.OutputFolder = QDir(window.folder()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(tool.Run({true}));
    const QByteArray text = readAll(tool.ClassTextPath);
    // The listing cases check only the name of this file; here its content is compared, with the
    // DNA table included.
    EXPECT_EQ(text, expected(QStringLiteral("CSharpFields-8.txt"), text));
}

TEST(CShowDB, FilesPlantedAsLinksInTheOutputFolderAreReplacedNotWrittenThrough)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral("prefix: Lnk\nversion: 8.0\n")));
    const QDir out(QDir(window.folder()).filePath(QStringLiteral("out")));
    ASSERT_TRUE(QDir().mkpath(out.path()));
    const QString victim = QDir(window.folder()).filePath(QStringLiteral("victim.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Both output names exist as links before the run. The tool has to put a new file in place of
    // each link; if it opened the name and wrote, the text would land in victim.txt and "keep"
    // would be lost.
    for (const char* name : {"Format.htm", "CSharpFields.txt"})
        ASSERT_TRUE(QFile::link(victim, out.filePath(QString::fromLatin1(name))));
    CShowDB tool(window);
    tool.OutputFolder = out.path();
    ASSERT_TRUE(tool.Run({true}));
    EXPECT_EQ(readAll(victim), QByteArray("keep"));
    for (const char* name : {"Format.htm", "CSharpFields.txt"})
        EXPECT_FALSE(QFileInfo(out.filePath(QString::fromLatin1(name))).isSymLink()) << name;
}

TEST(CShowDB, AnOutputFolderThatCannotBeMadeIsReportedAndNothingIsShown)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral("prefix: Bad\nversion: 8.0\n")));
    // An ordinary file stands where a folder would be needed, so the folder out cannot be made
    // below it.
    const QString blocker = QDir(window.folder()).filePath(QStringLiteral("file"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CShowDB tool(window);
    tool.OutputFolder = blocker + QStringLiteral("/out");
    EXPECT_FALSE(tool.Run({true}));
    ASSERT_EQ(window.errors.size(), 1u);
    // The path is set only for a listing that was written, so a caller can tell from an empty one
    // that there is nothing to open.
    EXPECT_TRUE(tool.ListingPath.isEmpty());
    for (const QString& line : window.shown)
        EXPECT_FALSE(line.startsWith(QStringLiteral("open:"))) << line.toStdString();
}

} // namespace
