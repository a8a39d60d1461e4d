/*
 * Drives a real editor window with simulated mouse and key events and checks the map text,
 * selection, status line, changed flag and result code that come out. Map text goes in through
 * `open()` and comes back through `html()`, and the two are compared as exact strings, so
 * attribute order and spacing count. Steps inside a test build on each other: each expected
 * rectangle is the starting point of the next action. Questions are answered from the fixture's
 * queue, which must be filled before the action that asks. The picture-loading tests build their
 * own editor instead of calling `open()`, because they need `SetPicture` to fail, or to ask first.
 */
#include "tests/tools/sources/AreaEditorFixture.h"

#include "core/ArbouError.h"
#include "platform/image/CImageUtility.h"
#include "settings/Preferences.h"
#include "tests/settings/windows/ModalDriver.h"
#include "tools/sources/frmEditAreaProperties.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace
{

// The exact form in which the editor writes an area that has no other attributes; `%1` takes the
// four coordinates.
const QString kRect = QStringLiteral(R"(<area shape="rect" coords="%1"/>)");

// Builds map text from coordinate lists, for use both as input and as the expected result:
// `{"1,2,30,40"}` gives one `area` element inside `<map>`. An empty list would give `<map></map>`,
// but the editor returns empty text when it has no areas, so those checks compare with `QString()`
// instead.
QString mapOf(std::initializer_list<const char*> coords)
{
    QString html = QStringLiteral("<map>");
    for (const char* c : coords)
        html += kRect.arg(QString::fromLatin1(c));
    return html + QStringLiteral("</map>");
}

using AreaEditor = AreaEditorFixture;

TEST_F(AreaEditor, DrawMoveAndResizePastTheOppositeEdge)
{
    open();
    EXPECT_EQ(status(), dir.filePath(QStringLiteral("picture.png")) + QStringLiteral(", 200x150"));
    EXPECT_FALSE(editor->Changed());

    // Starts on empty picture, so this press draws a new area. The band and the live coordinates
    // exist only between press and release; the area joins the map at the release.
    press(10, 10);
    moveTo(40, 30);
    EXPECT_TRUE(editor->picExhibit->BandShown());
    moveTo(60, 50);
    EXPECT_EQ(status(), QStringLiteral("COORDS=10, 10, 60, 50"));
    release(60, 50);
    EXPECT_FALSE(editor->picExhibit->BandShown());
    EXPECT_EQ(html(), mapOf({"10,10,60,50"}));
    EXPECT_EQ(editor->SelectedArea(), 0);
    EXPECT_TRUE(editor->Changed());

    // A move from inside the area, away from its handles.
    drag(30, 30, 40, 45);
    // The drag goes by 10 across and 15 down, and both corners shift by that amount: 10,10,60,50
    // becomes 20,25,70,65.
    EXPECT_EQ(html(), mapOf({"20,25,70,65"}));
    EXPECT_EQ(status(), QStringLiteral("COORDS=20, 25, 70, 65"));

    // The top-left handle dragged past the bottom-right corner: the status
    // line shows the rectangle in normal order, and so does the result.
    press(22, 27);
    // The handle was grabbed 2 pixels inside the corner at 20,25, and that distance is kept. The
    // pointer moves by 78 and 73, so the dragged corner lands on 98,98, not on 100,100. The fixed
    // corner 70,65 is now the smaller one and is written first.
    moveTo(100, 100);
    EXPECT_EQ(status(), QStringLiteral("COORDS=70, 65, 98, 98"));
    release(100, 100);
    EXPECT_EQ(html(), mapOf({"70,65,98,98"}));

    // A drawing drag made backwards, from bottom right to top left.
    drag(190, 140, 150, 110);
    // The start and end points are sorted into left, top, right, bottom. The new area goes to the
    // end of the map and becomes the selected one.
    EXPECT_EQ(html(), mapOf({"70,65,98,98", "150,110,190,140"}));
    EXPECT_EQ(editor->SelectedArea(), 1);
}

TEST_F(AreaEditor, RefusedAreasAndClipping)
{
    open();
    // A plain click on empty picture makes no area and clears the status.
    press(100, 100);
    release(100, 100);
    EXPECT_EQ(html(), QString());
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(editor->SelectedArea(), -1);

    // 13 pixels wide is refused, 14 by 14 taken.
    drag(10, 10, 23, 60);
    // 23 - 10 = 13 falls one short of the minimum of 14. The height of 50 does not help: each side
    // has to reach the minimum by itself.
    EXPECT_EQ(html(), QString());
    drag(10, 10, 24, 24);
    EXPECT_EQ(html(), mapOf({"10,10,24,24"}));

    // Drawn past the picture's edge: clipped.
    drag(170, 120, 260, 220);
    // The right edge 260 is cut to the picture's width of 200 and the bottom 220 to its height of
    // 150. What remains, 30 by 30, is large enough to keep.
    EXPECT_EQ(html(), mapOf({"10,10,24,24", "170,120,200,150"}));

    // Moved partly off the picture: clipped on release; moved so far that
    // less than 14 pixels remain: the move is undone.
    drag(180, 130, 190, 130);
    // Moved right by 10 the area would span 180 to 210; clipping leaves 180 to 200, which is 20
    // wide and accepted. The lost 10 pixels are gone for good, as the next step shows.
    EXPECT_EQ(html(), mapOf({"10,10,24,24", "180,120,200,150"}));
    drag(185, 130, 195, 130);
    // Another 10 to the right would leave only 190 to 200 after clipping. That is under 14, so the
    // rectangle from before the drag comes back whole.
    EXPECT_EQ(html(), mapOf({"10,10,24,24", "180,120,200,150"}));
}

// A side gets a middle handle only when it is at least 22 pixels long. The two areas sit on either
// side of that limit, and the pointer shape tells which handle, if any, lies under a point.
TEST_F(AreaEditor, MiddleHandlesFromTwentyTwoPixels)
{
    // 21 wide and 30 high; 22 wide and 21 high.
    open(mapOf({"10,10,31,40", "100,10,122,31"}));
    // Loading a map selects its last area and shows its coordinates, without counting as a change.
    // Other tests rely on this when they send keys straight after `open()`.
    EXPECT_EQ(editor->SelectedArea(), 1);
    EXPECT_EQ(status(), QStringLiteral("COORDS=100, 10, 122, 31"));
    EXPECT_FALSE(editor->Changed());
    // The top-middle handle shows on the 22-pixel side, the middle-left one
    // not on the 21-pixel side; the corners always.
    EXPECT_EQ(pointerAt(111, 12), Qt::SizeVerCursor);
    EXPECT_EQ(pointerAt(102, 20), Qt::SizeAllCursor);
    EXPECT_EQ(pointerAt(102, 12), Qt::SizeFDiagCursor);
    EXPECT_EQ(pointerAt(120, 12), Qt::SizeBDiagCursor);
    EXPECT_EQ(pointerAt(50, 100), Qt::CrossCursor);

    // Selects the first area, since handles react only on the selected one. Its 21-pixel top and
    // bottom have no middle handle, while its 30-pixel left and right sides do, centred at y = 25.
    press(20, 20);
    release(20, 20);
    EXPECT_EQ(editor->SelectedArea(), 0);
    EXPECT_EQ(pointerAt(20, 12), Qt::SizeAllCursor);
    EXPECT_EQ(pointerAt(12, 25), Qt::SizeHorCursor);
    EXPECT_EQ(pointerAt(28, 25), Qt::SizeHorCursor);
    EXPECT_EQ(pointerAt(20, 38), Qt::SizeAllCursor);
    // An area that is not selected offers a move.
    EXPECT_EQ(pointerAt(111, 12), Qt::SizeAllCursor);

    // Dragging the bottom-middle handle of the wide area moves only its
    // bottom.
    press(111, 20);
    release(111, 20);
    press(111, 28);
    // The pointer goes down by 32, from 28 to 60, and the bottom edge follows from 31 to 63. The
    // other three edges stay.
    moveTo(111, 60);
    release(111, 60);
    EXPECT_EQ(html(), mapOf({"10,10,31,40", "100,10,122,63"}));
}

// Areas are hit-tested from the last to the first, so a later area covers an earlier one where
// they overlap.
TEST_F(AreaEditor, OverlapsAndSelection)
{
    open(mapOf({"10,10,60,60", "40,40,90,90"}));
    // In the overlap the later area wins; the earlier one is reached where
    // it is not covered.
    press(50, 50);
    release(50, 50);
    EXPECT_EQ(editor->SelectedArea(), 1);
    press(20, 20);
    release(20, 20);
    EXPECT_EQ(editor->SelectedArea(), 0);
    EXPECT_EQ(status(), QStringLiteral("COORDS=10, 10, 60, 60"));
    // Clicks alone have set the changed flag, although no coordinate differs from the loaded map.
    EXPECT_TRUE(editor->Changed());
    // The first area is selected now, and the point lies in both. The later area still takes the
    // press: being selected gives no priority.
    press(55, 55);
    release(55, 55);
    EXPECT_EQ(editor->SelectedArea(), 1);
    EXPECT_EQ(html(), mapOf({"10,10,60,60", "40,40,90,90"}));
}

// An arrow alone, or with Shift, moves the area by one pixel. Ctrl pushes out the edge on the
// arrow's side, and Alt pulls the opposite edge in the arrow's direction, which shrinks the area.
// With Ctrl and Alt together, Ctrl decides.
TEST_F(AreaEditor, ArrowKeys)
{
    open(mapOf({"0,10,40,50"}));
    // Ctrl+Left at the picture's left edge is clipped back to the same
    // rectangle: accepted, and the map counts as changed.
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(html(), mapOf({"0,10,40,50"}));
    EXPECT_TRUE(editor->Changed());

    // Each row starts from the rectangle the row before it left, so rows cannot be reordered or
    // dropped without recomputing those after them. Alt+Left takes 1,10,42,52 to 1,10,41,52: the
    // right edge moves, not the left.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* coords;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, "1,10,41,50"},
        {Qt::Key_Down, Qt::ShiftModifier, "1,11,41,51"},
        {Qt::Key_Up, Qt::ControlModifier, "1,10,41,51"},
        {Qt::Key_Right, Qt::ControlModifier, "1,10,42,51"},
        {Qt::Key_Down, Qt::ControlModifier, "1,10,42,52"},
        {Qt::Key_Left, Qt::AltModifier, "1,10,41,52"},
        {Qt::Key_Up, Qt::AltModifier, "1,10,41,51"},
        {Qt::Key_Right, Qt::AltModifier, "2,10,41,51"},
        {Qt::Key_Down, Qt::AltModifier, "2,11,41,51"},
        {Qt::Key_Left, Qt::NoModifier, "1,11,40,51"},
        {Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, "1,10,40,51"},
        {Qt::Key_Left, Qt::NoModifier, "0,10,39,51"},
        // Against the edge the area shrinks by the clipping.
        {Qt::Key_Left, Qt::NoModifier, "0,10,38,51"},
    };
    for (const auto& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(html(), mapOf({step.coords})) << step.coords;
    }
    // The last step moved 0 to 39 into -1 to 38, and clipping put the left edge back at 0. The
    // area is one pixel narrower than before.
    EXPECT_EQ(status(), QStringLiteral("COORDS=0, 10, 38, 51"));
}

