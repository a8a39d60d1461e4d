#pragma once

#include "values/StyleTemplate.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

class CArboDB;

// Formats the parts of names and places by a style id and a sub-style with
// the project's styles, compiled once per load into one token store.
//
// Sub-styles 0 to 4 are the style table's columns ST_Output, SrnameSort,
// SrnameDisp, GvnameSort and GvnameDisp; for a place style sub-style 2 is the
// project's short place template instead. Projects older than version 5 use
// the built-in styles 1 (place) and 2 (name).
//
// Calling order: LoadStyles, then any number of formatting calls; each
// LoadStyles starts from nothing. Before the first load every formatting
// call raises "Invalid StyleID ".
class CArboStyleFormatter
{
  public:
    // Stands for the template's own commas in name templates until the very
    // end, so that they can be told from commas inside part values.
    static constexpr char16_t kCommaMarker = 6;
    static constexpr qint32 kSubStyleCount = 5;

    CArboStyleFormatter();

    // The name's parts by NamePartIndex; a wrap, when not empty, replaces the
    // part's value with itself, each "|" standing for the value. A part
    // number beyond parts or wraps raises 9.
    QString FormatName(const QStringList& parts, const QStringList& wraps, qint32 StyleID, qint32 SubStyle);
    // FormatName for a sort field: a part followed by a blank leaves the
    // blank also when the part is empty.
    QString FormatNameSort(const QStringList& parts, const QStringList& wraps, qint32 StyleID,
                           qint32 SubStyle);
    // The place's parts by PlacePartIndex.
    QString FormatPlace(const QStringList& parts, qint32 StyleID, qint32 SubStyle) const;

    // No styles; an end token at position 0.
    void Reset();
    // Compiles every style of the project's current data set (styles of data
    // set 0 too), or the built-in styles before version 5. Any error is
    // raised again with "[CArboStyleFormatter.LoadStyles]" in front of its
    // source; field names that no rule resolves are collected over the whole
    // table and raised as one -1 error at the end, their fields printing
    // nothing.
    void LoadStyles(CArboDB& db);
    // The position of the first token of the style's template; 0 (an empty
    // result) for an id in range that no style uses. Raises -1 "Invalid
    // StyleID " from "CArboStyleFormatter.GetFirstTokenForStyle" for an id
    // or sub-style out of range or when nothing is loaded.
    qint32 GetFirstTokenForStyle(qint32 StyleID, qint32 SubStyle, const QString& kind,
                                 const QStringList& parts) const;

    // The built-in styles: place style 1 and name style 2.
    void LoadDefaultStyles(const QString& shortPlaceTemplate);

    // The text before the first template comma of the last FormatName or
    // FormatNameSort with sub-style 1 or 2; empty otherwise.
    const QString& LastSurnamePart() const { return m_lastSurnamePart; }

    // The compiled tokens, read only.
    const StyleTemplate& Tokens() const { return m_tokens; }

  private:
    struct CompileContext {
        bool nameStyle = false;
        bool projectStyle = false;
        // Project styles: the part names and the error report's pieces.
        QStringList partNames;
        qint32 partNameCount = 0;
        QString templateForMessage;
        bool shortPlace = false;
        QString styleName;
    };

    void loadProjectStyles(CArboDB& db);
    // Compiles one template into slot and sub-style; field errors of project
    // styles are appended to m_fieldErrors.
    void compileStyleTemplate(qint32 slot, qint32 subStyle, const QString& text, const QString& label,
                              const CompileContext& context);
    void sizeTables(qint32 highestId, qint32 slotCount);
    QString formatName(const QStringList& parts, const QStringList& wraps, qint32 StyleID, qint32 SubStyle,
                       bool sort);

    StyleTemplate m_tokens;
    // Slot of every style id from 0 to m_highestId; an id without an entry
    // has no style. Kept sparse: an id read from the table may be large.
    QHash<qint32, qint32> m_styleIndex;
    // -1 while nothing is loaded.
    qint32 m_highestId = -1;
    // First token of every slot's sub-styles; row 0 stays 0.
    std::vector<std::array<qint32, kSubStyleCount>> m_firstToken;
    QString m_fieldErrors;
    QString m_lastSurnamePart;
};
