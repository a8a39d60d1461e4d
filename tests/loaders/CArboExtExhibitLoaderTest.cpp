/*
 * Checks the loader that turns a stored exhibit into something ready to show: its type, its file
 * or text, and the settings embedded as bracketed codes in its description. The fixture writes
 * five exhibit rows and a real picture, then opens the table and sets the image folder. Loading a
 * record resolves the file, strips the codes from Descript and fills the public fields. The tests
 * then cover failed loads, writing a description back, walks and lists by subject, lookup by name
 * and the building of links.
 */
#include "LoaderFixture.h"

#include "core/CSetLongSequence.h"
#include "loaders/CArboExtExhibitLoader.h"

#include <QDir>
#include <QImage>

class CArboExtExhibitLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        // 1: an external picture stored with another machine's path, found
        // in the image folder, with web codes, a caption and an image map
        // block in its description; 2: an HTML text kept in the project;
        // 3: a sound whose file is nowhere; 4: deleted; 5: the ignore code
        // before a link code and a width that is no number.
        const bool v5 = current();
        // One arg call fills all three placeholders, and %2 occurs twice, so Letter and Gone get
        // the same type. For older versions the parts are empty, and the loader has to work out
        // type, caption and ID without stored fields. Plain names no type in either case.
        db = openProject(
            QStringLiteral(
                "[i]\n"
                "XName=Porch | RlType=G | RlNum=12 | Primary=T | IFilename=C:\\Pics\\photo.png | "
                "Descript=A photo [:WL-EMBED-LEFT:][WL-MIN-WIDTH:]300[:wl-min-width] "
                "[WL-LINK-TEXT:]See;this;now[:WL-LINK-TEXT]caption:On the porch; more\\n"
                "Visible[HID:]<MAP name=\"m\"><area></map>[:HID] %1\n"
                "XName=Letter | RlType=_ | RlNum=3 | Text=<p>Dear John</p> %2\n"
                "XName=Song | RlType=_ | RlNum=3 | AFilename=C:\\nowhere\\song.mp3 %3\n"
                "deleted | XName=Gone | Text=x %2\n"
                "XName=Plain | Descript=x[:WL-IGNORE:][:wl-link:][WL-MIN-WIDTH:]wide[:WL-MIN-WIDTH]\n")
                .arg(v5 ? QStringLiteral("| ExhType=2 | Caption=Stored caption | IDExhibit=70") : QString(),
                     v5 ? QStringLiteral("| ExhType=1") : QString(),
                     v5 ? QStringLiteral("| ExhType=3") : QString()));
        // The picture must really exist, because the loader reports its pixel size. Unequal sides,
        // 30 by 20, would reveal a swap of width and height.
        images = QDir(folder()).filePath(QStringLiteral("Images"));
        QDir().mkpath(images);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(QDir(images).filePath(QStringLiteral("photo.png"))));
        exhibits.OpenTable(*db);
        exhibits.setImageDirectory(images);
    }

    std::unique_ptr<CArboDB> db;
    CArboExtExhibitLoader exhibits;
    QString images;
};

