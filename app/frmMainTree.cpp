// The tool tree, the frames it shows and the window's layout.
#include "app/frmMain.h"

#include "app/MainLayout.h"
#include "app/NoDatabasePanel.h"
#include "app/OptionRules.h"
#include "app/ToolFrames.h"
#include "app/ToolTree.h"
#include "settings/windows/Twips.h"
#include "tools/common/Module1Help.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace
{

// Builds the main window's body, fills the tool tree, switches between tool frames and places
// everything by hand. buildBody comes first, since the other methods use its widgets. A click or
// key in the tree leads through tv_NodeClick to ShowToolFrame, which shows one frame and records
// it in CurrentTool. Window resizing and the end of a splitter drag both lead to SizeControls,
// which hands twips to MainLayout::Compute and turns the result back into pixels.
constexpr int KeyRole = Qt::UserRole;
// Holds the frame number as text, set on tool nodes only. Empty text marks a category, which keeps
// frame "0" distinct from no frame.
constexpr int TagRole = Qt::UserRole + 1;
// The least width of the tree when the window first opens, in twips; wider
// when the captions need it.
constexpr double DesignSplitter = 3000;
// In twips, 1440 to the inch: 150 is 10 pixels at 96 pixels to the inch.
constexpr double GripWidth = 150;

QRect px(const QRectF& twips, const QWidget* widget)
{
    return Twips::ToPixels(twips.left(), twips.top(), twips.width(), twips.height(), widget);
}

} // namespace

void frmMain::buildBody()
{
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    setCentralWidget(m_body);

    tbToolBar = new QToolBar(m_body);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QAction* open =
        tbToolBar->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
    // The data, not the caption, is what tbToolBar_ButtonClick compares, so both must keep the
    // same keys.
    open->setData(QStringLiteral("Open"));
    open->setToolTip(QStringLiteral("Open a project"));
    QAction* help =
        tbToolBar->addAction(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QStringLiteral("Help"));
    help->setData(QStringLiteral("Help"));
    help->setToolTip(QStringLiteral("Help on the current window"));
    connect(tbToolBar, &QToolBar::actionTriggered, this,
            [this](QAction* action) { tbToolBar_ButtonClick(action->data().toString()); });

    tv = new QTreeWidget(m_body);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    // A click on another node fires this signal and the one below. The second call is harmless,
    // because ShowToolFrame leaves frames alone that are already in the right state.
    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { tv_NodeClick(node); });
    // The keyboard moves through the tree as the mouse does: the node that
    // becomes current shows its frame.
    connect(tv, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { tv_NodeClick(node); });

    Frames = new ToolFrames(m_body);

    // Room for the longest caption at its depth in the tree, in the font in
    // use, so no tool's name is cut when the window opens.
    const QFontMetrics metrics(tv->font());
    int treeWidth = 0;
    // Counts the optional node too, so the width does not depend on the command line.
    const QList<ToolTreeNode> nodes = ToolTree::Nodes(true);
    for (const ToolTreeNode& node : nodes) {
        int depth = 1;
        // Climbs to the top level, one step per ancestor; an unknown parent key ends the climb. A
        // 120 pixel caption at depth 2 with an indentation of 20 needs 160 pixels.
        for (QString parent = node.Parent; !parent.isEmpty(); ++depth) {
            auto it = std::find_if(nodes.begin(), nodes.end(),
                                   [&](const ToolTreeNode& n) { return n.Key == parent; });
            parent = it == nodes.end() ? QString() : it->Parent;
        }
        treeWidth = std::max(treeWidth, metrics.horizontalAdvance(node.Caption) + depth * tv->indentation());
    }
    treeWidth += 2 * tv->frameWidth() + tv->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                 metrics.averageCharWidth() * 2;
    const double designSplitter = std::max(DesignSplitter, Twips::FromPixelsX(treeWidth, this));

    imgSplitter = new QWidget(m_body);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SizeHorCursor);
    imgSplitter->installEventFilter(this);
    // The x matters: Form_Resize reads the splitter's place back from this widget. The top and
    // height are replaced by SizeControls.
    imgSplitter->setGeometry(Twips::ToPixelsX(designSplitter, this), 0, Twips::ToPixelsX(GripWidth, this),
                             10);

    picSplitter = new QWidget(m_body);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    QPalette grey = picSplitter->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    picSplitter->setPalette(grey);
    picSplitter->hide();

    picNoDatabase = new NoDatabasePanel(m_body);

    sb = new QStatusBar(m_body);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        sbPanel[i] = new QLabel(sb);
        // Object names count from 1, the array from 0: sbPanel[0] is "sbPanel(1)".
        sbPanel[i]->setObjectName(QStringLiteral("sbPanel(%1)").arg(i + 1));
        // Only the first panel stretches; date and time keep to the width of their text.
        sb->addPermanentWidget(sbPanel[i], i == 0 ? 1 : 0);
    }
    const auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        sbPanel[1]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
        sbPanel[2]->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    };
    // Without this first call the date and time would stay blank until the timer fires a second
    // later.
    tick();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(1000);

    pb = new QProgressBar(m_body);
    pb->setObjectName(QStringLiteral("pb"));
    pb->hide();

    m_body->installEventFilter(this);
    // The window is never so small that an option frame is cut: room for the
    // tree at its first width and for the largest frame with the Standard
    // Options under it.
    int frameWidth = 0;
    int frameHeight = 0;
    for (int i = 0; i < ToolTree::FrameCount; ++i) {
        const QSize hint = Frames->Frame(i)->sizeHint();
        frameWidth = std::max(frameWidth, hint.width());
        frameHeight = std::max(frameHeight, hint.height());
    }
    const QSize logHint = Frames->frmLog->sizeHint();
    // Only the tree's share is in twips and needs converting; the size hints are pixels already.
    setMinimumSize(Twips::ToPixelsX(designSplitter + MainLayout::FrameGap, this) + frameWidth,
                   menuBar()->sizeHint().height() + tbToolBar->sizeHint().height() + frameHeight +
                       logHint.height() + sb->sizeHint().height());
}

