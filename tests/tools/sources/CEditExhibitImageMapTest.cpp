/*
 * Checks the editing of image maps, both those stored in an exhibit's description and those kept
 * in a file beside the image. The text rewriting is tested directly through NewDescription. The
 * tool tests replace the exhibit chooser and the area editor with fakes, run the tool, and then
 * read the stored description or the side file to see what was saved. The fakes take their answers
 * from fixture members at the time of the run, so a test can change them between runs. The real
 * chooser form is tested on its own, for its list, its buttons and its fit at two font sizes.
 */
#include "tools/sources/CEditExhibitImageMap.h"

#include "loaders/CArboExtExhibitLoader.h"
#include "tests/support/FakeWindow.h"
#include "tools/sources/IAreaPropertiesDialog.h"
#include "tools/sources/IAreaDialogFactory.h"
#include "tools/sources/IAreaEditor.h"
#include "tools/sources/IExhibitChooser.h"
#include "tools/sources/frmChooseExtImageExhibit.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>

#include <gtest/gtest.h>

// GoogleTest finds PrintTo by looking in the namespace of the argument's type, so the overload has
// to stand where QString is declared, which these macros provide even when Qt is built inside a
// namespace. Without it a failed comparison would not print the text in readable form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace
{

// What the editor was given and what it answers.
struct EditorScript {
    QStringList calls;
    qint16 result = IAreaEditor::ResultSave;
    QString map;
};

class FakeEditor : public IAreaEditor
{
  public:
    explicit FakeEditor(EditorScript& script) : m_script(script) {}
    // Accepts any path without opening the image, so these tests prove which path was passed and
    // not that the picture can be shown.
    bool SetPicture(const QString& path) override
    {
        m_script.calls << QStringLiteral("picture:") + path;
        return true;
    }
    void LoadMapHTML(const QString& text) override { m_script.calls << QStringLiteral("map:") + text; }
    void ShowModal() override { m_script.calls << QStringLiteral("shown"); }
    qint16 resultCode() const override { return m_script.result; }
    QString MapHTML() const override { return m_script.map; }

  private:
    EditorScript& m_script;
};

class FakeEditors : public IAreaDialogFactory
{
  public:
    explicit FakeEditors(EditorScript& script) : m_script(script) {}
    // A new editor is made for each request, but they share one script, so calls from successive
    // runs land in the same list in order.
    std::unique_ptr<IAreaEditor> NewAreaEditor(QWidget*) override { return std::make_unique<FakeEditor>(m_script); }
    // The fake editor never asks for a properties dialog, so null is enough here.
    std::unique_ptr<IAreaPropertiesDialog> NewAreaProperties(QWidget*) override { return nullptr; }

  private:
    EditorScript& m_script;
};

class FakeChooser : public IExhibitChooser
{
  public:
    FakeChooser(qint16 result, qint32 recNo) : m_result(result), m_recNo(recNo) {}
    void LoadExhibits(IMainWindowServices&) override {}
    void ShowModal() override {}
    qint16 resultCode() const override { return m_result; }
    // Gives a record number just for result 1, as the real chooser is shown to do further down:
    // after Cancel it reports 2 and record 0.
    qint32 RecNo() const override { return m_result == 1 ? m_recNo : 0; }

  private:
    qint16 m_result;
    qint32 m_recNo;
};

const QString kMap = QStringLiteral("<map name=\"m\"><area shape=\"rect\" coords=\"1,2,30,40\" href=\"a.htm\"></map>");

// A file that cannot be opened gives the same empty array as an empty file. A test that must tell
// the two apart has to ask for the file's existence as well.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The old block is found whatever the case of its tags, as in "<MAP" and "</Map>", and replaced
// where it stands. When the new map is empty the markers around the block go too, even nested ones
// in lower case: "Visible[hid:][WL:]...[:wl][:hid]" becomes "Visible". With no old block the new
// map is appended inside a fresh [HID:] pair, and outer blanks are kept.
TEST(NewDescription, KeepsEveryStoredCharacterButTheOldBlock)
{
    const QString old = QStringLiteral("<MAP name=\"x\"><area></Map>");
    const struct {
        QString stored, map, expected;
    } cases[] = {
        // Web codes, braces and markers stay; the old block goes.
        {QStringLiteral("{Hidden} -Note [:WL-EMBED:][WL-LINK-TEXT:]See[:WL-LINK-TEXT][HID:]") + old +
             QStringLiteral("[:HID]"),
         kMap,
         QStringLiteral("{Hidden} -Note [:WL-EMBED:][WL-LINK-TEXT:]See[:WL-LINK-TEXT][HID:]") + kMap +
             QStringLiteral("[:HID]")},
        // No areas: the block is removed with its wrapper.
        {QStringLiteral("Visible[HID:]") + old + QStringLiteral("[:HID]"), QString(), QStringLiteral("Visible")},
        {QStringLiteral("Visible[hid:][WL:]") + old + QStringLiteral("[:wl][:hid]"), QString(),
         QStringLiteral("Visible")},
        // Nothing there before.
        {QStringLiteral("  Plain  "), kMap, QStringLiteral("  Plain  [HID:]") + kMap + QStringLiteral("[:HID]")},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEditExhibitImageMap::NewDescription(c.stored, c.map), c.expected) << c.stored.toStdString();
}

class ImageMapToolTest : public ::testing::TestWithParam<const char*>
{
  protected:
    void SetUp() override
    {
        // The parameter is a C string, so it is wrapped to compare characters; a plain == would
        // compare two addresses.
        const bool v8 = QLatin1String(GetParam()) == QLatin1String("8.0");
        // Exhibit 1 has its image and an old map named "o" in its description. Exhibit 2 names
        // gone.jpg, which is not among the files created. Of the two images on disk, b.png has a
        // side file that holds kMap and a.jpg has none. The ExhType field is added just for 8.0.
        const QString project = QStringLiteral("prefix: Map\nversion: %1\n"
                                               "file: Exhibits/a.jpg\n"
                                               "file: Exhibits/b.png\n"
                                               "file: Exhibits/b.map = %2\n"
                                               "[$]\nSex=M\n"
                                               "[i]\n"
                                               "XName=Porch | IFilename={project}/Exhibits/a.jpg | RlType=_ | RlNum=1 | %3"
                                               "Descript=Seen {from the road} [:WL-EMBED:][HID:]<map name=\"o\"></map>[:HID]\n"
                                               "XName=Gone | IFilename={project}/Exhibits/gone.jpg | RlType=_ | RlNum=1 %4\n")
                                    .arg(QLatin1String(GetParam()), kMap, v8 ? QStringLiteral("ExhType=2 | ") : QString(),
                                         v8 ? QStringLiteral("| ExhType=2") : QString());
        ASSERT_TRUE(window.open(project));
        // The functions read chooserResult and chosen when the tool asks for a window, so setting
        // those members between two runs is enough to change the answers.
        CEditExhibitImageMap::SetWindows(
            [this](QWidget*) { return std::make_unique<FakeChooser>(chooserResult, chosen); },
            [this](IMainWindowServices&) { return std::make_unique<FakeEditors>(editor); });
    }
    // Puts back empty functions, because the ones from SetUp captured this fixture and must not be
    // called once it is destroyed.
    void TearDown() override { CEditExhibitImageMap::SetWindows({}, {}); }
    QString at(const QString& relative) const { return QDir(window.folder()).filePath(relative); }
    // Opens the exhibit table anew, so the text comes from what the tool wrote. The tables are
    // closed again before returning, so a further run in the same test does not start with this
    // one open.
    QString stored(qint32 recNo)
    {
        CArboExtExhibitLoader exhibits;
        exhibits.OpenTable(window.Project());
        const QString text = exhibits.StoredDescription(recNo);
        window.Project().CloseAllTables();
        return text;
    }

    FakeWindow window;
    EditorScript editor;
    qint16 chooserResult = 1;
    qint32 chosen = 1;
};

TEST_P(ImageMapToolTest, SavesTheMapIntoTheStoredDescription)
{
    editor.map = kMap;
    CEditExhibitImageMap::RunFromPanel(window);
    // The picture is loaded before the map, and both before the editor is shown. The editor
    // receives the bare map block, without the [HID:] markers that surround it in the description.
    EXPECT_EQ(editor.calls, (QStringList{QStringLiteral("picture:") + window.folder() + QStringLiteral("/Exhibits/a.jpg"),
                                         QStringLiteral("map:<map name=\"o\"></map>"), QStringLiteral("shown")}));
    const QString expected = QStringLiteral("Seen {from the road} [:WL-EMBED:][HID:]") + kMap + QStringLiteral("[:HID]");
    EXPECT_EQ(stored(1), expected);
    EXPECT_TRUE(window.questions.asked.isEmpty());

    // An independent reader sees the new memo.
    QProcess reader;
    // The table name is the project's prefix "Map" followed by "i". Record 0 is exhibit 1, since
    // this reader counts from zero while the tool's record numbers start at 1.
    reader.start(QStringLiteral("/usr/bin/perl"),
                 {QStringLiteral("-MXBase"), QStringLiteral("-e"),
                  QStringLiteral("my $t = XBase->new(shift) or die XBase->errstr;"
                                 "my %r = $t->get_record_as_hash(0); print $r{DESCRIPT}"),
                  at(QStringLiteral("Mapi.dbf"))});
    ASSERT_TRUE(reader.waitForFinished(20000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(reader.readAllStandardOutput()), expected);

    // Every area deleted: the block goes entirely.
    editor.map.clear();
    // This run starts from the description saved above, so it shows that a map written by the tool
    // is found and removed again, together with its [HID:] pair.
    CEditExhibitImageMap::RunFromPanel(window);
    EXPECT_EQ(stored(1), QStringLiteral("Seen {from the road} [:WL-EMBED:]"));
}

TEST_P(ImageMapToolTest, LogOnlyAsksAndCancelAndMissingFilesSaveNothing)
{
    // The memo file is compared byte for byte, which also catches a write that would store the
    // same text again in another place.
    const QByteArray memo = readAll(at(QStringLiteral("Mapi.fpt")));
    window.logOnly = true;
    editor.map = kMap;
    window.questions.answers = {IUserQuestions::No};
    CEditExhibitImageMap::RunFromPanel(window);
    EXPECT_EQ(window.questions.asked, QStringList{QStringLiteral("Log Only is checked. Save changes to image map?")});
    EXPECT_EQ(window.questions.titles, QStringList{QStringLiteral("Confirm")});
    EXPECT_EQ(readAll(at(QStringLiteral("Mapi.fpt"))), memo);

    // Log Only stays set, so an attempt to save would bring up the question again. After the
    // cancelled editor, the cancelled chooser and the missing image, the count of questions must
    // therefore still be 1.
    editor.result = IAreaEditor::ResultCancel;
    CEditExhibitImageMap::RunFromPanel(window);
    chooserResult = 2;
    editor.result = IAreaEditor::ResultSave;
    CEditExhibitImageMap::RunFromPanel(window);
    chooserResult = 1;
    chosen = 2; // its file is nowhere
    editor.calls.clear();
    CEditExhibitImageMap::RunFromPanel(window);
    EXPECT_TRUE(editor.calls.isEmpty());
    EXPECT_EQ(window.questions.asked.size(), 1);
    EXPECT_EQ(readAll(at(QStringLiteral("Mapi.fpt"))), memo);

    chosen = 1;
    // Log Only does not forbid the change here, it asks first: answering Yes saves the map as
    // usual.
    window.questions.answers = {IUserQuestions::Yes};
    CEditExhibitImageMap::RunFromPanel(window);
    EXPECT_TRUE(stored(1).endsWith(kMap + QStringLiteral("[:HID]")));
}

TEST_P(ImageMapToolTest, ImageFileMapGoesIntoTheSideFile)
{
    // An image without a side file: created, without a line end.
    window.questions.openNames = {at(QStringLiteral("Exhibits/a.jpg"))};
    editor.map = kMap;
    CEditExhibitImageMap::EditImageFileMap(window);
    // There is no side file for a.jpg yet, so the editor gets no map call at all, not even one
    // with an empty text.
    EXPECT_EQ(editor.calls, (QStringList{QStringLiteral("picture:") + at(QStringLiteral("Exhibits/a.jpg")),
                                         QStringLiteral("shown")}));
    EXPECT_EQ(readAll(at(QStringLiteral("Exhibits/a.map"))), kMap.toLatin1());

    // An existing side file is read; no areas leave it empty, not deleted.
    window.questions.openNames = {at(QStringLiteral("Exhibits/b.png"))};
    editor.calls.clear();
    editor.map.clear();
    CEditExhibitImageMap::EditImageFileMap(window);
    // Entry 0 is the picture and entry 1 the map read from b.map. Using value() makes a list that
    // is too short fail the comparison instead of stopping the program.
    EXPECT_EQ(editor.calls.value(1), QStringLiteral("map:") + kMap);
    // Checked apart from the contents, because readAll would return the same empty array for a
    // deleted file.
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("Exhibits/b.map"))));
    EXPECT_EQ(readAll(at(QStringLiteral("Exhibits/b.map"))), QByteArray());
    // The dialog starts in the folder of the image chosen last.
    EXPECT_EQ(window.questions.titles.last(),
              QStringLiteral("Image file?|Image files|*.bmp;*.gif;*.jpg;*.png;*.tif;*.tiff;|All Files|*.*;|") +
                  window.folder() + QStringLiteral("/Exhibits"));

    // Log Only and No: untouched. Cancel in the dialog: nothing at all.
    window.logOnly = true;
    // Two file dialogs are answered in turn: the first picks a.jpg, the second returns an empty
    // name, which stands for Cancel.
    window.questions.openNames = {at(QStringLiteral("Exhibits/a.jpg")), QString()};
    window.questions.answers = {IUserQuestions::No};
    editor.map = QStringLiteral("<map name=\"z\"></map>");
    CEditExhibitImageMap::EditImageFileMap(window);
    EXPECT_EQ(readAll(at(QStringLiteral("Exhibits/a.map"))), kMap.toLatin1());
    editor.calls.clear();
    CEditExhibitImageMap::EditImageFileMap(window);
    EXPECT_TRUE(editor.calls.isEmpty());
    EXPECT_TRUE(window.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Structures, ImageMapToolTest, ::testing::Values("8.0", "4.0d"));

class ChooserTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ChooserTest, ListsFoundImagesLabelledByWhatTheyBelongTo)
{
    const bool v8 = QLatin1String(GetParam()) == QLatin1String("8.0");
    FakeWindow window;
    const QString project =
        QStringLiteral("prefix: Ch\nversion: %1\n%2"
                       "file: Exhibits/a.jpg\nfile: Folder/f.png\n"
                       "[$]\nSex=M\nSex=F\n"
                       "[g]\nEType=Birth | Per2=2 | EDate=1850-03-12\nEType=Birth\n"
                       "[m]\nAbbrev=Census\n"
                       "[i]\n"
                       "XName=A | IFilename={project}/Exhibits/a.jpg | RlType=_ | RlNum=1\n"
                       "XName=B | IFilename={project}/Exhibits/a.jpg | RlType=G | RlNum=1\n"
                       "XName=C | IFilename={project}/Exhibits/a.jpg | RlType=G | RlNum=2\n"
                       "XName=D | IFilename={project}/Exhibits/a.jpg | RlType=M | RlNum=1\n"
                       "IFilename={project}/Exhibits/a.jpg | RlType=P | RlNum=12\n"
                       "XName=F | IFilename={project}/Exhibits/a.jpg | RlType=S | RlNum=3\n"
                       "XName=G | IFilename={project}/Exhibits/a.jpg | RlType=R | RlNum=4\n"
                       "XName=H | IFilename={project}/Exhibits/a.jpg | RlType=@ | RlNum=0\n"
                       "XName=I | IFilename={project}/Exhibits/none.jpg | RlType=_ | RlNum=1\n"
                       "XName=J | IFilename={project}/Exhibits/a.jpg | RlType=G | RlNum=77\n"
                       "XName=K | IFilename=C:\\Old\\f.png | RlType=_ | RlNum=2\n"
                       "deleted | XName=L | IFilename={project}/Exhibits/a.jpg | RlType=_ | RlNum=1\n"
                       "XName=M | RlType=_ | RlNum=1\n"
                       "%3")
            .arg(QLatin1String(GetParam()),
                 v8 ? QStringLiteral("dataset: 2 = Other\npjc: Advanced.ImageDirectory = {project}/Folder\n")
                    : QString(),
                 v8 ? QStringLiteral("XName=N | IFilename={project}/Exhibits/a.jpg | RlType=_ | RlNum=1 | DSID=2\n")
                    : QString());
    ASSERT_TRUE(window.open(project));
    frmChooseExtImageExhibit chooser;
    chooser.LoadExhibits(window);
    EXPECT_TRUE(window.errors.empty());
    const QString a = window.folder() + QStringLiteral("/Exhibits/a.jpg");
    // The exhibit without a name comes first, though it is fifth in the table, and its label
    // starts directly with the kind. The second event has no persons, hence "with no principals".
    QStringList expected = {
        QStringLiteral("Place exhibit, #12, ") + a,
        QStringLiteral("A, Person exhibit, #1, ") + a,
        QStringLiteral("C, Event exhibit, Birth with no principals, ") + a,
        QStringLiteral("D, Source exhibit, Census, #1, ") + a,
        QStringLiteral("F, Citation exhibit, #3, ") + a,
        QStringLiteral("G, Repository exhibit, #4, ") + a,
    };
    if (v8)
        expected << QStringLiteral("K, Person exhibit, #2, ") + window.folder() + QStringLiteral("/Folder/f.png");
    QStringList listed;
    QList<int> values;
    for (int i = 0; i < chooser.lstExhibits->count(); ++i) {
        listed << chooser.lstExhibits->item(i)->text();
        values << chooser.lstExhibits->item(i)->data(Qt::UserRole).toInt();
    }
    // B's date is shown in the display form; its text is checked apart.
    ASSERT_EQ(listed.size(), expected.size() + 1) << listed.join(u'\n').toStdString();
    // B stands third, after the unnamed exhibit and A. Taking it out leaves a list that can be
    // compared whole with the expected one, which is why one more item was required above.
    const QString event = listed.takeAt(2);
    EXPECT_TRUE(event.startsWith(QStringLiteral("B, Event exhibit, Birth (")) &&
                event.endsWith(QStringLiteral(") for #2, ") + a))
        << event.toStdString();
    // Each item carries its record number as user data. The first item gives 5 and the second
    // gives 1, so the position in the list cannot serve as the record.
    EXPECT_EQ(values.value(0), 5);
    EXPECT_EQ(values.value(1), 1);
    EXPECT_EQ(listed, expected);

