#pragma once

#include <QString>
#include <QStringList>

// Runs a console program without a window and gives back what it wrote.
class CmdOutput
{
  public:
    static constexpr int DefaultTimeLimitMs = 60000;

    // Starts the program with its arguments as a list (never through a
    // shell) and returns everything it wrote to the chosen streams, in
    // order, once it has ended: captureOutput for its output stream,
    // captureErrors for its error stream (both merged when both are set).
    // fromOEM decodes the bytes in the system's console encoding, otherwise
    // in the Windows code page.
    //
    // A program still running after timeLimitMs is ended; its output so far
    // is returned with a line saying so. A program that cannot be started
    // gives "Failed to create process, check the path of the command line.".
    // Neither stream chosen raises 5.
    static QString GetCommandOutput(const QString& program, const QStringList& arguments, bool captureOutput,
                                    bool captureErrors, bool fromOEM, int timeLimitMs = DefaultTimeLimitMs);
};
