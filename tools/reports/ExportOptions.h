#pragma once

#include <QString>

// What one Export Data run was asked to do, read from the panel before
// anything is written: the data chosen, the format, the stylesheet and the
// two check boxes, and the output file the user chose.
struct ExportOptions {
    // The format by its list position.
    enum Format : int { Xml = 0, Html = 1 };

    // The data list's text: "DNA Log", "Exhibit Log", "Places", "Sentences",
    // "Sources" or "Styles".
    QString dataText;
    int format = Xml;
    // XML only: tie the document to a copy of the stylesheet beside it.
    bool setStylesheet = true;
    // The stylesheet list's text ("Standard").
    QString stylesheet;
    // Open the written file on the desktop; otherwise announce it.
    bool openFile = true;
    // The file to write.
    QString outputPath;
};