    // OK only with a selection; Cancel gives 2 and no record.
    EXPECT_FALSE(chooser.cmdOK->isEnabled());
    chooser.cmdCancel->click();
    EXPECT_EQ(chooser.resultCode(), 2);
    EXPECT_EQ(chooser.RecNo(), 0);
    // Row 1 is exhibit A, record 1. Selecting it enables OK, and the result left by the earlier
    // Cancel is replaced when OK is clicked.
    chooser.lstExhibits->setCurrentRow(1);
    EXPECT_TRUE(chooser.cmdOK->isEnabled());
    chooser.cmdOK->click();
    EXPECT_EQ(chooser.resultCode(), 1);
    EXPECT_EQ(chooser.RecNo(), 1);
}

INSTANTIATE_TEST_SUITE_P(Structures, ChooserTest, ::testing::Values("8.0", "4.0d"));

} // namespace

namespace
{

// The chooser filled, at the usual and at a large font: every item and
// button readable. Kept in ARBOU_SCREENSHOT_DIR when that is set.
TEST(ChooserScreenshot, AtTwoFontSizes)
{
    FakeWindow window;
    ASSERT_TRUE(window.open(QStringLiteral(
        "prefix: Shot\nversion: 8.0\nfile: Exhibits/farm.jpg\n[$]\nSex=M\n[i]\n"
        "XName=Hartley farm | IFilename={project}/Exhibits/farm.jpg | RlType=_ | RlNum=1\n"
        "XName=Plat map | IFilename={project}/Exhibits/farm.jpg | RlType=P | RlNum=3\n")));
    // The font belongs to the whole application, so it is saved here and restored after the loop;
    // otherwise later tests would run at 16 points.
    const QFont saved = QApplication::font();
    for (int points : {9, 16}) {
        QFont font = saved;
        font.setPointSize(points);
        QApplication::setFont(font);
        // Created after the font is set, so that the form is built and laid out at that size.
        frmChooseExtImageExhibit chooser;
        chooser.LoadExhibits(window);
        chooser.lstExhibits->setCurrentRow(0);
        chooser.show();
        // The layout is settled by events that follow show(), so they are processed before the
        // form is grabbed and the button is measured.
        QApplication::processEvents();
        const QImage image = chooser.grab().toImage();
        EXPECT_EQ(chooser.lstExhibits->count(), 2);
        // A button narrower than its size hint would cut off its caption, which is the likely
        // failure at the larger font.
        EXPECT_GE(chooser.cmdCancel->width(), chooser.cmdCancel->sizeHint().width());
        const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
        if (!keep.isEmpty())
            image.save(keep + QStringLiteral("/chooser-%1pt.png").arg(points));
        chooser.hide();
    }
    QApplication::setFont(saved);
}

} // namespace
