#pragma once

#include "platform/xbase/XbFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// Engine writes made to fail, for the tests that fail each write of one
// operation in turn: while in force, the Nth write (1-based, counted from
// the start) fails as a full disk would; with `diskFull`, so does every
// later write that would make a file longer, while rewriting bytes a file
// already holds still succeeds, as it does on a full disk. `failAt` 0
// fails nothing and only counts.
class FailedWrites
{
  public:
    FailedWrites(int failAt, bool diskFull)
    {
        XbFile::setWriteHook([this, failAt, diskFull](const QString& path, qint64 offset, qint64 length) {
            ++writes;
            if (failAt == 0 || writes < failAt)
                return true;
            if (writes == failAt)
                return false;
            return !diskFull || length < 0 || offset + length <= QFileInfo(path).size();
        });
    }
    ~FailedWrites() { XbFile::setWriteHook({}); }
    FailedWrites(const FailedWrites&) = delete;
    FailedWrites& operator=(const FailedWrites&) = delete;

    int writes = 0;
};

// Copies the files of one folder (not its subfolders) into a new one.
inline void copyFolder(const QString& from, const QString& to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(file.filePath(), QDir(to).filePath(file.fileName())))
            << qPrintable(file.filePath());
}