// The area is exactly 14 wide, and Alt+Right would pull its left edge to 51 and leave 13. A
// refused key leaves the changed flag alone, unlike an accepted key whose result happens to be the
// same rectangle.
TEST_F(AreaEditor, AltRightOnTheSmallestAreaIsRefused)
{
    open(mapOf({"50,10,64,50"}));
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(html(), mapOf({"50,10,64,50"}));
    EXPECT_FALSE(editor->Changed());
}

TEST_F(AreaEditor, ArrowKeysNeverScrollThePicture)
{
    open(QString(), 1200, 900);
    ASSERT_TRUE(editor->scrollH->isEnabled());
    ASSERT_TRUE(editor->scrollV->isEnabled());
    // The range is what does not fit into the viewport, so the largest value brings the far edge
    // of the picture to the far edge of the viewport.
    EXPECT_EQ(editor->scrollH->maximum(), 1200 - editor->picViewport->width());
    EXPECT_EQ(editor->scrollV->maximum(), 900 - editor->picViewport->height());
    EXPECT_EQ(editor->scrollH->pageStep(), editor->picViewport->width() / 2);
    for (QWidget* target :
         {static_cast<QWidget*>(editor->scrollH), static_cast<QWidget*>(editor->scrollV), picture()}) {
        // Right and Down are the keys that could raise the values from 0; Left and Up would be
        // stopped there and prove nothing. No area exists, so the keys have nothing to move
        // either.
        for (int k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(target, Qt::Key(k));
    }
    EXPECT_EQ(editor->scrollH->value(), 0);
    EXPECT_EQ(editor->scrollV->value(), 0);

    // Scrolled, area coordinates stay those of the picture.
    editor->scrollH->setValue(300);
    // Scrolling shifts the whole picture widget by the negative scroll values. Mouse positions are
    // relative to that widget, so the point 400,300 appears 100,100 into the viewport and still
    // gives the coordinates 400,300.
    editor->scrollV->setValue(200);
    EXPECT_EQ(editor->picExhibit->pos(), QPoint(-300, -200));
    drag(400, 300, 450, 340);
    EXPECT_EQ(html(), mapOf({"400,300,450,340"}));
}

// With the picture smaller than the viewport on both sides, the range stops at 0 instead of going
// negative.
TEST_F(AreaEditor, SmallPictureLeavesTheScrollBarsOff)
{
    open();
    EXPECT_FALSE(editor->scrollH->isEnabled());
    EXPECT_FALSE(editor->scrollV->isEnabled());
    EXPECT_EQ(editor->scrollH->maximum(), 0);
    EXPECT_EQ(editor->scrollV->maximum(), 0);
}

TEST_F(AreaEditor, DeleteFollowsTheAreasMenu)
{
    open(mapOf({"10,10,60,60", "100,10,150,60"}));
    // Needs no click first, because loading left the second area selected. Deleting it does not
    // pass the selection on to the remaining area.
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(html(), mapOf({"10,10,60,60"}));
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(editor->SelectedArea(), -1);

    // Del with nothing selected deletes nothing and clears the status line.
    drag(100, 100, 101, 101);
    editor->picExhibit->setFocus();
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(html(), mapOf({"10,10,60,60"}));

    // The menu opened with nothing selected turns Delete off, and with it
    // the Del key, until the menu opens again.
    editor->mnuAreas->popup(editor->mapToGlobal(QPoint(0, 0)));
    editor->mnuAreas->hide();
    EXPECT_FALSE(editor->itmDelete->isEnabled());
    EXPECT_FALSE(editor->itmEditProperties->isEnabled());
    press(20, 20);
    release(20, 20);
    // The click has selected the area, yet the key does nothing: the item was last refreshed when
    // nothing was selected, and its shortcut is off along with it.
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(html(), mapOf({"10,10,60,60"}));
    editor->mnuAreas->popup(editor->mapToGlobal(QPoint(0, 0)));
    editor->mnuAreas->hide();
    EXPECT_TRUE(editor->itmDelete->isEnabled());
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(html(), QString());
}

TEST_F(AreaEditor, PropertiesByDoubleClickAndByTheMenu)
{
    open(QStringLiteral(
        R"(<map name="m"><area target="_top" href="a.htm?x=1&amp;y=2" shape="rect" coords="10,10,60,60"/>)"
        R"(<area shape="rect" coords="100,10,150,60"/></map>)"));
    // Cancel changes nothing, not even the changed flag.
    WhenModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
    editor->itmEditProperties->trigger();
    EXPECT_FALSE(editor->Changed());

    WhenModal([](QWidget* dialog) {
        auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("txtParms(1)"));
        title->setText(QStringLiteral("Say \"hi\""));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // A double-click as the system sends it: press, release, double-click,
    // release.
    press(20, 20);
    release(20, 20);
    QTest::mouseDClick(picture(), Qt::LeftButton, {}, QPoint(20, 20));
    release(20, 20);
    EXPECT_EQ(editor->SelectedArea(), 0);
    QString shownHref;
    WhenModal([&shownHref](QWidget* dialog) {
        shownHref = dialog->findChild<QLineEdit*>(QStringLiteral("txtParms(0)"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // Opens the dialog a second time on the edited area and accepts it unchanged, which shows that
    // the stored `&amp;` is displayed as `&` and written back without being escaped twice.
    editor->itmEditProperties->trigger();
    EXPECT_EQ(shownHref, QStringLiteral("a.htm?x=1&y=2"));
    // Accepting the dialog rewrites the first area's attributes: others first with capital names,
    // then `href`, `title` and `alt`, even when empty. The second area was only cancelled and
    // keeps its short form.
    EXPECT_EQ(html(),
              QStringLiteral(R"(<map name="m"><area TARGET="_top" href="a.htm?x=1&amp;y=2" )"
                             R"(title="Say &quot;hi&quot;" alt="" shape="rect" coords="10,10,60,60"/>)"
                             R"(<area shape="rect" coords="100,10,150,60"/></map>)"));
}

// A result code of 1 means the map is to be saved, 2 that it is not, and 0 that the editor is
// still open. A question comes up only when the map has changed.
TEST_F(AreaEditor, CloseQuestion)
{
    open(mapOf({"10,10,60,60"}));
    // Unchanged: closes without a question, not to be saved.
    editor->close();
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->resultCode(), 2);

    open(mapOf({"10,10,60,60"}));
    key(Qt::Key_Right);
    // One answer per attempt: Cancel keeps the window open with the edit intact, then Yes closes
    // it for saving.
    questions.answers = {IUserQuestions::Cancel, IUserQuestions::Yes};
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->resultCode(), 0);
    EXPECT_EQ(html(), mapOf({"11,10,61,60"}));
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->resultCode(), 1);
    // The fixture's list spans all editors opened in the test, so it also proves that the
    // unchanged one asked nothing.
    EXPECT_EQ(questions.asked, QStringList({"Save changes?", "Save changes?"}));
    EXPECT_EQ(questions.titles.first(), Module1::ProgramTitle());

    open(mapOf({"10,10,60,60"}));
    key(Qt::Key_Right);
    questions.answers = {IUserQuestions::No};
    // Escape also closes the window, and with No as the answer the result is the same as for an
    // unchanged map.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->resultCode(), 2);
}

TEST_F(AreaEditor, SaveAndCancelAskNothing)
{
    open(mapOf({"10,10,60,60"}));
    key(Qt::Key_Right);
    editor->itmCancel->trigger();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->resultCode(), 2);
    // Cancelling clears the changed flag as well, so no question follows although the area had
    // been moved.
    EXPECT_FALSE(editor->Changed());

    open(mapOf({"10,10,60,60"}));
    key(Qt::Key_Right);
    QTest::keyClick(editor.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->resultCode(), 1);
    // The map text can still be read after the window has closed, which is how a caller gets the
    // result once the code is 1.
    EXPECT_EQ(html(), mapOf({"11,10,61,60"}));
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(AreaEditor, ShowHTMLAndHelp)
{
    open();
    QTest::keyClick(editor.get(), Qt::Key_F7);
    drag(10, 10, 60, 60);
    QTest::keyClick(editor.get(), Qt::Key_F7);
    // F7 shows the map text through the same question interface, so it is recorded there: empty
    // before the first area is drawn, the full map after it.
    EXPECT_EQ(questions.asked, QStringList({QString(), mapOf({"10,10,60,60"})}));
    EXPECT_EQ(questions.titles.last(), Module1::ProgramTitle());
    QTest::keyClick(picture(), Qt::Key_F1);
    EXPECT_EQ(helpPages, QStringList({"areaeditor.htm"}));
}

TEST_F(AreaEditor, ABandThatIsRefusedLeavesNoTrace)
{
    open();
    // The comparison below is pixel for pixel. It works because nothing is selected at either
    // moment, so no handles are drawn.
    const QImage before = editor->picExhibit->grab().toImage();
    press(100, 100);
    moveTo(150, 120);
    EXPECT_NE(editor->picExhibit->grab().toImage(), before) << "the band shows while dragging";
    moveTo(105, 105);
    release(105, 105);
    EXPECT_EQ(html(), QString());
    // The final size of 5 by 5 is refused, and the band has to be wiped completely, including
    // where it reached 150,120 earlier in the drag.
    EXPECT_EQ(editor->picExhibit->grab().toImage(), before);
}

TEST_F(AreaEditor, PictureThatCannotBeRead)
{
    editor = std::make_unique<frmAreaEditor>(questions, factory, nullptr);
    const QString path = dir.filePath(QStringLiteral("broken.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    try {
        editor->SetPicture(path);
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), -1);
        EXPECT_EQ(error.source(), QStringLiteral("frmAreaEditor.SetPicture"));
        // The reader's own message comes first and is not compared here; the fixed part is the
        // file name that is added after it.
        EXPECT_TRUE(error.description().endsWith(QStringLiteral(" loading ") + path))
            << qPrintable(error.description());
    }
}

TEST_F(AreaEditor, DamagedPicturesWithReadableHeadersAreRefused)
{
    // Cut off before their image data: the header still gives the size, the
    // pixels are not there.
    const struct {
        const char* name;
        // How many bytes are kept from the start of the file: enough for the size to be read, too
        // few for a picture.
        int keep;
    } cases[] = {{"cut.jpg", 400}, {"cut.png", 120}};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        QFile whole(makePicture(200, 150, QStringLiteral("whole-") + name));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QString path = dir.filePath(name);
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.readAll().left(c.keep));
        cut.close();
        qint32 width = 0;
        qint32 height = 0;
        // A precondition of the test: the size must be readable, so that the error below comes
        // from the pixel data and not from the header.
        ASSERT_TRUE(CImageUtility().ProbeImage(path, width, height)) << c.name;
        ASSERT_EQ(QSize(width, height), QSize(200, 150)) << c.name;

        editor = std::make_unique<frmAreaEditor>(questions, factory, nullptr);
        try {
            editor->SetPicture(path);
            // Records the failure without leaving the function, so the next format is still tried.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ArbouError& error) {
            EXPECT_EQ(error.number(), -1) << c.name;
            EXPECT_EQ(error.source(), QStringLiteral("frmAreaEditor.SetPicture")) << c.name;
            EXPECT_EQ(error.description(), QStringLiteral("Unable to read image data loading ") + path)
                << c.name;
        }
        // A failed load must not leave a blank picture of the right size behind.
        EXPECT_TRUE(editor->picExhibit->Picture().isNull()) << c.name;
    }
}

