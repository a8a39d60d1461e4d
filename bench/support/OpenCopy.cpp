/*
 * Puts a benchmark project before a window, either as a copy in the window's folder or as the
 * project itself. The copying overloads first fill the window's folder, then open the project file
 * found there. They share one open step with the in-place call, and it ends the program when the
 * project cannot be opened.
 */
#include "bench/support/OpenCopy.h"

#include "bench/support/BenchProject.h"
#include "tests/support/FakeWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{

void copyFiles(const QDir& from, const QDir& to)
{
    // Plain files only: folders are not descended into, so a subfolder is copied when the caller
    // names it.
    for (const QString& name : from.entryList(QDir::Files)) {
        QFile::copy(from.filePath(name), to.filePath(name));
#ifdef Q_OS_UNIX
        // On the disk before the timer runs again: a run that writes would
        // otherwise wait for the writeback of the whole copy (gigabytes at
        // 1,000,000 people).
        QFile copy(to.filePath(name));
        if (copy.open(QIODevice::ReadOnly))
            ::fsync(copy.handle());
#endif
    }
}

void open(FakeWindow& w, const QString& projectFile)
{
    if (!w.openFile(projectFile)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(projectFile));
        std::abort();
    }
}

} // namespace

void OpenCopy::into(FakeWindow& w, BenchProject& project, const QStringList& subfolders)
{
    const QDir from(project.folder());
    const QDir to(w.dir.path());
    copyFiles(from, to);
    for (const QString& sub : subfolders) {
        to.mkdir(sub);
        copyFiles(QDir(from.filePath(sub)), QDir(to.filePath(sub)));
    }
    // The original path is cut to its file name, so that the copy is opened.
    open(w, to.filePath(QFileInfo(project.projectFile()).fileName()));
}

void OpenCopy::into(FakeWindow& w)
{
    into(w, BenchProject::shared());
}

void OpenCopy::inPlace(FakeWindow& w, BenchProject& project)
{
    open(w, project.projectFile());
}
