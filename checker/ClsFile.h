#pragma once

#include <QString>

// One entry of the checker's recent-file list; set only by ClsFiles.
class ClsFile
{
  public:
    QString Fullpath;
    // The registry value name: "File " and the entry's position.
    QString Name;
    // The path shortened for display, at most ClsFiles::MaxLength characters.
    QString ShortStr;
};
