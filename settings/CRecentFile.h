#pragma once

#include <QString>

// One entry of the recent-file list.
class CRecentFile
{
  public:
    CRecentFile() = default;
    explicit CRecentFile(QString fullpath) : Fullpath(std::move(fullpath)) {}

    // The full path, file name included.
    QString Fullpath;
    // The form shown in the File menu, at most CRecentFiles::MaxLength()
    // characters; "" until computed.
    QString ShortPath;
};