TEST_F(AreaEditor, PicturesCutInsideTheirDataAskBeforeOpening)
{
    // The header and the start of the pixels are there: the decoder gives a
    // picture of the full size whose rest is grey (JPEG) or whatever the
    // buffer held (BMP). Whole pictures open without a word.
    const auto cutInData = [](const QByteArray& whole, const QString& name) -> qsizetype {
        if (name.endsWith(QStringLiteral(".jpg"))) {
            // FF DA marks the start of the scan, and the next two bytes hold its header length,
            // high byte first and counting themselves. With a length of 12, the compressed data
            // begins at `scan` + 14 and the cut falls 40 bytes later.
            const qsizetype scan = whole.indexOf("\xFF\xDA");
            const qsizetype headerLength = (quint8(whole[scan + 2]) << 8) | quint8(whole[scan + 3]);
            return scan + 2 + headerLength + 40;
        }
        // Bytes 10 and 11 are the low half of the offset to the pixels, low byte first. With an
        // offset of 54 and 90000 bytes of pixels, 54 + 30000 bytes are kept.
        const qsizetype dataStart = quint8(whole[10]) | (quint8(whole[11]) << 8);
        return dataStart + (whole.size() - dataStart) / 3;
    };
    for (const QString& name : {QStringLiteral("cut.jpg"), QStringLiteral("cut.bmp")}) {
        const QString wholePath = makePicture(200, 150, QStringLiteral("whole-") + name);
        QFile whole(wholePath);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        const QString path = dir.filePath(name);
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(cutInData(bytes, name)));
        cut.close();

        questions.asked.clear();
        editor = std::make_unique<frmAreaEditor>(questions, factory, nullptr);
        EXPECT_TRUE(editor->SetPicture(wholePath)) << qPrintable(name);
        EXPECT_TRUE(questions.asked.isEmpty()) << qPrintable(questions.asked.join(QLatin1Char('|')));

        for (const qint16 answer : {IUserQuestions::No, IUserQuestions::Yes}) {
            // Cleared in each round so that the size check counts this load's question alone.
            questions.asked.clear();
            questions.answers = {answer};
            editor = std::make_unique<frmAreaEditor>(questions, factory, nullptr);
            const bool opened = editor->SetPicture(path);
            EXPECT_EQ(opened, answer == IUserQuestions::Yes) << qPrintable(name);
            ASSERT_EQ(questions.asked.size(), 1) << qPrintable(name);
            const QString message = questions.asked.first();
            EXPECT_TRUE(message.startsWith(QStringLiteral("The picture ") + QDir::toNativeSeparators(path) +
                                           QStringLiteral(" is damaged: ")))
                << qPrintable(message);
            EXPECT_TRUE(message.endsWith(QStringLiteral("Open it anyway?"))) << qPrintable(message);
            // Declining makes `SetPicture` return false, without an exception, and leaves the
            // editor with no picture.
            EXPECT_EQ(editor->picExhibit->Picture().isNull(), !opened) << qPrintable(name);
        }
    }
}

