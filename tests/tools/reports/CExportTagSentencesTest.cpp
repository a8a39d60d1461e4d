/*
 * Runs the tag type sentence export on a small project built from text, once as version 4.0d and
 * once as 8.0. The fixture opens that project before each test; a test then either exports to a
 * file or builds the document in memory and reads it with path queries. While it works through the
 * languages, the export moves the window's default tag types, so several tests end by checking
 * that the default is the English set again.
 */
#include "tools/reports/CExportTagSentences.h"

#include "ExportTestSupport.h"
#include "projectdb/CArboTagTypes.h"

using namespace ExportTest;

namespace
{

// Tag types with sentences in English and French (French role labels for
// the first), a role sentence that names its own role, line breaks and a
// TAB inside a sentence, a tag type without sentences and the parent groups.
const char* const kTags = R"(prefix: Se
version: {version}
dataset: 1 = Main
standard: no
[t]
ETypeNum=1 | Admin=6 | ETypeName=Wedding | TSentence=[LABELS:][RL=00001][L=ENGLISH]Groom[L=FRENCH]Marie[RL=00002][L=ENGLISH]Witness[L=FRENCH]Temoin[:LABELS][L=ENGLISH][R=00001][P] married [R:00001] before [R:00002].[R=00002][W] saw [R:00002] sign.[L=FRENCH][R=00001][P] a epouse\n[R:00002].
ETypeNum=2 | Admin=2 | ETypeName=Father | TSentence=[L=ENGLISH][R=Principal][P] is a father.
ETypeNum=3 | Admin=3 | ETypeName=Mother | TSentence=[L=ENGLISH][R=Principal][P] is a mother.
ETypeNum=4 | Admin=12 | ETypeName=Parent | TSentence=[L=ENGLISH][R=Principal][P] is a parent.
ETypeNum=5 | Admin=99 | ETypeName=Note | TSentence=[L=ENGLISH][R=Principal][M]{tab}noted.
ETypeNum=6 | Admin=10 | ETypeName=Silent
)";

class CExportTagSentencesTest : public ExportFixture
{
  protected:
    QString description(const QString& tags)
    {
        // In a raw string \n stays a backslash and an n, so the French sentence keeps to one line
        // of the description. The tab has to be put in here, since the raw string holds only its
        // marker.
        QString text = tags;
        text.replace(QStringLiteral("{version}"), version());
        text.replace(QStringLiteral("{tab}"), QStringLiteral("\t"));
        return text;
    }
    void SetUp() override { open(description(QString::fromLatin1(kTags))); }

    // The set the window's default points at now is the ENGLISH one.
    static bool defaultIsEnglish(FakeWindow& window)
    {
        // Compares addresses, not contents: an equal copy of the English set would not do. If
        // ENGLISH has no entry, the pointer is null and the answer is false.
        return &window.DefaultLanguageTagTypes() ==
               window.tagTypesByLanguage.value(QStringLiteral("ENGLISH")).get();
    }
};

} // namespace

TEST_P(CExportTagSentencesTest, XmlMatchesTheExpectedDocument)
{
    const QString path =
        runXml(&CExportTagSentences::Run, QStringLiteral("Sentences"), QStringLiteral("sentences.xml"));
    ASSERT_TRUE(w.errors.empty());
    expectMatchesFile(comparableOutput(path), QStringLiteral("sentences-%1.xml").arg(version()));
    EXPECT_TRUE(defaultIsEnglish(w));
}

TEST_P(CExportTagSentencesTest, RolesNamedInTheirLanguageAndSelfTestedBeforeReplacing)
{
    CExportTagSentences exporter(w);
    // Six tag types less the three parent groups (Admin 2, 3 and 12) leave 3. Silent counts
    // although it has no sentence.
    ASSERT_EQ(exporter.BuildDocument(), 3);
    XmlDocument& doc = exporter.Document();
    EXPECT_EQ(texts(doc, "/document/tag/v[@t='name']"), (QStringList{"Wedding", "Note", "Silent"}));
    // The group follows from Admin: 6 gives Marriage, 99 Other and 10 Address.
    EXPECT_EQ(texts(doc, "/document/tag/v[@t='group']"), (QStringList{"Marriage", "Other", "Address"}));

    const QString english = "/document/tag[@id='1']/language[v[@t='name']='ENGLISH']/role/";
    EXPECT_EQ(texts(doc, english + "v[@t='label']"), (QStringList{"Groom", "Witness"}));
    EXPECT_EQ(texts(doc, english + "v[@t='sentence']"),
              (QStringList{"[P] married [R:Groom] before [R:Witness].", "[W] saw [R:Witness] sign."}));
    // Each English sentence names the ID of its own role, 00001 in the first and 00002 in the
    // second. That must be tested on the IDs, because after the replacement the text holds Groom
    // and Witness instead.
    EXPECT_EQ(texts(doc, english + "v[@t='sentence']/@class"), (QStringList{"self", "self"}));

    const QString french = "/document/tag[@id='1']/language[v[@t='name']='FRENCH']/role/";
    // Temoin has a French label but no French sentence, so only the first role is listed.
    EXPECT_EQ(texts(doc, french + "v[@t='label']"), QStringList{"Marie"});
    // The line break goes; the IDs become the French names.
    EXPECT_EQ(texts(doc, french + "v[@t='sentence']"), QStringList{"[P] a epouse[R:Temoin]."});
    // This sentence belongs to role 00001 and names only 00002, so it gets no class attribute.
    EXPECT_TRUE(texts(doc, french + "v[@t='sentence']/@class").isEmpty());

    // The tab between [M] and the text is dropped without leaving a blank.
    EXPECT_EQ(texts(doc, "/document/tag[@id='5']//v[@t='sentence']"), QStringList{"[M]noted."});
    EXPECT_TRUE(texts(doc, "/document/tag[@id='6']/language").isEmpty());
    EXPECT_TRUE(defaultIsEnglish(w));
}