void frmMain::layoutBars()
{
    const int width = m_body->width();
    tbToolBar->setGeometry(0, 0, width, tbToolBar->sizeHint().height());
    const int sbHeight = sb->sizeHint().height();
    // Sits on the bottom edge: a body 600 high and a bar of 22 give a top of 578.
    sb->setGeometry(0, m_body->height() - sbHeight, width, sbHeight);
}

void frmMain::BuildToolTree()
{
    tv->clear();
    const bool showDatabase = ToolTree::CommandLineAddsShowDatabase(m_arguments);
    // Parents must come before their children in this list, because a node's parent is looked up
    // among those already added.
    for (const ToolTreeNode& node : ToolTree::Nodes(showDatabase)) {
        if (node.Frame < 0)
            AddCategoryNode(node.Parent, node.Key, node.Caption);
        else
            AddToolNode(node.Frame, node.Parent, node.Key, node.Caption);
    }
    // No frame has index -1, so this hides them all.
    ShowToolFrame(-1);
    QTreeWidgetItem* functions = tv->topLevelItem(0);
    tv->setCurrentItem(functions);
    functions->setExpanded(true);
}

void frmMain::AddCategoryNode(const QString& parentKey, const QString& key, const QString& caption)
{
    // An empty or unknown parent key puts the category at the top level.
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : Node(parentKey);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv);
    node->setText(0, caption);
    node->setData(0, KeyRole, key);
}

void frmMain::AddToolNode(int frame, const QString& parentKey, const QString& key, const QString& caption)
{
    HelpPages[frame] = ToolTree::HelpPage(key);
    // The parent must already be in the tree; unlike a category, a tool has no fallback to the top
    // level.
    auto* node = new QTreeWidgetItem(Node(parentKey));
    node->setText(0, caption);
    node->setData(0, KeyRole, key);
    node->setData(0, TagRole, QString::number(frame));
}

QTreeWidgetItem* frmMain::Node(const QString& key) const
{
    // Visits collapsed branches too, and the first match wins, so keys have to be unique.
    QTreeWidgetItemIterator it(tv);
    for (; *it; ++it) {
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

int frmMain::NodeCount() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        ++count;
    return count;
}

void frmMain::tv_NodeClick(QTreeWidgetItem* node)
{
    // The node is null when the tree loses its current item, for instance on being cleared.
    const QString tag = node ? node->data(0, TagRole).toString() : QString();
    if (!tag.isEmpty())
        ShowToolFrame(tag.toInt());
}

bool frmMain::tv_KeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter on the number pad carries the keypad modifier, so that one is let through; Ctrl, Shift
    // or Alt leave the key unhandled.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    QTreeWidgetItem* node = tv->currentItem();
    if (!node)
        return false;
    // A category opens or closes, a tool shows its frame.
    if (node->data(0, TagRole).toString().isEmpty())
        node->setExpanded(!node->isExpanded());
    else
        tv_NodeClick(node);
    return true;
}

