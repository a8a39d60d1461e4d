#pragma once

#include "loaders/CArboLoader.h"
#include "loaders/CTableChangeCounter.h"

#include "core/CSetLong.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class CArboStyleFormatter;

// Arbo's places: one row of the place table P per place, its text held in
// ten parts numbered by PlacePartIndex (0 addressee, 1 detail, 2 city,
// 3 county, 4 state, 5 country, 6 postal code, 7 phone, 8 latitude and
// longitude, 9 temple; PartValue adds 10 comment, 11 start year, 12 end
// year). From structure 5 on each non-empty part is a row of the part-value
// table PPV pointing into the place dictionary PD; older projects pack the
// ten parts into the P row's Place memo (PackedPlaceParts: each part
// followed by "$!&").
//
// Every part and the comment pass the place-code step when loaded: the map
// link codes and a GEO-PLACE list are taken out (unless IgnorePlaceCodes),
// braced and hidden text always. The display parts are the raw parts through
// the output-exclusion rule of the mode in force.
//
// Writing (AddPlace, UpdatePlace) needs structure 5 or later; older projects
// are read only. UpdatePlace writes the stored form of every part the caller
// left as it was loaded, so text hidden from display survives a rewrite.
//
// The unique-place table "UniqPlac" in the project folder finds a place by
// its ten parts (UniquePlaceKey: the parts joined by "|"); it lives from the
// first UniquePlace_Fill until the loader is destroyed.
//
// A walk (GoToTop, GetNextPlace) keeps its place across LoadPlace, PlaceCount
// and writes between two of its steps.
class CArboPlaceLoader : public CArboLoader
{
  public:
    static constexpr int kPartCount = 10;
    // PlacePartIndex entries beyond the ten parts.
    static constexpr int kCommentIndex = 10;
    static constexpr int kStartYearIndex = 11;
    static constexpr int kEndYearIndex = 12;

    // Formats with the given formatter; without one, with the current
    // factory's (a formatter of its own when there is no factory).
    explicit CArboPlaceLoader(std::shared_ptr<CArboStyleFormatter> formatter = nullptr);
    ~CArboPlaceLoader() override;

    // --- The current place ---------------------------------------------------
    qint32 RecNo = 0;
    qint32 StartYear = 0;
    qint32 EndYear = 0;
    // Trimmed, through the place-code step.
    QString Comment;
    QString ShortPlace;
    QString DerivedCountry;
    bool SuppressLinks = false;
    bool AllowLinks = false;
    bool HaveGeoPlace = false;
    // Codes stay in the text and set no flags; set before loading.
    bool IgnorePlaceCodes = false;

    qint32 StyleID() const { return m_styleId; }
    // Also empties the joined-text cache.
    void setStyleID(qint32 styleId);

    // 0 to 9 the display parts, 10 the comment, 11 and 12 the years as text;
    // other indexes read as "" and are ignored when set (below 0 raises 9).
    // A year that is not a whole number raises 13; a blank year is 0.
    QString PartValue(int index) const;
    void setPartValue(int index, const QString& value);
    // Parts 0 to 9; an index outside raises 9.
    QString DisplayPart(int index) const;
    void setDisplayPart(int index, const QString& value);
    QString RawPart(int index) const;
    // Fills parts[0..9] with the display parts; empties the joined-text cache.
    void CopyPlaceParts(QStringList& parts);
    // Display parts 0 to 9 from parts[0..9] (missing entries are empty).
    void SetPlaceParts(const QStringList& parts);
    // The display parts packed: each followed by "$!&".
    QString PackedPlace() const;
    QString PackedDisplayParts() const { return PackedPlace(); }
    // Display parts of enabled parts from a packed text, through the
    // exclusion rule; the others empty. Empties the joined-text cache.
    void SetPackedPlace(const QString& packed);

