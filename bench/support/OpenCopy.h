#pragma once

#include <QStringList>

class BenchProject;
class FakeWindow;

// A fresh copy of the benchmark's project in the window's own folder,
// opened: the project's files and the subfolders named (copying is what the
// runs leave untimed).
class OpenCopy
{
  public:
    static void into(FakeWindow& w, BenchProject& project, const QStringList& subfolders = {});
    static void into(FakeWindow& w);
    // The project itself opened, for runs that only read.
    static void inPlace(FakeWindow& w, BenchProject& project);
};