void frmMain::ShowToolFrame(int index)
{
    for (int i = 0; i < ToolTree::FrameCount; ++i) {
        QGroupBox* frame = Frames->Frame(i);
        const bool show = i == index;
        // True when the frame's state differs from the wanted one. isHidden is the frame's own
        // flag; isVisible would be false for every frame while the window itself is not shown.
        if (frame->isHidden() == show) {
            frame->setVisible(show);
            frame->setEnabled(show);
        }
    }
    CurrentTool = index;
    if (index != -1) {
        // The run button comes first in the tab order of its frame: the
        // frame's other controls are chained after it.
        QGroupBox* frame = Frames->Frame(index);
        if (QPushButton* run = Frames->RunButton(index)) {
            QList<QWidget*> others;
            // Collects the chain before changing it, since setTabOrder relinks the widgets being
            // walked. It stops on leaving the frame or coming full circle.
            for (QWidget* w = frame->nextInFocusChain(); w != frame && frame->isAncestorOf(w);
                 w = w->nextInFocusChain()) {
                if (w != run && (w->focusPolicy() & Qt::TabFocus))
                    others << w;
            }
            QWidget* previous = run;
            // With others a and b this links run to a, then a to b.
            for (QWidget* w : others) {
                QWidget::setTabOrder(previous, w);
                previous = w;
            }
        }
    }
    EnableControls();
}

void frmMain::ExpandNode(QTreeWidgetItem* node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandNode(node->child(i));
}

double frmMain::SplitterLeft() const
{
    // The grip's position is the only record of where the splitter stands.
    return Twips::FromPixelsX(imgSplitter->x(), this);
}

void frmMain::SizeControls(double& x)
{
    // Must come first: the bar heights read below are set here.
    layoutBars();
    MainLayout::Input in;
    in.Splitter = x;
    in.WindowWidth = Twips::FromPixelsX(width(), this);
    in.ScaleWidth = Twips::FromPixelsX(m_body->width(), this);
    in.ScaleHeight = Twips::FromPixelsY(m_body->height(), this);
    in.ToolbarVisible = !tbToolBar->isHidden();
    in.ToolbarHeight = Twips::FromPixelsY(tbToolBar->height(), this);
    in.StatusBarVisible = !sb->isHidden();
    in.StatusBarHeight = Twips::FromPixelsY(sb->height(), this);
    in.StandardOptionsHeight = Twips::FromPixelsY(Frames->frmLog->sizeHint().height(), this);
    in.RunButton0Left = Twips::FromPixelsX(Frames->RunButton(AddMarriedNamesPanel::Frame)->x(), this);

    const MainLayout::Result r = MainLayout::Compute(in, GripWidth);
    // Hands the caller the position Compute settled on, which may differ from the one asked for.
    x = r.Splitter;
    tv->setGeometry(px(r.Tree, this));
    imgSplitter->setGeometry(px(r.SplitterGrip, this));
    pb->setGeometry(px(r.ProgressBar, this));
    // All frames share one rectangle, so switching tools needs no new layout.
    for (int i = 0; i < ToolTree::FrameCount; ++i)
        Frames->Frame(i)->setGeometry(px(r.Frame, this));
    Frames->frmLog->setGeometry(px(r.StandardOptions, this));
    QGroupBox* report = Frames->frmReportOptions;
    report->move(Twips::ToPixelsX(r.ReportOptionsLeft, this), report->y());
    picNoDatabase->setGeometry(px(r.NoDatabasePanel, this));
    sb->raise();
    if (CurrentTool == PersonAndSourceReportPanel::Frame) {
        // The Report Options frame follows its place in the resized frame.
        Frames->Frame(PersonAndSourceReportPanel::Frame)->layout()->activate();
        EnableControls();
    }
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    const int least = Twips::ToPixelsX(MainLayout::MinWindowWidth, this);
    // On a visible window this brings another resize event, which then finds the width sufficient.
    if (width() < least)
        resize(least, height());
    double x = SplitterLeft();
    SizeControls(x);
}

void frmMain::splitterMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QRect grip = imgSplitter->geometry();
        // Only this grey bar follows the mouse; the panes are laid out once, on release.
        picSplitter->setGeometry(grip.x(), grip.y(), grip.width() / 2,
                                 grip.height() - Twips::ToPixelsY(20, this));
        picSplitter->show();
        picSplitter->raise();
        SplitterMoving = true;
        break;
    }
    case QEvent::MouseMove:
        if (SplitterMoving) {
            // The mouse position is relative to the grip, which stays put during the drag: a grip
            // at 200 and a mouse at 35 give 235.
            const double pos = Twips::FromPixelsX(imgSplitter->x() + int(mouse->position().x()), this);
            const double at = MainLayout::DragPosition(pos, Twips::FromPixelsX(width(), this));
            picSplitter->move(Twips::ToPixelsX(at, this), picSplitter->y());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (SplitterMoving) {
            // Takes the bar's place, already limited by DragPosition. A press without a move
            // leaves it at the grip's own x.
            double x = Twips::FromPixelsX(picSplitter->x(), this);
            SizeControls(x);
            picSplitter->hide();
            SplitterMoving = false;
        }
        break;
    default:
        break;
    }
}

void frmMain::tbToolBar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Open"))
        itmOpenDatabase_Click();
    else if (key == QLatin1String("Help"))
        ShowHelpPage(CurrentHelpPage());
}