    // --- Options --------------------------------------------------------------
    bool DecodeEntities() const { return m_decodeEntities; }
    void setDecodeEntities(bool decode) { m_decodeEntities = decode; }
    bool UseShortPlace() const { return m_useShortPlace; }
    void setUseShortPlace(bool use) { m_useShortPlace = use; }
    bool UseStyles() const { return m_useStyles; }
    void setUseStyles(bool use) { m_useStyles = use; }
    // Marks the part hidden and sets HideParts.
    void HidePart(int index);
    bool HideParts() const { return m_hideParts; }
    void setHideParts(bool hide) { m_hideParts = hide; }
    void ShowAllParts();
    // A part that is not enabled gets no display value when a place loads.
    bool PartEnabled(int index) const;
    void setPartEnabled(int index, bool enabled);

    // --- Opening, walking, loading --------------------------------------------
    // Opens P and, from structure 5 on, PPV, PD and a second cursor on P for
    // updates.
    void OpenTable(CArboDB& db);
    // Starts a walk over all of P in RecNo order; False when P is empty.
    bool GoToTop();
    // The next live place of the data set; False at the end.
    bool GetNextPlace();
    // Live places of the data set; the walk in progress keeps its place.
    qint32 PlaceCount();
    // True at once for the current RecNo; otherwise ClearPlace and the row
    // of that number, deleted or of another data set alike, a live row
    // before a deleted one of the same number.
    bool LoadPlace(qint32 recNo);
    // RecNo 0, StyleID 1, no comment, short place or years; the parts stay.
    void ClearPlace();
    // The parts shown again from the parts the last load read, as that load
    // would have shown them under the exclusion mode in force now; nothing
    // is read. For a caller that needs one place under two modes.
    void ReapplyExclusions();

    // --- Formatting -----------------------------------------------------------
    QString FormatPlace();
    // The display parts joined by ", " (the detail's first "||" piece).
    QString JoinPlaceParts();
    void ClearFormatCache() { m_joinedCache.clear(); }
    // Parts are stored under a dictionary text of exactly their case (a new
    // row when there is none), for the tools whose change may be a change of
    // case; by default a text differing only in case reuses the stored one.
    bool DictionaryMatchCase() const { return m_dictionaryMatchCase; }
    void setDictionaryMatchCase(bool match) { m_dictionaryMatchCase = match; }
    // Display parts 9 down to 0 joined by the character of code 1.
    QString PlaceSortKey() const;
    // Detail, city, state and country, URL-encoded.
    QString GetMapPlace() const;
    static QString GetDerivedCountry(const QString& state, const QString& country);
    // Each "[...]" token of the text replaced by the place levels it names,
    // as a CSV field (PlaceLevelTemplate).
    QString ExpandLevelTemplate(const QString& text) const;
    QString ExpandLevelToken(const QString& token) const;

    // --- Writing (structure 5 and later) ---------------------------------------
    // Appends the current place with its parts; its number (also RecNo), or
    // 0 when the engine would not start the record. The number is one above
    // every place number in the table, deleted rows and other loaders' new
    // places included. A part differing from a dictionary text only in case
    // reuses that text.
    qint32 AddPlace();
    // Rewrites the parts and the P row (style, years, comment) of the place
    // RecNo; nothing when no live row of the data set has that number.
    // Both raise (-1), writing nothing, when a part or text holds a character
    // the project's code page lacks.
    void UpdatePlace();

    // --- The unique-place table -------------------------------------------------
    // Creates the table when there is none and adds every place of the data
    // set; the last place of the walk stays loaded.
    void UniquePlace_Fill();
    // Find and Add need the table that UniquePlace_Fill creates (-1 raised
    // otherwise). The place number stored with exactly that key; -1 when none.
    qint32 UniquePlace_Find(const QString& key);
    // Raises (-1), adding nothing, for a key the code page cannot hold.
    void UniquePlace_Add(qint32 recNo, const QString& key);
    // The key of the current place.
    QString UniquePlaceKey() const;

