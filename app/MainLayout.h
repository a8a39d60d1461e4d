#pragma once

#include <QRectF>

// The arithmetic of the main window's layout, in twips, kept apart from the
// widgets so it can be checked on its own. The window applies the result.
//
// The client area (ScaleWidth x ScaleHeight) holds, top to bottom, the
// toolbar, the tree and the option side, and the status bar; the splitter
// position x is the tree's width.
class MainLayout
{
  public:
    // The narrowest tree, and the least room left right of the splitter.
    static constexpr double MinSplitter = 1500;
    // How far a dragged splitter bar may go towards either edge.
    static constexpr double MinDragPosition = 500;
    // Gap between the splitter position and the option frames.
    static constexpr double FrameGap = 40;
    // The narrowest main window.
    static constexpr double MinWindowWidth = 3000;

    struct Input {
        double Splitter = 0;
        double WindowWidth = 0; // the outer width of the window
        double ScaleWidth = 0;
        double ScaleHeight = 0;
        bool ToolbarVisible = true;
        double ToolbarHeight = 0;
        bool StatusBarVisible = true;
        double StatusBarHeight = 0;
        double StandardOptionsHeight = 0;
        double RunButton0Left = 0; // inside frame 0
    };

    struct Result {
        double Splitter = 0; // clamped
        QRectF Tree;
        QRectF SplitterGrip;
        QRectF ProgressBar;
        QRectF Frame; // every tool frame
        QRectF StandardOptions;
        double ReportOptionsLeft = 0;
        QRectF NoDatabasePanel;
    };

    // The splitter clamped to at least MinSplitter and at most the window
    // width less MinSplitter (the second clamp wins in a narrow window).
    static double ClampSplitter(double x, double windowWidth);

    static Result Compute(const Input& in, double gripWidth);

    // Where the splitter bar goes while dragged to pos.
    static double DragPosition(double pos, double windowWidth);
};
