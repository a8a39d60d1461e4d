/*
 * Exercises the export of tag type sentences to a text file with one line per tag type. The
 * fixture builds a project with types to be written, changed or skipped; the tests run
 * CExportSentences on it, directly or through the panel, and compare the file byte for byte or in
 * part. A line holds the type number, the Admin value, the padded name and the sentence, separated
 * by TABs, below a header line that names the project.
 */
#include "tools/events/CExportSentences.h"

#include "tests/support/FakeWindow.h"
#include "tests/tools/events/SentenceTestSupport.h"
#include "tools/events/SentenceTools.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace SentenceTest;

namespace
{

// Tag types of every kind the export passes over or changes: a TAB in a
// name and in a memo, line breaks inside a sentence, the parent groups, a
// deleted one and one of the other data set.
const char* const kProject = R"(prefix: Exp
version: 8.0
dataset: 1 = Main
dataset: 2 = Other
standard: no
[t]
ETypeNum=5 | Admin=1 | ETypeName=Birth | TSentence=[L=ENGLISH][R=Principal][P] was born.[L=FRENCH][R=Principal][P] est ne.
ETypeNum=6 | Admin=10 | ETypeName=Cen\tsus | TSentence=[L=ENGLISH][P] was\ncounted\r\nhere\tthen.
ETypeNum=7 | Admin=2 | ETypeName=Father | TSentence=[L=ENGLISH]x
ETypeNum=8 | Admin=3 | ETypeName=Mother | TSentence=[L=ENGLISH]x
ETypeNum=9 | Admin=12 | ETypeName=Parent | TSentence=[L=ENGLISH]x
ETypeNum=10 | Admin=10 | ETypeName=Gone | TSentence=[L=ENGLISH]x | deleted
ETypeNum=11 | Admin=10 | ETypeName=Census | DSID=2 | TSentence=[L=ENGLISH]x
ETypeNum=12 | Admin=4 | ETypeName=Death | TSentence=Stray[L=ENGLISH]died
)";

class CExportSentencesTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    QString out;

    void SetUp() override
    {
        QString project = QString::fromLatin1(kProject);
        // "\t" and "\r" are no escapes of the builder's: a real TAB and CR.
        project.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
        // The \n in the texts is left as it is for the builder to turn into a line break.
        project.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        ASSERT_TRUE(w.open(project));
        out = w.folder() + QStringLiteral("/out/sentence.txt");
        QDir().mkpath(w.folder() + QStringLiteral("/out"));
    }
    // A file that cannot be opened reads as empty, so a missing export fails the comparison
    // instead of stopping the test.
    QByteArray written() const
    {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Built at run time, because the project folder is part of the line.
    QByteArray header() const
    {
        return "0\t" + QDir::toNativeSeparators(w.folder()).toUtf8() + "/Exp_.arbo\r\n";
    }
};

TEST_F(CExportSentencesTest, AllLanguagesGoOutAsStoredOnOneLineEach)
{
    const Files before = snapshot(w.folder());
    CExportSentences tool(w);
    ASSERT_TRUE(tool.Run({out, QString()}));
    EXPECT_TRUE(w.errors.empty());
    // Names are padded to 20 characters. A TAB becomes a space, so it cannot pass for a separator,
    // while line breaks vanish with nothing in their place: "was", "counted" and "here" run
    // together. Types 7 to 11 are missing: the parent groups, the deleted one and the one of data
    // set 2.
    EXPECT_EQ(text(written()),
              text(header() + "5\t1\tBirth               \t[L=ENGLISH][R=Principal][P] was born.[L=FRENCH]"
                              "[R=Principal][P] est ne.\r\n"
                              "6\t10\tCen sus             \t[L=ENGLISH][P] wascountedhere then.\r\n"
                              "12\t4\tDeath               \tStray[L=ENGLISH]died\r\n"));
    // The header line is not counted.
    EXPECT_EQ(tool.TagTypesWritten, 3);
    // Nothing of the project changed and no log was written.
    const QStringList changed = changedFiles(before, snapshot(w.folder()));
    EXPECT_EQ(changed, QStringList{"out/sentence.txt"});
    EXPECT_TRUE(w.logText.isEmpty());
}

TEST_F(CExportSentencesTest, OneLanguageGoesOutAsItsBlockOrABareMarker)
{
    // The language is matched without regard to case. A stored block keeps its own spelling,
    // FRENCH, while a type without one gets a marker spelled as requested, french. The stray text
    // of type 12 belongs to no language and is dropped.
    ASSERT_TRUE(CExportSentences(w).Run({out, QStringLiteral("french")}));
    EXPECT_EQ(text(written()),
              text(header() + "5\t1\tBirth               \t[L=FRENCH][R=Principal][P] est ne.\r\n"
                              "6\t10\tCen sus             \t[L=french]\r\n"
                              "12\t4\tDeath               \t[L=french]\r\n"));
}

TEST_F(CExportSentencesTest, AFileThatCannotBeCreatedIsReportedAndNothingWritten)
{
    ASSERT_FALSE(CExportSentences(w).Run({w.folder() + QStringLiteral("/missing/folder/s.txt"), QString()}));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.errors.front().description().contains("missing/folder/s.txt"));
}

TEST_F(CExportSentencesTest, ThePanelAsksForTheFileAndRemembersIt)
{
    QComboBox list;
    list.addItems({QStringLiteral("<All Languages>"), QStringLiteral("FRENCH")});
    list.setCurrentIndex(1);
    w.controls.insert(QStringLiteral("cmbSRLanguage"), &list);
    // The file name outlives a run, so a leftover from earlier would spoil the checks below.
    SentenceTools::SentenceFileName().clear();

    // An empty name stands for a cancelled dialog: the title shows that it was asked, and no file
    // may appear.
    w.questions.saveNames = {QString()};
    CExportSentences::RunFromPanel(w);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(w.questions.titles.value(0), "Save Sentence Export As...");

    w.questions.saveNames = {out};
    CExportSentences::RunFromPanel(w);
    EXPECT_TRUE(written().contains("[L=FRENCH][R=Principal][P] est ne."));
    EXPECT_EQ(SentenceTools::SentenceFileName(), out);
    EXPECT_EQ(SentenceTools::OfferedFileName(), out);
}

// An empty tag type table: the header line alone; a structure-4 project
// (no data sets) exports the same way.
TEST(CExportSentencesOlderTest, EmptyAndOlderProjects)
{
    FakeWindow empty;
    ASSERT_TRUE(empty.open(QStringLiteral("prefix: E\nversion: 8.0\nstandard: no\n")));
    const QString file = empty.folder() + QStringLiteral("/s.txt");
    ASSERT_TRUE(CExportSentences(empty).Run({file, QString()}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One line end means the header alone, without even an empty line after it.
    EXPECT_EQ(f.readAll().count("\r\n"), 1);

    FakeWindow old;
    ASSERT_TRUE(
        old.open(QStringLiteral("prefix: Old\nversion: 4.0d\nstandard: no\n[t]\n"
                                "ETypeNum=3 | Admin=1 | ETypeName=Birth | TSentence=[L=ENGLISH]b\n")));
    const QString oldFile = old.folder() + QStringLiteral("/s.txt");
    ASSERT_TRUE(CExportSentences(old).Run({oldFile, QString()}));
    QFile g(oldFile);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // In this older project the name is padded to 10 characters, not 20.
    EXPECT_TRUE(g.readAll().endsWith("\r\n3\t1\tBirth     \t[L=ENGLISH]b\r\n"));
}

} // namespace
