#pragma once

#include <QString>

#include <functional>

// Opening a file, a folder or a web address with the program the desktop
// associates with it: help pages, written pages and exported files, the log
// folder. Everything goes through one opener, which tests replace so that
// nothing is started outside the test.
namespace Desktop
{

// target: a path (Windows separators accepted) or an address; folder: where a
// relative path is taken. 42 when it was handed on, 2 when it could not be.
using Opener = std::function<qint32(const QString& target, const QString& folder)>;

qint32 Open(const QString& target, const QString& folder);

// Replaces the opener; an empty one puts the desktop's own back.
void SetOpener(Opener opener);

} // namespace Desktop
