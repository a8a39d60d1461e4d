/*
 * Checks how an exhibit loader finds exhibits by record type and number, reads their fields and
 * resolves stored file paths. Each test starts from a project whose exhibit table holds five rows,
 * addressed by record number from 1. GoToTop picks the type and number and GetNextExhibit steps
 * through the matches, while LoadExhibit goes straight to one record. Both fill the same public
 * fields, so these show whatever was loaded last.
 */
#include "LoaderFixture.h"

#include "loaders/CArboExhibitLoader.h"

#include <QDir>

class CArboExhibitLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        // Event 12: a picture stored with a path from another machine whose
        // file lies in the image folder, and an exhibit of another data set
        // (structure 5 on). Event 120 and place 12 share digits with the
        // key; event 3's only exhibit is deleted.
        const QString here = QDir(folder()).filePath(QStringLiteral("Exhibits/here.wav"));
        // Both placeholders are filled in one arg call, so a percent sign in the folder path
        // cannot be taken for the second one.
        db = openProject(QStringLiteral("file: Images/found.jpg\nfile: Exhibits/here.wav\n[i]\n"
                                        "XName=Portrait | RlType=G | RlNum=12 | RlPer1=4 | Primary=T | "
                                        "IFilename=  C:\\Old\\found.jpg  | AFilename=%1 | "
                                        "TFilename=C:\\Old\\lost.txt | Descript=On the porch\n"
                                        "XName=Other | RlType=G | RlNum=12 %2\n"
                                        "XName=Later | RlType=G | RlNum=120\n"
                                        "XName=Place | RlType=P | RlNum=12\n"
                                        "deleted | XName=Gone | RlType=G | RlNum=3\n")
                             .arg(here, current() ? QStringLiteral("| DSID=2") : QString()));
        exhibits.OpenTable(*db);
    }

    std::vector<QString> walk(const QString& recType, qint32 number)
    {
        std::vector<QString> names;
        exhibits.GoToTop(recType, number);
        while (exhibits.GetNextExhibit())
            names.push_back(exhibits.XName.trimmed());
        return names;
    }

    // Declared before the loader so that it is destroyed after it: the loader was opened on this
    // database.
    std::unique_ptr<CArboDB> db;
    CArboExhibitLoader exhibits;
};

TEST_P(CArboExhibitLoaderTest, ExhibitsOfARecordAreFoundByTheirKey)
{
    // The number is right-aligned in ten characters after the type letter, so 12 and -5 both get
    // eight leading blanks. The fixed width keeps 12 apart from 120 and 1.
    EXPECT_EQ(CArboExhibitLoader::ExhibitSubjectKey("G", 12), "G        12");
    EXPECT_EQ(CArboExhibitLoader::ExhibitSubjectKey("G", -5), "G        -5");

    // No data-set filter: the other data set's exhibit is found too.
    EXPECT_EQ(walk("G", 12), (std::vector<QString>{"Portrait", "Other"}));
    EXPECT_EQ(walk("G", 120), (std::vector<QString>{"Later"}));
    EXPECT_TRUE(walk("G", 1).empty());
    EXPECT_TRUE(exhibits.HasExhibits("P", 12));
    EXPECT_FALSE(exhibits.HasExhibits("E", 12));
    if (current()) {
        EXPECT_FALSE(exhibits.HasExhibits("G", 3));
    }

    // Lookups between two steps leave the walk where it was.
    exhibits.GoToTop("G", 12);
    EXPECT_FALSE(exhibits.HasExhibits("G", 1));
    ASSERT_TRUE(exhibits.GetNextExhibit());
    EXPECT_TRUE(exhibits.HasExhibits("P", 12));
    // Record 3 puts Later into the fields, yet the next step must still yield Other.
    ASSERT_TRUE(exhibits.LoadExhibit(3));
    ASSERT_TRUE(exhibits.GetNextExhibit());
    EXPECT_EQ(exhibits.XName.trimmed(), "Other");
    EXPECT_FALSE(exhibits.GetNextExhibit());

    exhibits.GoToTop("G", 12);
    ASSERT_TRUE(exhibits.GetNextExhibit());
    EXPECT_EQ(exhibits.XName, QStringLiteral("Portrait").leftJustified(60));
    EXPECT_EQ(exhibits.RLType, "G");
    EXPECT_EQ(exhibits.RlNum, 12);
    EXPECT_EQ(exhibits.RlPer1, 4);
    EXPECT_TRUE(exhibits.Primary);
    EXPECT_EQ(exhibits.Descript, "On the porch");
}

TEST_P(CArboExhibitLoaderTest, MissingFilesAreSoughtInTheImageFolder)
{
    const QString here = QDir(folder()).filePath(QStringLiteral("Exhibits/here.wav"));
    ASSERT_TRUE(exhibits.LoadExhibit(1));
    EXPECT_EQ(exhibits.IFilename, "C:\\Old\\found.jpg");
    EXPECT_EQ(exhibits.TFilename, "C:\\Old\\lost.txt");

    // Until checking is switched on, names come back as stored. From here a name whose file is not
    // found turns blank, while here.wav exists at its stored path and stays.
    exhibits.setCheckFilePaths(true);
    ASSERT_TRUE(exhibits.LoadExhibit(1));
    EXPECT_EQ(exhibits.IFilename, "");
    EXPECT_EQ(exhibits.AFilename, here);

    // The leading blank is dropped and a closing slash added. The name after the last backslash is
    // then sought there, which gives Images/found.jpg; lost.txt is not there either and turns
    // blank.
    exhibits.setImageDirectory(QStringLiteral(" ") + QDir(folder()).filePath(QStringLiteral("Images")));
    EXPECT_EQ(exhibits.ImageDirectory(), QDir(folder()).filePath(QStringLiteral("Images/")));
    ASSERT_TRUE(exhibits.LoadExhibit(1));
    EXPECT_EQ(exhibits.IFilename, exhibits.ImageDirectory() + QStringLiteral("found.jpg"));
    EXPECT_EQ(exhibits.AFilename, here);
    EXPECT_EQ(exhibits.TFilename, "");

    // An empty name stays empty; a record beyond the end keeps the fields.
    ASSERT_TRUE(exhibits.LoadExhibit(2));
    EXPECT_EQ(exhibits.IFilename, "");
    EXPECT_FALSE(exhibits.LoadExhibit(100));
    EXPECT_EQ(exhibits.XName.trimmed(), "Other");
}

LOADER_VERSIONS(CArboExhibitLoaderTest);
