/*
 * Drives the main window's recent-files list from its saved values through the menu and back. The
 * tests seed numbered "File N" values or select files in RFiles, run Form_Load, and compare the
 * list object, the menu texts and the stored values, which must agree. TestWindow answers the
 * project load itself, so triggering a menu action ends in a recorded path and a chosen result.
 * Seeding has to come before Form_Load, because the entries are expected right after it.
 */
#include "tests/app/AppFixture.h"

#include "settings/CRecentFiles.h"
#include "settings/Preferences.h"

#include <QAction>
#include <QFile>
#include <QMenu>

namespace
{

const QString kFileList = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\File List");

// A main window whose project load is decided by the test.
class TestWindow : public frmMain
{
  public:
    using frmMain::frmMain;
    // The path is recorded before the answer is given, so refused loads show up in loaded as well.
    // Because opens starts empty, every load fails until a test lists a path there.
    bool LoadProject(const QString& path) override
    {
        loaded << path;
        return opens.contains(path);
    }
    QStringList loaded;
    QStringList opens;
};

QStringList menuEntries(const frmMain& window)
{
    QStringList texts;
    // Counts from 1 because element 0 is not one of the listed files: with two files the array
    // holds three actions, and the texts come from 1 and 2.
    for (qsizetype i = 1; i < window.mnuFileList.size(); ++i)
        texts << window.mnuFileList.at(i)->text();
    return texts;
}

} // namespace

class RecentFilesMenuTest : public AppFixture
{
  protected:
    QString project(const QString& name, bool create = true)
    {
        // "Alpha" becomes "Alpha_.pjc", the ending the menu checks look for. With create false
        // only the path is built, which gives a saved entry whose file does not exist.
        const QString file = path(name + QStringLiteral("_.pjc"));
        if (create) {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return file;
    }

    void saveList(const QStringList& paths)
    {
        // Value names count from 1, so paths.at(0) goes to "File 1". Values beyond the last path
        // are not cleared.
        for (int i = 0; i < paths.size(); ++i)
            Preferences::SaveUserValue(kFileList, QStringLiteral("File %1").arg(i + 1), paths.at(i));
    }
};

TEST_F(RecentFilesMenuTest, GoneFilesArePrunedAtStartAndTheRestAreNumbered)
{
    const QString a = project(QStringLiteral("Alpha"));
    const QString gone = project(QStringLiteral("Gone"), false);
    const QString b = project(QStringLiteral("Beta & Co"));
    saveList({a, gone, b});

    TestWindow window({QStringLiteral("arbou")});
    window.Form_Load();
    ASSERT_EQ(window.RFiles->Count(), 2);
    const QStringList entries = menuEntries(window);
    // Stops the test on a wrong size, since entries[0] and entries[1] are read next.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("&1 "))) << qPrintable(entries[0]);
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("Alpha_.pjc"))) << qPrintable(entries[0]);
    // An "&" of a path shows as itself.
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("&2 "))) << qPrintable(entries[1]);
    // Qt takes a single "&" in an action text as a shortcut marker, as in the leading "&2", so a
    // literal one has to be doubled.
    EXPECT_TRUE(entries[1].endsWith(QStringLiteral("Beta && Co_.pjc"))) << qPrintable(entries[1]);
    EXPECT_TRUE(window.itmRecentFileEnd->isVisible());
    // The pruned list was saved.
    EXPECT_EQ(Preferences::QueryUserValue(kFileList, QStringLiteral("File 2")).toString(), b);
    // Pruning moved b from "File 3" to "File 2"; a leftover "File 3" would name b a second time.
    EXPECT_FALSE(Preferences::QueryUserValue(kFileList, QStringLiteral("File 3")).isValid());
}

TEST_F(RecentFilesMenuTest, AnEmptyListHidesTheClosingSeparator)
{
    TestWindow window({QStringLiteral("arbou")});
    window.Form_Load();
    EXPECT_EQ(window.RFiles->Count(), 0);
    EXPECT_TRUE(menuEntries(window).isEmpty());
    EXPECT_FALSE(window.itmRecentFileEnd->isVisible());
}

TEST_F(RecentFilesMenuTest, OpeningAnEntryMovesItUpAndAFailedOpenRemovesExactlyIt)
{
    const QString a = project(QStringLiteral("Alpha"));
    const QString b = project(QStringLiteral("Beta"));
    const QString c = project(QStringLiteral("Gamma"));
    saveList({a, b, c});
    TestWindow window({QStringLiteral("arbou")});
    window.Form_Load();
    window.opens = {c};

    // Index 3 is Gamma now. Once it has opened, the order is Gamma, Alpha, Beta, so the same index
    // reaches Beta the next time.
    window.mnuFileList.at(3)->trigger();
    EXPECT_EQ(window.loaded, QStringList{c});
    EXPECT_EQ(window.RFiles->Item(1).Fullpath, c);
    EXPECT_TRUE(menuEntries(window)[0].endsWith(QStringLiteral("Gamma_.pjc")));

    // Beta fails to open: it leaves the list, the others stay in order.
    window.mnuFileList.at(3)->trigger();
    EXPECT_EQ(window.loaded.last(), b);
    ASSERT_EQ(window.RFiles->Count(), 2);
    EXPECT_EQ(window.RFiles->Item(1).Fullpath, c);
    EXPECT_EQ(window.RFiles->Item(2).Fullpath, a);
    EXPECT_EQ(menuEntries(window).size(), 2);
}

TEST_F(RecentFilesMenuTest, NineEntriesAtMostTheNewestFirst)
{
    QStringList paths;
    // Ten files compete for nine places: P9, selected last, ends as item 1, and P0, selected
    // first, drops out.
    for (int i = 0; i < 10; ++i)
        paths << project(QStringLiteral("P%1").arg(i));
    TestWindow window({QStringLiteral("arbou")});
    window.Form_Load();
    for (const QString& p : paths)
        window.RFiles->SelectFile(p);
    ASSERT_EQ(window.RFiles->Count(), 9);
    EXPECT_EQ(window.RFiles->Item(1).Fullpath, paths.last());
    const QStringList entries = menuEntries(window);
    ASSERT_EQ(entries.size(), 9);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(entries[8].startsWith(QStringLiteral("&9 ")));
    for (const QString& entry : entries)
        EXPECT_FALSE(entry.endsWith(QStringLiteral("P0_.pjc"))) << qPrintable(entry);
}

TEST_F(RecentFilesMenuTest, ClosingTheWindowSavesTheListAndThePlacement)
{
    const QString a = project(QStringLiteral("Alpha"));
    {
        TestWindow window({QStringLiteral("arbou")});
        window.Form_Load();
        window.show();
        window.RFiles->SelectFile(a);
        window.close();
        // The list is already released when close returns, before the window is destroyed, so the
        // values read below were saved by closing.
        EXPECT_FALSE(window.RFiles);
    }
    EXPECT_EQ(Preferences::QueryUserValue(kFileList, QStringLiteral("File 1")).toString(), a);
    const QString placement = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\Windows\\Main\\Window");
    EXPECT_GT(Preferences::QueryUserValue(placement, QStringLiteral("Width")).toInt(), 0);

    // The next start shows the saved entry.
    TestWindow again({QStringLiteral("arbou")});
    again.Form_Load();
    ASSERT_EQ(menuEntries(again).size(), 1);
    EXPECT_TRUE(menuEntries(again)[0].endsWith(QStringLiteral("Alpha_.pjc")));
}