TEST_P(CExportTagSentencesTest, LanguageWithoutTagTypesOfItsOwnTakesEnglishLabels)
{
    // The French sentence stays in the tag type's memo; only the set that supplies French names is
    // gone. Role 00001 is then labelled Groom, and 00002 inside the sentence becomes Witness.
    w.tagTypesByLanguage.remove(QStringLiteral("FRENCH"));
    CExportTagSentences exporter(w);
    exporter.BuildDocument();
    const QString french = "/document/tag[@id='1']/language[v[@t='name']='FRENCH']/role/";
    EXPECT_EQ(texts(exporter.Document(), french + "v[@t='label']"), QStringList{"Groom"});
    EXPECT_EQ(texts(exporter.Document(), french + "v[@t='sentence']"),
              QStringList{"[P] a epouse[R:Witness]."});
}

TEST_P(CExportTagSentencesTest, DefaultTagTypesComeBackAfterAnError)
{
    // The French block points the default at the French set; the next tag
    // type's memo has two English blocks and cannot be read.
    FakeWindow broken;
    QString tags = QString::fromLatin1(kTags);
    tags.replace(
        QStringLiteral("ETypeNum=5 | Admin=99 | ETypeName=Note | TSentence="),
        QStringLiteral("ETypeNum=5 | Admin=99 | ETypeName=Note | TSentence=[L=ENGLISH]a[L=ENGLISH]"));
    ASSERT_TRUE(broken.open(description(tags)));
    CExportTagSentences exporter(broken);
    try {
        exporter.BuildDocument();
        // FAIL leaves the test at once, so the check of the default after the catch is reached
        // only when the error did come.
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), 457);
        // The name of the tag type being worked on is put before the error's own text, so the user
        // can find the record.
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Error processing Tag Type 'Note'\r\n")))
            << error.description().toStdString();
    }
    EXPECT_TRUE(defaultIsEnglish(broken));
}

TEST_P(CExportTagSentencesTest, OnlyParentGroupsNothingToExport)
{
    FakeWindow parents;
    ASSERT_TRUE(parents.open(description(QStringLiteral(
        "prefix: Pa\nversion: {version}\ndataset: 1 = Main\nstandard: no\n[t]\n"
        "ETypeNum=2 | Admin=2 | ETypeName=Father | TSentence=[L=ENGLISH][R=Principal][P] is a father.\n"
        "ETypeNum=4 | Admin=12 | ETypeName=Parent\n"))));
    ExportOptions options;
    options.dataText = QStringLiteral("Sentences");
    options.setStylesheet = false;
    options.outputPath = QDir(parents.folder()).filePath(QStringLiteral("sentences.xml"));
    CExportTagSentences::Run(parents, options);
    // With nothing but parent groups the user gets this message and no file is made, not even an
    // empty document.
    EXPECT_EQ(parents.questions.asked, QStringList{QStringLiteral("No sentences to export.")});
    EXPECT_FALSE(QFile::exists(options.outputPath));
}

TEST_P(CExportTagSentencesTest, HtmlThroughTheStandardStylesheetInOneLanguage)
{
    w.knownLanguages = {QStringLiteral("ENGLISH"), QStringLiteral("FRENCH")};
    const QString html = runHtml(&CExportTagSentences::Run, QStringLiteral("Sentences"),
                                 QStringLiteral("sentences.htm"), chooseEntry(QStringLiteral("French")));
    // Only the chosen language may reach the page. The same tag type has an English sentence with
    // [R:Groom], which would show up if the choice were ignored.
    EXPECT_TRUE(html.contains(QStringLiteral("[P] a epouse[R:Temoin].")));
    EXPECT_FALSE(html.contains(QStringLiteral("[R:Groom]")));
    EXPECT_TRUE(defaultIsEnglish(w));
}

INSTANTIATE_TEST_SUITE_P(Versions, CExportTagSentencesTest, ::testing::Values("4.0d", "8.0"));