TEST_P(CArboExtExhibitLoaderTest, ExternalImageWithCodesCaptionAndMap)
{
    ASSERT_TRUE(exhibits.LoadExhibit(1));
    EXPECT_EQ(exhibits.ExhType, 2);
    EXPECT_EQ(exhibits.GetTypeName(), "Image");
    EXPECT_EQ(exhibits.Where, 3);
    EXPECT_EQ(exhibits.FilePath, QDir(images).filePath(QStringLiteral("photo.png")));
    EXPECT_EQ(exhibits.InputPath, exhibits.FilePath);
    EXPECT_FALSE(exhibits.IsDocument);
    EXPECT_EQ(exhibits.Width, 30);
    EXPECT_EQ(exhibits.Height, 20);
    EXPECT_EQ(exhibits.SubFormat, "png");
    // The arguments here and in the next call differ from the expected results, so a match shows
    // that the value came from the embed code and not from the argument.
    EXPECT_EQ(exhibits.LinkMode(-5), 2);
    EXPECT_EQ(exhibits.LinkAlignment("x"), "left");
    EXPECT_EQ(exhibits.MinWidth, 300);
    EXPECT_EQ(exhibits.LinkText, "See;this;now");
    EXPECT_EQ(exhibits.MapHTML, "<MAP name=\"m\"><area></map>");
    EXPECT_TRUE(exhibits.MapName.startsWith("map"));
    // The codes and the hidden map block are gone, and the blanks on both sides of the removed
    // codes remain, hence two in a row. The caption phrase stays in the text even where it
    // supplies the caption.
    EXPECT_EQ(exhibits.Descript, "A photo  caption:On the porch; more\r\nVisible");
    // Without a stored caption, the text after "caption:" up to the semicolon is used: "On the
    // porch", without "more".
    EXPECT_EQ(exhibits.Caption, current() ? "Stored caption" : "On the porch");
    // Where no ID is stored, the record number stands in for it.
    EXPECT_EQ(exhibits.ID, current() ? 70 : 1);
    EXPECT_EQ(exhibits.RLType, "G");
    EXPECT_EQ(exhibits.RlNum, 12);
    EXPECT_TRUE(exhibits.Primary);

    // A second load names its map anew; the stored description keeps all.
    const QString firstName = exhibits.MapName;
    ASSERT_TRUE(exhibits.LoadExhibit(1));
    EXPECT_NE(exhibits.MapName, firstName);
    EXPECT_TRUE(exhibits.StoredDescription(1).contains("[:WL-EMBED-LEFT:]"));
    EXPECT_TRUE(exhibits.StoredDescription(1).contains("</map>[:HID]"));

    // Without the image folder the file is missing.
    exhibits.setImageDirectory(QString());
    EXPECT_FALSE(exhibits.LoadExhibit(1));
    EXPECT_TRUE(exhibits.FileMissing());
}

TEST_P(CArboExtExhibitLoaderTest, TextsMissingFilesAndDeletedRecords)
{
    ASSERT_TRUE(exhibits.LoadExhibit(2));
    EXPECT_EQ(exhibits.ExhType, 1);
    EXPECT_EQ(exhibits.Where, 2);
    EXPECT_EQ(exhibits.Text, "<p>Dear John</p>");
    EXPECT_TRUE(exhibits.IsHTML);
    EXPECT_EQ(exhibits.Caption, current() ? "" : "Letter");

    // The load fails but the type is still worked out, so a caller can say what kind of file is
    // missing.
    EXPECT_FALSE(exhibits.LoadExhibit(3));
    EXPECT_TRUE(exhibits.FileMissing());
    EXPECT_EQ(exhibits.GetTypeName(), "Audio");
    EXPECT_FALSE(exhibits.LoadExhibit(4));
    // FileMissing was true after record 3 and must be reset here: it tells a missing file from a
    // record that cannot be loaded for another reason.
    EXPECT_FALSE(exhibits.FileMissing());
    EXPECT_FALSE(exhibits.LoadExhibit(99));

    // The ignore code is passed over unless it counts; a width that is no
    // number is 0.
    ASSERT_TRUE(exhibits.LoadExhibit(5));
    // While WLIgnore is on, as it is at the start, the ignore code shields the link code after it,
    // which stays in the text. The width code is still taken out. With WLIgnore off, the link code
    // takes effect and disappears too.
    EXPECT_EQ(exhibits.LinkMode(-1), 0);
    EXPECT_EQ(exhibits.Descript, "x[:wl-link:]");
    EXPECT_EQ(exhibits.MinWidth, 0);
    exhibits.WLIgnore = false;
    ASSERT_TRUE(exhibits.LoadExhibit(5));
    EXPECT_EQ(exhibits.LinkMode(-1), 1);
    EXPECT_EQ(exhibits.Descript, "x");
}

