/*
 * Computes the main window's rectangles from plain numbers, clamping the splitter first because
 * the tree, grip and frame positions derive from it.
 */
#include "app/MainLayout.h"

double MainLayout::ClampSplitter(double x, double windowWidth)
{
    if (x < MinSplitter)
        x = MinSplitter;
    // In a window 2500 wide, x = 1200 is first raised to 1500 and then lowered to 1000.
    if (x > windowWidth - MinSplitter)
        x = windowWidth - MinSplitter;
    return x;
}

MainLayout::Result MainLayout::Compute(const Input& in, double gripWidth)
{
    Result r;
    r.Splitter = ClampSplitter(in.Splitter, in.WindowWidth);
    const double x = r.Splitter;

    const double treeTop = in.ToolbarVisible ? in.ToolbarHeight : 0;
    const double treeHeight =
        in.StatusBarVisible ? in.ScaleHeight - (treeTop + in.StatusBarHeight) : in.ScaleHeight - treeTop;
    r.Tree = QRectF(0, treeTop, x, treeHeight);
    r.ProgressBar = QRectF(0, in.ScaleHeight - in.StatusBarHeight, in.ScaleWidth, in.StatusBarHeight);
    r.SplitterGrip = QRectF(x, treeTop, gripWidth, treeHeight);

    const double frameLeft = x + FrameGap;
    r.Frame = QRectF(frameLeft, treeTop, in.ScaleWidth - frameLeft, treeHeight - in.StandardOptionsHeight);
    r.StandardOptions =
        QRectF(r.Frame.left(), r.Frame.top() + r.Frame.height(), r.Frame.width(), in.StandardOptionsHeight);
    // RunButton0Left is relative to the frame, so the frame's left edge is added.
    r.ReportOptionsLeft = in.RunButton0Left + r.Frame.left();
    r.NoDatabasePanel = QRectF(0, treeTop, in.ScaleWidth, in.ScaleHeight);
    return r;
}

double MainLayout::DragPosition(double pos, double windowWidth)
{
    // The first test that matches wins, unlike ClampSplitter: at width 800, 300 gives 500 but 600
    // gives 300.
    if (pos < MinDragPosition)
        return MinDragPosition;
    if (pos > windowWidth - MinDragPosition)
        return windowWidth - MinDragPosition;
    return pos;
}