TEST_F(AreaEditor, PlacementIsKept)
{
    open();
    EXPECT_EQ(editor->size(), QSize(441, 423)) << "the design size at 96 dpi";
    editor->resize(520, 470);
    editor->move(40, 30);
    // Destroying the editor is enough to store its placement. The value is written in units of 15
    // per pixel, so a width of 520 is stored as 7800.
    editor.reset();
    EXPECT_EQ(
        Preferences::GetRegLong(QStringLiteral("Software\\Pellmoor\\Arbo Utility\\Windows\\Area Editor"),
                                QString(), QStringLiteral("Window\\Width"), 0),
        520 * 15);
    open();
    EXPECT_EQ(editor->size(), QSize(520, 470));
}

// Callers see only the two interfaces; the casts confirm which windows stand behind them.
TEST_F(AreaEditor, FactoryMakesTheRealWindows)
{
    std::unique_ptr<IAreaEditor> made = factory.NewAreaEditor(nullptr);
    EXPECT_NE(dynamic_cast<frmAreaEditor*>(made.get()), nullptr);
    std::unique_ptr<IAreaPropertiesDialog> dialog = factory.NewAreaProperties(nullptr);
    EXPECT_NE(dynamic_cast<frmEditAreaProperties*>(dialog.get()), nullptr);
}

} // namespace
