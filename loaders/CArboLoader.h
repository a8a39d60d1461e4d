#pragma once

#include "platform/xbase/CdxApi.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CArboDB;

// The shape every record loader shares: it opens its tables of the open
// project under aliases of its own, walks or seeks the records of one data
// set, reads the current record field by field through handles bound once,
// writes changed records in place and appends new ones with numbers of its
// own. A loader's class adds its public variables and members on top.
//
// Opening keeps the database object and copies its data set (DSID); a later
// change of the database's data set does not reach an opened loader. The
// database must outlive the loader; the loader closes its aliases when it is
// destroyed (an alias the database has already closed is passed over).
//
// Qualifying records: not marked deleted and, when the table has a DSID
// field, of the loader's data set. Some lookups use a looser filter
// (RecordFilter).
//
// Engine failures while moving or writing raise through CArboDB::CheckError;
// a seek or skip that merely finds nothing ends the walk.
class CArboLoader
{
  public:
    virtual ~CArboLoader();
    CArboLoader(const CArboLoader&) = delete;
    CArboLoader& operator=(const CArboLoader&) = delete;

    // The database the loader was opened with; null before OpenTable.
    CArboDB* Database() const { return m_db; }
    // The data set copied at opening.
    qint32 LoaderDataSet() const { return m_dataSet; }

  protected:
    CArboLoader() = default;

    // One table the loader opened under its own alias.
    struct Table {
        QString alias; // a fresh alias followed by "."
        DATA4* data = nullptr;
        FIELD4* dsid = nullptr;  // the data set field; null when the table has none
        bool numbered = false;   // a record number was handed out
        qint32 lastNumber = 0;   // the last record number handed out
        qint32 highest = 0;      // the highest number the table held when last looked at
        long scannedRecords = 0; // physical records taken into `highest`
        // The tag selectTag last selected, by the name asked and the engine's
        // name, so that asking for it again while it is still the selected
        // one costs no look-up by name.
        mutable TAG4* selectedTag = nullptr;
        mutable QString selectedName;
        mutable QByteArray selectedEngineName;
    };

    // A part dictionary (names or places): one row per distinct text, a
    // number (UID), the text (Value memo) and a tag "ByValue" on its first
    // kDictionaryKeyWidth characters, in machine order.
    struct Dictionary {
        Table* table = nullptr;
        FIELD4* uid = nullptr;
        FIELD4* value = nullptr;
        // Case-folded text -> physical record of its first live row, for the
        // lookups the tag cannot answer; built on the first such lookup and
        // kept up with the rows appended since.
        QHash<QString, long> folded;
        long foldedRecords = 0;
    };
    static constexpr int kDictionaryKeyWidth = 100;

    enum class RecordFilter {
        Live,           // not marked deleted
        DataSet,        // live and, with a DSID field, of the loader's data set
        DataSetOrShared // live and, with a DSID field, of the data set or of data set 0
    };

    // Where a walk stands: the engine result of its last move (any non-zero
    // value means there is no current record), the key it walks, and the tag
    // and record it stands on, so that a lookup on the same table between two
    // steps does not lose the walk's place.
    struct Walk {
        int end = 1;
        double key = 0;
        bool keyed = false;
        TAG4* tag = nullptr;
        long recNo = 0;
        bool atEnd() const { return end != 0; }
    };

    // Keeps the database and copies its data set: the first step of OpenTable.
    void beginOpen(CArboDB& db);
    // Opens the suffix under a fresh alias and binds its DSID field when it
    // has one. The table belongs to the loader until it is destroyed.
    Table* openLoaderTable(const QString& suffix);
    // Closes a table before the loader goes (one opened for one member only);
    // the pointer is cleared.
    void closeLoaderTable(Table*& table);
    // A field the loader needs; a missing one raises the engine error.
    FIELD4* requiredField(const Table* table, const QString& name) const;
    // Null when the table lacks the field.
    FIELD4* optionalField(const Table* table, const QString& name) const;
    void selectTag(const Table* table, const QString& tagName) const;

    bool qualifies(const Table* table, RecordFilter filter) const;

