#pragma once

#include "platform/xbase/XbApi.h"
#include "tools/reports/ReportPanels.h"

#include <QString>
#include <QStringList>

class CArboDB;
class CStringBuilder;
class IMainWindowServices;
class TextOutputFile;


// Show Database: the structure of the open project's tables (every field
// with its number, name, type, width and description, and the index tags)
// as an HTML page "Format.htm" that is then opened, or as a tab-separated
// listing shown in the log window; and a text of class declarations, one per
// table, in "CSharpFields.txt". All three go into the user folder, each file
// written anew (never through a link found there).
//
// A table the project lacks (the DNA table is optional) is listed by its
// title row with "(not in this project)". Project texts on the page (the
// folder, field and tag names, tag expressions) are escaped for markup.
class CShowDB
{
  public:
    static constexpr int kFrame = ShowDBPanel::Frame;

    struct Options {
        bool ShowHTML = true;
    };

    explicit CShowDB(IMainWindowServices& window);

    // Reads chkSDBHTML, then runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Lists every table. An error ends the walk and is shown; the page or
    // listing is still closed with the tables written so far and opened or
    // shown. False after an error.
    bool Run(const Options& options);

    // The 27 suffixes listed, in order, upper case.
    static QStringList TableSuffixes();

    // The class declaration of one table (appended to builder).
    static void AppendTableClassText(CStringBuilder& builder, DATA4* table, const QString& description);

    // Where the files go; the user folder unless set.
    QString OutputFolder;
    // The files of the last run: the page or listing, and the class text
    // ("" when not written).
    QString ListingPath;
    QString ClassTextPath;

  private:
    class Writer;
    void listTable(Writer& out, CArboDB& db, const QString& suffix, qsizetype position, CStringBuilder& classText);

    IMainWindowServices& m_window;
};
