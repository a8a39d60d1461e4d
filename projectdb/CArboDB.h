#pragma once

#include "platform/xbase/CdxApi.h"
#include "projectdb/CArboTableIndex.h"
#include "projectdb/TableSlot.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class ArbouError;

// The program's gateway to one Arbo project at a time: one engine context,
// the project's folder and prefix, its version and settings, up to 48 open
// tables by alias (with clones for a suffix already open), the program's own
// index files, relations between open tables and the project lists.
//
// A project is the files in one folder sharing a prefix: "<prefix>_.pjc"
// (an ini file), the tables "<prefix><suffix>.dbf" with their memo and
// production index files and, in projects of structure version 4 and older,
// "<prefix>_.arbo" (the version) and "<prefix>_.mem" (memory variables).
//
// Table references (AliasFieldReference) are "alias.name" or "alias->name";
// aliases compare without case and without ".".
//
// Errors: the program's own raise -1 with a "[CArboDB.Member]" source;
// engine errors raise -1 from "CArboDB" with "Error (code) text context"
// (CheckError). The engine code stays set until a table close, CloseAllTables
// or the next OpenProject clears it.
class CArboDB
{
  public:
    static constexpr int kMaxTables = 48;
    static const QString kDefaultShortPlaceTemplate;

    CArboDB();
    ~CArboDB();
    CArboDB(const CArboDB&) = delete;
    CArboDB& operator=(const CArboDB&) = delete;

    // --- Public state -------------------------------------------------------
    bool IsOpen = false;
    // The current data set: walks keep only its records.
    qint32 DSID = 0;
    // Read when the name index is created (OwnIndexFiles).
    bool IndexSurnames = false;
    bool IndexNameStyle = false;
    // "Per_No" for version 5 and later, else "PerByNo".
    QString PersonTablePerNoIndex;
    // 20 for version 5 and later, else 10.
    qint16 TagNameLength = 0;
    QString VersionInput;
    // ProjectVersionString: "000.000.000", compared as text.
    QString VersionString;
    qint32 VersionMajor = 0;
    qint32 VersionMinor = 0;
    qint32 VersionBuild = 0;
    qint16 SourceRule = 0;
    QString ShortPlaceTemplate;
    // The engine context this object owns.
    CODE4* cb = nullptr;

    // How OpenProject shows an error to the user: ProjectDbHooks::ShowErrorMessage
    // (Module1::ShowErrorMessage once the dialogs are installed) unless
    // replaced (tests observe the error here).
    std::function<void(const ArbouError&)> ShowErrorMessage;

    // --- Project location ----------------------------------------------------
    // Folder and prefix of the project file: the prefix is its base name
    // less its last character (the "_" before ".pjc").
    void SetProjectFile(const QString& path);
    QString ProjectFolder() const { return m_projectFolder; }
    // Trimmed; gets a separator unless it ends in one.
    void SetProjectFolder(const QString& folder);
    QString ProjectPrefix() const { return m_projectPrefix; }
    // Trimmed, then its last character dropped.
    void SetProjectPrefix(const QString& prefix);
    QString ProjectFile() const;

    // --- Opening and closing ---------------------------------------------------
    // Opens the project named by SetProjectFile: production-index check,
    // version, version-dependent settings, and a test open of the person
    // table. Never raises: an error is shown through ShowErrorMessage and the
    // result is False. The result is kept in IsOpen; no table stays open.
    bool OpenProject();
    // Closes every table (deleting the own index files); IsOpen False.
    void CloseProject();

    // Raises -1 from "[CArboDB.VerifyIndexFiles]" listing every missing
    // production index file.
    void VerifyIndexFiles();
    // Sets the version from "<prefix>_.arbo" or from the project file; a
    // version it cannot parse ends it silently.
    void ReadVersion();
    // Sets VersionMajor, VersionMinor, VersionBuild and VersionString; text
    // that is no version raises 13 (type mismatch) with the parts so far set.
    void ParseVersion(const QString& version);

    // --- Project settings (version 5 and later; older projects give the default)
    QString GetProjectSettingString(const QString& section, const QString& key, const QString& defaultValue);
    qint32 GetProjectSettingLong(const QString& section, const QString& key, qint32 defaultValue);
    QString GetProjectSettingFolder(const QString& section, const QString& key, const QString& defaultValue);
    QString ReadShortPlaceTemplate();
    // A variable of "<prefix>_.mem"; the default when it or the file is
    // missing or unreadable.
    QString ReadMemVariable(const QString& name, const QString& defaultValue);

    // --- Tables --------------------------------------------------------------
    // Opens the project table of the suffix under the alias (dots removed):
    // a clone when a table of the suffix is open. The result is its slot.
    qint16 OpenTable(const QString& suffix, const QString& alias);
    // OpenTable, keeping the relation text ("slave tag=master reference"),
    // type and error action for MakeRelations.
    qint16 OpenRelatedTable(const QString& suffix, const QString& alias, const QString& relationText,
                            qint32 relationType, qint32 errorAction);
    // Builds the relations of all open tables; the top relation is on slot 0.
    RELATE4* MakeRelations();
    // Deletes the own index files, then closes every table.
    void CloseAllTables();
    // Hands memory the program freed back to the system (the allocator
    // otherwise keeps it for reuse): after tables close and when the
    // database goes.
    static void ReturnFreedMemory();
    void CloseLastTable();
    // Nothing when the alias is not open.
    void CloseTable(const QString& alias);
    // Used slots whose suffix equals the blank-padded three-character text.
    qint16 SuffixUseCount(const QString& paddedSuffix) const;
    // One line per slot: suffix, " as ", alias.
    QString ListOpenTables() const;
    qint32 OpenTableCount() const { return m_count; }

