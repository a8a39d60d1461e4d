/*
 * Takes pictures of the editor and the properties dialog at two font sizes and checks that they
 * are drawn and that their texts fit. With `xvfb-run` installed, the outer test starts this same
 * program again under a virtual X server, limited to the inner test, and then examines the image
 * files it wrote. Without it, the outer test does the same work in its own process. The variable
 * `ARBOU_XVFB_INNER` tells the two runs apart and also carries the output folder to the inner one.
 */
#include "tests/tools/sources/AreaEditorFixture.h"

#include "tools/sources/frmEditAreaProperties.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>

namespace
{

// The editor with areas and handles and the AREA Properties dialog, at 9
// and 16 points, under a real X server when xvfb-run is installed (the test
// runs itself there), else offscreen. The pictures are kept in
// ARBOU_SCREENSHOT_DIR when that is set, to be looked at.
class AreaScreenshots : public AreaEditorFixture
{
  protected:
    void settle(QWidget& window)
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Exposure alone does not mean the painting is finished. The sleeps guarantee at least 100
        // ms in total, even when no events are waiting.
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }

    // What the screen shows of the window under X, else the window's own
    // drawing.
    QImage shoot(QWidget& window, const QString& folder, const QString& name)
    {
        settle(window);
        QImage image;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Window 0 stands for the whole screen, so the frame's position is used as screen
            // coordinates and a title bar, if there is one, is included.
            const QRect frame = window.frameGeometry();
            image = QGuiApplication::primaryScreen()
                        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                        .toImage();
        } else {
            image = window.grab().toImage();
        }
        EXPECT_FALSE(image.isNull()) << qPrintable(name);
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name));
        return image;
    }

    // Tells a drawn window from a blank one. It samples every second pixel both ways, a quarter of
    // the image, so thin lines can be missed and the limits used with it are low.
    static int colourCount(const QImage& image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        return int(colours.size());
    }

    void shootAt(double points, const QString& folder)
    {
        // The font is set for the whole application before the windows are made, so that they are
        // laid out with it, and is put back at the end for whatever runs next.
        const QFont saved = QApplication::font();
        QFont font = saved;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        const QString size = QString::number(int(points)) + QStringLiteral("pt");

        open(QStringLiteral(R"(<map name="m"><area href="house.htm" shape="rect" coords="20,20,150,110"/>)"
                            R"(<area shape="rect" coords="120,80,200,140"/>)"
                            R"(<area title="small" shape="rect" coords="230,30,251,60"/></map>)"),
             320, 240);
        // Loading selects the last area. This click, at a point that only the first one covers,
        // gives the first its handles, which the pixel checks below depend on.
        press(60, 60);
        release(60, 60);
        const QImage editorShot =
            shoot(*editor, folder, QStringLiteral("area-editor-") + size + QStringLiteral(".png"));
        EXPECT_GT(colourCount(editorShot), 8);
        // The whole picture shows, the status line holds its text.
        EXPECT_GE(editor->picViewport->width(), 320);
        EXPECT_GE(editor->picViewport->height(), 240);
        EXPECT_GE(editor->sb->height(), QFontMetrics(editor->font()).height());
        EXPECT_EQ(editor->StatusText(), QStringLiteral("COORDS=20, 20, 150, 110"));
        // The handles are white boxes with a black outline: white inside the
        // top-left handle of the selected area, on a picture with no white.
        const QImage picture = editor->picExhibit->grab().toImage();
        // The handle starts at the area's corner 20,20, where its outline is black; three pixels
        // further in is its white filling.
        EXPECT_EQ(picture.pixel(23, 23), QColor(Qt::white).rgb());
        EXPECT_EQ(picture.pixel(20, 20), QColor(Qt::black).rgb());
        editor.reset();

        frmEditAreaProperties dialog;
        dialog.LoadAreaTag(QStringLiteral(R"(<area href="family/house.htm?id=12&amp;view=full" )"
                                          R"(title="The &quot;old&quot; house" alt="House, 1902" >)"));
        const QImage dialogShot =
            shoot(dialog, folder, QStringLiteral("area-properties-") + size + QStringLiteral(".png"));
        EXPECT_GT(colourCount(dialogShot), 2);
        for (QLabel* label : dialog.lbls)
            EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << qPrintable(button->text());
        // Boxes may cut off long text, but three quarters of it must be visible: a text 200 pixels
        // long needs a box of at least 150.
        for (QLineEdit* box : dialog.txtParms)
            EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(box->text()) * 3 / 4);
        dialog.hide();
        QApplication::setFont(saved);
    }
};

TEST_F(AreaScreenshots, EditorAndPropertiesAtTwoFontSizes)
{
    // Keeps the inner run from starting another X server and yet another copy of the program.
    if (qEnvironmentVariableIsSet("ARBOU_XVFB_INNER"))
        GTEST_SKIP() << "inside the X server";
    const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
    // The temporary folder lasts as long as this test, which waits for the inner run, so the files
    // can still be read afterwards.
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty()) {
        shootAt(9, folder);
        shootAt(16, folder);
        return;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARBOU_XVFB_INNER"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // `-a` picks a free display number, so runs side by side do not collide, and `-s` hands the
    // screen size to the server.
    process.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                            QStringLiteral("-screen 0 1024x768x24"), QCoreApplication::applicationFilePath(),
                            QStringLiteral("--gtest_filter=AreaScreenshotsInner.*")});
    ASSERT_TRUE(process.waitForFinished(60000)) << "xvfb-run did not finish";
    const QString output = QString::fromLocal8Bit(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << qPrintable(output);
    // The exit code is 0 for a skipped test too, so the output has to confirm that one test really
    // passed.
    ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(output);
    for (const char* name : {"area-editor-9pt.png", "area-editor-16pt.png", "area-properties-9pt.png",
                             "area-properties-16pt.png"})
        EXPECT_FALSE(QImage(folder + QLatin1Char('/') + QLatin1String(name)).isNull()) << name;
}

using AreaScreenshotsInner = AreaScreenshots;

// The alias gives the same fixture a second suite name, which lets the outer test's filter select
// this test alone. In an ordinary run the variable is not set and the test skips itself.
TEST_F(AreaScreenshotsInner, UnderTheXServer)
{
    const QString folder = qEnvironmentVariable("ARBOU_XVFB_INNER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only inside the X server test";
    // On another platform plugin, `shoot` would use the window's own drawing and the test would
    // say nothing about the real screen.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    shootAt(9, folder);
    shootAt(16, folder);
}

} // namespace