    // Walks over one numeric key of the selected tag.
    void startKeyWalk(const Table* table, Walk& walk, double key) const;
    // Walks over the whole selected order from its first record.
    void startOrderWalk(const Table* table, Walk& walk) const;
    // Moves one record on in the walk's way (seek-next of the key or skip).
    void advance(const Table* table, Walk& walk) const;
    // Back to the walk's tag and record when something else moved the table.
    void resume(const Table* table, const Walk& walk) const;
    // Passes over records that do not qualify (from where the walk stands);
    // True on a qualifying one.
    bool skipToQualifying(const Table* table, Walk& walk, RecordFilter filter) const;
    // Selects the tag, seeks the key and passes over records that do not
    // qualify; True when positioned on a qualifying record of the key.
    bool seekQualifying(const Table* table, const QString& tagName, double key, RecordFilter filter) const;
    // Loads by number that do not test the deleted mark: seeks the key in the
    // selected tag and stands on its first live row, or, when every row of
    // the key is deleted, on its first row. False when the key has no row.
    bool seekPreferringLive(const Table* table, double key) const;

    // A record group (see XbGroupMarker): rows of several tables that are
    // whole only together. `write` appends them; each table comes with the
    // cursor that takes its rows back (the one that may hold a change of
    // them). A failure in `write` marks deleted, last first, every row
    // appended to the tables since the group began before the error goes
    // on; rows it could not take back are named in the error and left for
    // the next open to cut off.
    struct GroupTable {
        const Table* table;
        const Table* takeBackVia;
    };
    void writeGroup(const std::vector<GroupTable>& tables, const QString& source,
                    const std::function<void()>& write);

    // Moves off the current record so that the engine writes it.
    void writeRecord(const Table* table) const;
    // A blank record to fill; appendRecord sets its data set and adds it.
    void beginAppend(const Table* table) const;
    void appendRecord(const Table* table) const;
    // Replaces the part rows of one name or place: `appendNew` writes the
    // new rows, and only then are `oldRows` (record numbers) marked deleted,
    // the last one written at once. When anything fails, the old rows are
    // put back and the rows appended since marked deleted, as far as the
    // files still take writes, before the error goes on: the owner keeps its
    // old parts, never a mix of old and new or none.
    void replaceRows(const Table* table, const std::vector<long>& oldRows,
                     const std::function<void()>& appendNew) const;

    // The number for a new record: one more than the larger of the number
    // this loader handed out last and the highest number in the table,
    // deleted rows and rows of every data set included, so that neither a
    // deleted row nor a row another loader appended in the meantime shares
    // it. The table is looked at in full once (through the tag when it holds
    // every row), then only the rows appended since. Moves the table's cursor.
    qint32 nextRecordNumber(Table* table, FIELD4* numberField, const QString& tagName) const;
    // The reads nextRecordNumber makes, without giving out a number: a
    // member that writes a group of rows makes them before its first write,
    // so that a read that fails there stops it with nothing written.
    void readRecordNumbers(Table* table, FIELD4* numberField, const QString& tagName) const;

    // The number (UID) of a dictionary text, 0 when the dictionary lacks it.
    // Case is ignored on purpose: a text that differs from a stored one only
    // in case reuses it (a row of the same case wins). The text is compared
    // in its stored form, so text the code page cannot hold raises as its
    // write would. Moves the dictionary's cursor and selects "ByValue".
    // With matchCase only a row of the same case is taken.
    qint32 findDictionaryValue(Dictionary& dictionary, const QString& value, const QString& source,
                               bool matchCase = false) const;

    // Raises the code-page error for text that a write is about to store;
    // members check every text before their first write, so that a refused
    // value leaves no record half-written.
    static void requireStorable(const QString& source, const QString& what, const QString& text);
    // True when the code page holds every character of the text: a check
    // that builds no message, for callers that make the error's texts only
    // when it is raised.
    static bool isStorable(const QString& text);

    // Raises the engine's error when a move or write gave one.
    int checkMove(int result, const Table* table, const QString& what) const;

    // Field readers. Null handles (optional fields the table lacks) give the
    // default without touching the engine.
    static qint32 readLong(FIELD4* field, qint32 absent = 0);
    static bool readLogical(FIELD4* field);
    static QString readText(FIELD4* field);
    static QString readTrimmed(FIELD4* field);
    static QString readMemo(FIELD4* field);
    static QString readMemoTrimmed(FIELD4* field);
    // Trimmed; a blank value is the empty date.
    static QString readDate(FIELD4* field);

    // Field writers for the current record. Text passes the code-page check.
    void assignLong(const Table* table, FIELD4* field, qint32 value) const;
    void assignText(const Table* table, FIELD4* field, const QString& text) const;
    // "T" or "F".
    void assignLogical(const Table* table, FIELD4* field, bool value) const;
    // One surety character through the code page; "." is stored as a blank.
    void assignSurety(const Table* table, FIELD4* field, QChar code) const;

    CArboDB* m_db = nullptr;
    qint32 m_dataSet = 0;

  private:
    std::vector<std::unique_ptr<Table>> m_tables;
};