    // -1 when not open, or raises "Alias not found: ".
    qint16 FindAlias(const QString& alias, bool raise) const;
    // -2 when not open, or raises "Suffix not found: ".
    qint16 FindSuffix(const QString& suffix, bool raise) const;
    DATA4* GetTable(const QString& alias) const;
    RELATE4* GetRelation(const QString& alias) const;
    // A copy of the slot of the alias; raises "Alias not found: ".
    TableSlot Slot(const QString& alias) const;
    // "ta0", "ta1", ...
    QString NewAlias();
    bool HasOwnIndex(const QString& alias) const;

    // The field's handle. A field the table lacks raises -1 from "CArboDB"
    // naming the reference, and leaves no engine code behind.
    FIELD4* GetField(const QString& reference) const;
    // Null when the table has no such field.
    FIELD4* GetFieldIfExists(const QString& reference) const;
    bool FieldExists(const QString& reference) const;
    static bool TableHasField(const QString& fieldName, DATA4* data);
    TAG4* GetTag(const QString& reference) const;
    void SelectTag(const QString& reference) const;
    static void SelectTableTag(DATA4* data, const QString& tagName);
    // Padded with blanks or cut to TagNameLength.
    QString PadTagName(const QString& name) const;
    // Records in the file, deleted ones included.
    qint32 RecordCount(const QString& alias) const;
    // Raises the pending engine error, if any, with the context; else gives
    // the result back.
    template <class T> T CheckError(T result, const QString& context) const
    {
        raisePendingEngineError(context);
        return result;
    }
    // Ends a walk of an open table that stopped with `rc`: a stop other
    // than the end of the table (a record that cannot be read, a damaged
    // index, a changed record that cannot be stored as the walk moves off
    // it) raises the engine's error, naming the table and the record the
    // walk stood on. A walk that ends on a condition of its own (a key
    // passed, a user's stop) passes its last result all the same.
    void CheckWalkEnd(int rc, DATA4* data) const;
    // Moves an open table to the last record of its selected order: true
    // there, false when the order holds no record (the end of the table and
    // no engine error). Any other result raises, naming the table and its
    // file: a new number taken from a last record that could not be read
    // would give out a number the table already holds.
    bool GoToLast(DATA4* data) const;
    // The reference split at its first "->", else at its first ".".
    static QStringList SplitFieldName(const QString& reference);
    // ProjectTableSuffixes: "Person File" ... or the suffix upper-cased.
    static QString TableSuffixToString(const QString& suffix);
    static QString DataTypeToString(qint16 typeCode);

    // --- Own index files -----------------------------------------------------
    void OpenOwnIndex(const QString& suffix, const TableSlot& slot);
    void ReleaseOwnIndex(const QString& suffix);
    // The object of an own-index suffix; null for any other.
    const CArboTableIndex* OwnIndex(const QString& suffix) const;

    // --- Project lists -------------------------------------------------------
    qint16 FlagFieldCount(bool customOnly);
    qint16 GetFlagFields(QStringList& flagLabels, QStringList& flagFields, QStringList& flagAllValues,
                         qint16 mostEntries, qint16 longestField);
    qint16 GetCustomFlagFields(QStringList& flagLabels, QStringList& flagFields, QStringList& flagAllValues,
                               qint16 mostEntries, qint16 longestField);
    qint16 ListFlagFields(qint32 firstField, QStringList& flagLabels, QStringList& flagFields,
                          QStringList& flagAllValues, qint16 mostEntries, qint16 longestField);
    bool LookupFlagLabel(const QString& fieldName, QString& label, QString& values);
    // The starting list followed by the sentence languages of Arbo's
    // installation ("||"-joined); never raises.
    QString GetLanguageList(const QString& startingList);
    QString GetDatasetMemo();
    QString ReadDatasetComment();
    QString ReadDatasetDocFile();
    qint32 FirstPersonNumber();

  private:
    void raisePendingEngineError(const QString& context) const;
    QString tablePath(const QString& suffix) const;
    CArboTableIndex* ownIndexObject(const QString& suffix);
    void closeSlot(TableSlot& slot);
    qint32 fieldNumberOf(const QString& suffix, const QString& fieldName);

    QString m_projectFolder;
    QString m_projectPrefix;
    std::array<TableSlot, kMaxTables> m_slots;
    qint32 m_count = 0;
    qint32 m_aliasCounter = 0;
    // One per suffix of OwnIndexFiles::Suffixes(), in that order.
    std::array<std::unique_ptr<CArboTableIndex>, 7> m_ownIndexes;
};
