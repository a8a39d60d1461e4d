/*
 * Drives the real main window through start-up, tool tree, layout, keyboard and progress bar, and
 * reads the results back from its widgets. The first test goes through Module1::StartUp; the
 * others construct frmMain themselves and then call Form_Load, or just BuildToolTree where the
 * tree is all that matters. A click on a tree node sets CurrentTool and shows the matching frame,
 * and the frame number also indexes the help pages and run buttons. Tests that read geometry first
 * show the window and let pending events run.
 */
#include "tests/app/AppFixture.h"

#include "app/OptionRules.h"
#include "app/ToolFrames.h"
#include "app/ToolTree.h"
#include "core/CStrings.h"
#include "core/Capitalize.h"
#include "projectdb/Arbo_Utilities.h"
#include "settings/windows/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace
{

// The iterator has no filter flags, so it also visits items inside collapsed branches, each parent
// before its children.
QList<QTreeWidgetItem*> allNodes(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes << *it;
    return nodes;
}

// Gives the number of the one frame shown, or -1 if there is none; a second shown frame fails the
// test. It asks isHidden, which reports the frame's own state, because isVisible would be false
// for every frame while the window itself is not shown.
int visibleFrame(const frmMain& window)
{
    int shown = -1;
    for (int i = 0; i < ToolTree::FrameCount; ++i) {
        if (!window.Frames->Frame(i)->isHidden()) {
            EXPECT_EQ(shown, -1) << "frames " << shown << " and " << i << " both shown";
            shown = i;
        }
    }
    return shown;
}

// The first control of the frame that the Tab key reaches.
QWidget* firstTabStop(QWidget* frame)
{
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the frame, and widgets outside the frame have to be skipped. Only the focus policy is
    // tested: a disabled control still counts as a stop.
    for (QWidget* w = frame->nextInFocusChain(); w != frame; w = w->nextInFocusChain()) {
        if (frame->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

} // namespace

using MainWindowTest = AppFixture;

TEST_F(MainWindowTest, StartUpShowsTheWindowWithNothingOpen)
{
    std::unique_ptr<frmMain> window = Module1::StartUp({QStringLiteral("arbou")});
    ASSERT_TRUE(window);
    // The About box is the one window shown at every start.
    EXPECT_EQ(shown, QStringList{QStringLiteral("modal:About Arbo Utility")});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Arbo Utility"));
    EXPECT_EQ(window->CurrentTool, -1);
    EXPECT_EQ(Arbo_Utilities::ExclusionMode, 4);
    // The shipped capitalization lists are loaded before the window.
    EXPECT_EQ(Capitalize::FindException(Capitalize::SurnameExceptions, QStringLiteral("mcdonald")),
              QStringLiteral("McDonald"));

    // The no-database panel covers the window; no frame can be used.
    EXPECT_FALSE(window->picNoDatabase->isHidden());
    // isEnabled is also false when a parent is disabled, so this holds whether the frames are
    // disabled one by one or through their container.
    for (int i = 0; i < ToolTree::FrameCount; ++i)
        EXPECT_FALSE(window->Frames->Frame(i)->isEnabled()) << i;
    EXPECT_FALSE(window->Frames->chkLogOnly->isEnabled());
    EXPECT_TRUE(window->LogOnly);
    // A menu is a popup and hidden until opened, so its action is what tells whether the menu bar
    // offers it.
    EXPECT_FALSE(window->mnuDebug->menuAction()->isVisible());

    // "Close" is disabled when the File menu opens.
    emit window->mnuFile->aboutToShow();
    // Emitting the signal runs the connected handlers without opening a popup, which would need a
    // user to close it.
    EXPECT_FALSE(window->itmCloseDatabase->isEnabled());

    // The user folders exist.
    EXPECT_TRUE(QDir(documents() + QStringLiteral("/Arbo Utility/Logs")).exists());
    EXPECT_TRUE(QFileInfo(documents() + QStringLiteral("/Arbo Utility/Rules/readme.txt")).exists());
    EXPECT_EQ(window->LogsFolder, documents() + QStringLiteral("/Arbo Utility/Logs/"));

    // The lists filled at load.
    EXPECT_EQ(window->Frames->Combo(QStringLiteral("cmbSureties"))->currentText(), QStringLiteral("1"));
    EXPECT_EQ(window->Frames->Combo(QStringLiteral("cmbCSFilter(1)"))->itemText(1),
              QStringLiteral("Names that contain target"));
    EXPECT_EQ(window->Frames->Combo(QStringLiteral("cmbCSSubField(0)"))->itemText(2),
              QStringLiteral("Detail"));
    // The value stored with an entry is not its position: the second entry carries 6.
    EXPECT_EQ(window->Frames->Combo(QStringLiteral("cmbAMNSubField"))->itemData(1).toInt(), 6);
    EXPECT_TRUE(Module1::KnownLanguages.contains(QStringLiteral("ENGLISH")));
}

TEST_F(MainWindowTest, TreeHasEveryToolAndEachNodeShowsItsFrame)
{
    frmMain window({QStringLiteral("arbou")});
    window.Form_Load();
    EXPECT_EQ(window.NodeCount(), 54);
    EXPECT_EQ(window.Node(QStringLiteral("o"))->childCount(), 2);
    EXPECT_EQ(window.Node(QStringLiteral("showdatabase")), nullptr);
    // "Functions" selected and expanded, its thirteen categories closed.
    QTreeWidgetItem* functions = window.tv->topLevelItem(0);
    EXPECT_EQ(window.tv->currentItem(), functions);
    EXPECT_TRUE(functions->isExpanded());
    EXPECT_EQ(functions->childCount(), 13);
    for (int i = 0; i < functions->childCount(); ++i)
        EXPECT_FALSE(functions->child(i)->isExpanded());

    QList<int> reached;
    for (QTreeWidgetItem* node : allNodes(window.tv)) {
        // Each item stores its key under UserRole and its frame number, as text, under UserRole +
        // 1. An empty tag marks a node that only groups others.
        const QString tag = node->data(0, Qt::UserRole + 1).toString();
        // A click on a grouping node must leave the current tool alone. While no tool has been
        // chosen this value is -1, which is also what visibleFrame gives when no frame is shown,
        // so the same check covers both states.
        const int before = window.CurrentTool;
        window.tv_NodeClick(node);
        if (tag.isEmpty()) {
            EXPECT_EQ(window.CurrentTool, before) << qPrintable(node->text(0));
            EXPECT_EQ(visibleFrame(window), before);
            continue;
        }
        const int frame = tag.toInt();
        reached << frame;
        EXPECT_EQ(window.CurrentTool, frame);
        EXPECT_EQ(visibleFrame(window), frame);
        EXPECT_EQ(window.Frames->Frame(frame)->title(), ToolFrames::Caption(frame));
        const QString key = node->data(0, Qt::UserRole).toString();
        // ToolTree::HelpPage drops dollar signs, so the bare key plus the ending names the same
        // page only for keys without them.
        EXPECT_EQ(window.HelpPages.at(frame), key + QStringLiteral(".htm"));
        EXPECT_TRUE(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/help/") +
                                      key + QStringLiteral(".htm")))
            << qPrintable(key);
        // The run button may be disabled at this point; firstTabStop finds it all the same, as it
        // looks at the focus policy alone.
        EXPECT_EQ(firstTabStop(window.Frames->Frame(frame)), window.Frames->RunButton(frame)) << frame;
        EXPECT_EQ(window.CurrentHelpPage(), key + QStringLiteral(".htm"));
    }
    // The list keeps duplicates, so this counts tagged nodes: 39 of the 54, which leaves 15 that
    // only group.
    EXPECT_EQ(reached.size(), 39);
    // Frames without a node are never offered and have no help page.
    for (int hidden : {5, 7, 13, 14, 16, 18, 20, 21, 23, 25}) {
        EXPECT_FALSE(reached.contains(hidden)) << hidden;
        EXPECT_TRUE(window.HelpPages.at(hidden).isEmpty()) << hidden;
    }
}

TEST_F(MainWindowTest, TheHiddenWordAddsShowDatabaseOnlyAsWritten)
{
    const struct {
        QStringList arguments;
        int nodes;
    } cases[] = {
        {{QStringLiteral("arbou")}, 54},
        {{QStringLiteral("arbou"), QStringLiteral("quietmix")}, 55},
        {{QStringLiteral("arbou"), QStringLiteral("/xquietmixy")}, 55},
        {{QStringLiteral("arbou"), QStringLiteral("QUIETMIX")}, 54},
    };
    // The word counts anywhere inside an argument, but its case must match: extra characters
    // around it still add the node, capitals do not.
    for (const auto& c : cases) {
        frmMain window(c.arguments);
        window.BuildToolTree();
        EXPECT_EQ(window.NodeCount(), c.nodes) << qPrintable(c.arguments.join(' '));
        if (c.nodes == 55) {
            // The lookup gives null in a tree without this node, so it is made only when the node
            // is expected. Frame 16 is one of those that the ordinary tree never reaches.
            window.tv_NodeClick(window.Node(QStringLiteral("showdatabase")));
            EXPECT_EQ(window.CurrentTool, 16);
            EXPECT_EQ(window.Node(QStringLiteral("o"))->childCount(), 3);
        }
    }
}

TEST_F(MainWindowTest, LayoutFollowsTheSplitterTheBarsAndTheWindowWidth)
{
    frmMain window({QStringLiteral("arbou")});
    window.Form_Load();
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();

    // SizeControls takes the position by reference and writes the clamped value back, so a
    // variable is needed here.
    double x = 100;
    window.SizeControls(x);
    EXPECT_EQ(x, 1500);
    // The layout is computed in twips and the widgets are placed in pixels, hence the conversion.
    // The frame starts at 1540 because a gap of 40 follows the splitter position of 1500.
    EXPECT_EQ(window.tv->width(), Twips::ToPixelsX(1500, &window));
    EXPECT_EQ(window.Frames->Frame(0)->x(), Twips::ToPixelsX(1540, &window));
    EXPECT_EQ(window.Frames->frmLog->y(), window.Frames->Frame(0)->y() + window.Frames->Frame(0)->height());

    // Hiding the status bar lays the window out at once: the tree reaches
    // the bottom edge, the progress bar still lies where the bar was.
    const int treeBottom = window.tv->geometry().bottom();
    window.mnuViewStatusBar->trigger();
    EXPECT_TRUE(window.sb->isHidden());
    EXPECT_GT(window.tv->geometry().bottom(), treeBottom);
    // QRect::bottom is y + height - 1, so one is added before comparing it with a height.
    EXPECT_EQ(window.tv->geometry().bottom() + 1, window.centralWidget()->height());
    EXPECT_EQ(window.pb->geometry().bottom() + 1, window.centralWidget()->height());
    window.mnuViewStatusBar->trigger();
    EXPECT_EQ(window.tv->geometry().bottom(), treeBottom);

    // Without the toolbar the tree starts at the top.
    window.mnuViewToolbar->trigger();
    EXPECT_EQ(window.tv->y(), 0);
    window.mnuViewToolbar->trigger();
    EXPECT_GT(window.tv->y(), 0);
}

TEST_F(MainWindowTest, CtrlASelectsAllInTextBoxesOnly)
{
    frmMain window({QStringLiteral("arbou")});
    window.Form_Load();
    window.show();
    QLineEdit* text = window.Frames->Line(QStringLiteral("txtStdName(0)"));
    text->setText(QStringLiteral("Hartley"));
    text->setCursorPosition(2);
    // The text is the control character that Ctrl+A produces. The cursor was set inside the word
    // with nothing selected, so a full selection can only come from this key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(text, &press);
    EXPECT_EQ(text->selectedText(), QStringLiteral("Hartley"));
    // The key went to the text box, yet the window has recorded its modifier too; Ctrl alone is
    // kept as 2.
    EXPECT_EQ(window.KeyShift, 2);

    QComboBox* combo = window.Frames->Combo(QStringLiteral("cmbExportData"));
    QKeyEvent comboPress(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(combo, &comboPress);
    // A combo box searches its entries by typed letters, so the first entry must still be the
    // current one after the key.
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(MainWindowTest, ProgressBarCoversTheStatusBarWhileShown)
{
    frmMain window({QStringLiteral("arbou")});
    window.Form_Load();
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    window.ShowProgress(10);
    window.SetProgress(4);
    EXPECT_TRUE(window.pb->isVisible());
    EXPECT_EQ(window.pb->value(), 4);
    // geometry is relative to the parent, so equal rectangles mean the same place only while both
    // bars have the same parent.
    EXPECT_EQ(window.pb->geometry(), window.sb->geometry());
    window.HideProgress();
    EXPECT_FALSE(window.pb->isVisible());
}
