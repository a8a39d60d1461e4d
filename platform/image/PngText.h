#pragma once

#include <QString>

class QIODevice;

// The texts of a PNG file's tEXt, zTXt and iTXt chunks that the program
// shows: the one keyed "Description" and the one keyed "Comment" (keys
// compared without regard to case; the first of each counts). Every other
// key, such as the raw metadata profiles other programs store as text, is
// passed over. Only the text chunks are read; a compressed text gives at
// most its first megabyte.
class PngText
{
  public:
    QString Description;
    QString Comment;

    // Reads the chunks of the PNG on the device; False when it is not a PNG.
    bool Read(QIODevice& device);
};