  private:
    void ReadPlaceRecord();
    void LoadPlaceParts();
    void UnpackPlace(const QString& packed);
    void setLoadedPart(int index, const QString& stored);
    QString ApplyPlaceCodes(const QString& text);
    QString ExtractGeoPlace(const QString& text);
    void SetGeoParts(const QString& list);
    void DeriveCountry();
    QString ExpandLevelCodes(const QString& token) const;
    void requireWritable(const QString& member) const;
    // The parts and texts the member is about to store pass the code-page
    // check before anything is written.
    void requireStorablePlace(const QString& member, bool newRow) const;
    void requireUniqueTable(const QString& member) const;

    qint32 AppendPlaceRecord();
    void UpdatePlaceRecord();
    void DeletePlaceParts(qint32 recNo);
    void SavePlaceParts(qint32 recNo, bool keepStored);
    void AppendPartValue(qint32 recNo, qint32 uid, qint32 type, qint32 id);
    qint32 FindDictionaryValue(const QString& value);
    qint32 AddDictionaryValue(const QString& value, const QString& sdx);
    void SelectStylePartTypes();
    void LoadStylePartTypes();
    void UniquePlace_CreateTable();
    void UniquePlace_CreateIndex();
    void UniquePlace_Release() noexcept;
    void assignYear(const Table* table, FIELD4* field, qint32 year) const;

    static int checkedPart(int index);

    std::shared_ptr<CArboStyleFormatter> m_formatter;

    qint32 m_styleId = 1;
    std::array<QString, kPartCount> m_raw;
    std::array<QString, kPartCount> m_display;
    std::array<QString, kPartCount> m_geo;
    std::array<bool, kPartCount> m_enabled{};
    std::array<bool, kPartCount> m_hidden{};
    bool m_hideParts = false;
    bool m_decodeEntities = false;
    bool m_useShortPlace = false;
    bool m_useStyles = true;
    QString m_joinedCache;

    // What the current place was loaded from: its number, the dictionary
    // entry behind each part, the display parts as loaded and the stored
    // comment. Only a place loaded from its row has one (m_loadedRecNo > 0).
    qint32 m_loadedRecNo = 0;
    std::array<qint32, kPartCount> m_loadedUid{};
    std::array<QString, kPartCount> m_loadedDisplay;
    QString m_loadedComment;
    QString m_storedComment;

    // Tables.
    Table* m_p = nullptr;
    Table* m_ppv = nullptr;
    Table* m_pd = nullptr;
    Table* m_update = nullptr;
    Walk m_walk;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_place = nullptr;
    FIELD4* m_shortPlace = nullptr;
    FIELD4* m_startYear = nullptr;
    FIELD4* m_endYear = nullptr;
    FIELD4* m_comment = nullptr;
    FIELD4* m_styleIdField = nullptr;
    FIELD4* m_ppvRecNo = nullptr;
    FIELD4* m_ppvId = nullptr;
    FIELD4* m_ppvUid = nullptr;
    FIELD4* m_ppvType = nullptr;
    FIELD4* m_pdUid = nullptr;
    FIELD4* m_pdValue = nullptr;
    Dictionary m_dictionary;
    // Part texts by UID as read from the dictionary, kept while nothing is
    // written to it: many places share their parts.
    QHash<qint32, QString> m_partTexts;
    std::uint64_t m_partTextsChanges = 0;
    CTableChangeCounter m_pdChanges;
    FIELD4* m_pdSdx = nullptr;
    FIELD4* m_updStyleId = nullptr;
    FIELD4* m_updStartYear = nullptr;
    FIELD4* m_updEndYear = nullptr;
    FIELD4* m_updComment = nullptr;

    // Part types of the styles seen: style k's ten IDs at 10k to 10k + 9.
    CSetLong m_stylesSeen;
    std::vector<qint32> m_styleTypes;
    qint32 m_currentTypesStyle = -1;
    std::array<qint32, kPartCount> m_partTypes{};

    // The unique-place table.
    DATA4* m_unique = nullptr;
    INDEX4* m_uniqueIndex = nullptr;
    FIELD4* m_uniqueRecNo = nullptr;
    FIELD4* m_uniqueHash = nullptr;
    FIELD4* m_uniquePlace = nullptr;
    QString m_uniquePath;
    bool m_dictionaryMatchCase = false;
};
