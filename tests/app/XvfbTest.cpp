/*
 * Starts the test program a second time inside a virtual X display and checks the picture it
 * leaves behind. ARBOU_XVFB_INNER links the two processes: it carries the picture's path to the
 * child, and whether it is set decides which of the two tests skips. The exit code, the printed
 * test summary and the image file are what comes back.
 */
#include "tests/app/AppFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

// The program under a real X server. The outer test starts this same test
// program under xvfb-run on the xcb platform, where the inner test starts
// the program and grabs the screen.
TEST_F(AppFixture, ProgramRunsUnderARealXServer)
{
    // Keeps the child from starting a further X server should it ever run this test.
    if (qEnvironmentVariableIsSet("ARBOU_XVFB_INNER"))
        GTEST_SKIP() << "inside the X server";
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): the X server test cannot run";

    const QString shot = path(QStringLiteral("xvfb.png"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARBOU_XVFB_INNER"), shot);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    // Puts error output into the same text, so the failure messages below show it as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -a picks a free display number, so parallel runs do not collide. The screen size given here
    // must match the size expected of the picture.
    process.start(xvfbRun,
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                   QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=XvfbInner.*")});
    ASSERT_TRUE(process.waitForFinished(60000)) << "xvfb-run did not finish";
    const QString output = QString::fromLocal8Bit(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << qPrintable(output);
    // A skipped test also exits with 0, so the exit code alone does not prove that the inner test
    // ran. Only a real pass is counted in this line.
    ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(output);

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << qPrintable(output);
    EXPECT_EQ(image.size(), QSize(1024, 768));
    const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
    if (!keep.isEmpty())
        image.save(keep + QStringLiteral("/arbou-xvfb.png"));
}

using XvfbInner = AppFixture;

// The alias gives this test a suite name of its own, which the outer test's filter selects.
TEST_F(XvfbInner, StartAndGrabTheScreen)
{
    const QString shot = qEnvironmentVariable("ARBOU_XVFB_INNER");
    if (shot.isEmpty())
        GTEST_SKIP() << "runs only inside the X server test";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    std::unique_ptr<frmMain> window = Module1::StartUp({QStringLiteral("arbou")});
    ASSERT_TRUE(window);
    // Let the X server map and paint the window.
    for (int i = 0; i < 40 && !window->isActiveWindow(); ++i) {
        // Activation may never come, as xvfb-run starts no window manager. The loop therefore
        // gives up after 40 rounds of at most about 75 ms, some 3 seconds, and the test carries
        // on.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(25);
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Window id 0 means the whole screen, which is why the outer test can expect the full screen
    // size.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(screen.isNull());
    // Saved before the colour check, so the picture exists even when that check fails.
    ASSERT_TRUE(screen.save(shot));
    // The window is on the screen: inside its frame the grab is not one colour.
    const QRect area = window->frameGeometry().intersected(screen.rect());
    // The frame was cut to the screen, so pixel() below stays within the image. An empty area
    // means the window lies wholly outside it.
    ASSERT_FALSE(area.isEmpty());
    QSet<QRgb> colours;
    for (int y = area.top(); y < area.bottom(); y += 4)
        for (int x = area.left(); x < area.right(); x += 4)
            colours.insert(screen.pixel(x, y));
    EXPECT_GT(colours.size(), 4);
}