TEST_P(CArboExtExhibitLoaderTest, SetDescriptionWritesOnlyThatRecord)
{
    exhibits.SetDescription(2, QStringLiteral("New text"));
    // There is no record 99; the rows read back below show that nothing was added or changed for
    // it.
    exhibits.SetDescription(99, QStringLiteral("nowhere"));
    ASSERT_TRUE(exhibits.LoadExhibit(2));
    EXPECT_EQ(exhibits.Descript, "New text");
    // The tables are closed first so that the rows are read back from the finished files.
    db->CloseAllTables();
    const QStringList rows = readTable(QStringLiteral("i"), {"XName", "Descript"});
    // (The first description's line break splits its row in two.)
    ASSERT_EQ(rows.size(), 6);
    // Record 1 takes up rows 0 and 1, so record 2 is at index 2 and the last record, 5, at index
    // 5. The leading 0 marks a row that is not deleted.
    EXPECT_EQ(rows[2], "0|Letter|New text");
    EXPECT_EQ(rows[3], "0|Song|");
    EXPECT_TRUE(rows[5].endsWith("[WL-MIN-WIDTH:]wide[:WL-MIN-WIDTH]"));
}

TEST_P(CArboExtExhibitLoaderTest, SubjectWalksListsAndNames)
{
    // Person 3: a text kept in the project and a sound whose file is missing.
    std::vector<QString> names;
    // Subject type 1 finds rows stored with RlType "_", type 2 those with "G". The walk passes
    // over Song because its file is missing.
    ASSERT_TRUE(exhibits.GoToTopBySubject(1, 3));
    while (exhibits.GetNextExhibit())
        names.push_back(exhibits.XName);
    EXPECT_EQ(names, (std::vector<QString>{"Letter"}));
    EXPECT_FALSE(exhibits.GoToTopBySubject(1, 0));
    EXPECT_FALSE(exhibits.GetNextExhibit());

    ASSERT_TRUE(exhibits.GoToTopBySubject(2, 12));
    EXPECT_FALSE(exhibits.GetNextExhibitOfType(1));
    // The walk is started afresh, since the search for type 1 has already been through this
    // subject's single exhibit.
    ASSERT_TRUE(exhibits.GoToTopBySubject(2, 12));
    ASSERT_TRUE(exhibits.GetNextExhibitOfType(2));
    EXPECT_EQ(exhibits.XName, "Porch");

    // Unlike the walk, the list includes Song despite its missing file. Its items are record
    // numbers. A type of 0 accepts every type, 3 leaves Song alone, and the last argument keeps
    // primary exhibits, of which person 3 has none.
    const CSetLongSequence list = exhibits.GetExhibitList(1, 3, 0, false);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0), 2);
    EXPECT_EQ(exhibits.GetExhibitList(1, 3, 3, false).Count(), 1);
    EXPECT_EQ(exhibits.GetExhibitList(1, 3, 0, true).Count(), 0);

    EXPECT_EQ(exhibits.FindExhibitID("Porch"), current() ? 70 : 1);
    EXPECT_EQ(exhibits.FindExhibitID("Gone"), -1);
    // The name exists, but loading by name fails on a missing file just as loading by number does.
    EXPECT_FALSE(exhibits.LoadExhibitByName("Song"));
    ASSERT_TRUE(exhibits.LoadExhibitByName("Letter"));
    EXPECT_EQ(exhibits.RecNo, 2);

    exhibits.LinkText = QStringLiteral("See <this>");
    EXPECT_EQ(exhibits.LinkTextHTML("a.htm?x=\"1\""),
              " <a href=\"a.htm?x=&quot;1&quot;\">See &lt;this&gt;</a>");
    // Two semicolons split the text into a part before the link, the linked words and a part after
    // it. Without semicolons, as above, the whole text becomes the link.
    exhibits.LinkText = QStringLiteral("Before ;here; after");
    EXPECT_EQ(exhibits.LinkTextHTML("a.htm"), " Before <a href=\"a.htm\">here</a> after");

    exhibits.ClearImageExtensions();
    exhibits.AddImageExtension("png");
    EXPECT_EQ(exhibits.ImageExtensions(), "|png|");
}

LOADER_VERSIONS(CArboExtExhibitLoaderTest);
