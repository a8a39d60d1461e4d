/*
 * Builds the list of fields that find and replace can work on from a fixed table, and looks
 * entries up in it. LoadFindReplaceFieldList adds a placeholder, then each row that suits the
 * project's version, first its references through AddFindReplaceField and then its flags. Rows
 * with an empty list text are not offered by themselves; they are reached through NextField of the
 * row before, so the table's order matters. Positions count from 1. Pointers from At and Find lead
 * into m_rows and do not outlast a reload.
 */
#include "tools/common/CFindReplaceCatalogue.h"

#include "projectdb/CArboDB.h"

// Becomes entry 1, with no table or field behind it, so code that takes a chosen entry must expect
// empty references there.
const QString CFindReplaceCatalogue::ChooseText = QStringLiteral("<Choose a field>");

namespace
{

// The members a row sets beyond its references.
enum Flag : unsigned {
    // Bits, so that one table column can carry several settings. Most are copied to a member of
    // the entry; CitationMemo and Caption instead decide whether the row is added at all.
    NameTag = 1u << 0,      // InNameTag, Filter "ALType"
    EventTag = 1u << 1,     // InEventTag, Filter "EType"
    Date = 1u << 2,         // IsDateField
    Regular = 1u << 3,      // IsRegular
    Irregular = 1u << 4,    // IsIrregular
    Sentence = 1u << 5,     // IsTagSentence, ShowContext
    Packed = 1u << 6,       // IsPackedField
    TrimDelim = 1u << 7,    // RemoveTrailingDelim
    FilePath = 1u << 8,     // IsFilePathField
    // Set on each row of a chain but the last. The following row must stay directly below it and
    // must not be one that a version test can leave out.
    Next = 1u << 9,         // NextField: the row added next
    CitationMemo = 1u << 10, // only where the version text is above "006.000"
    Caption = 1u << 11,     // only from major version 6
};

// One line of the table, held as plain literals and turned into QString when the list is loaded.
struct Row {
    const char* listText; // "" for a chained row
    const char* logTitle;
    // Written as table suffix, point, field name. The content column below must name the same
    // table, because only its field part is used.
    const char* key;
    const char* content;
    const char* sort; // "$." rows take the person table's number index
    // The bare "$." is completed at load time, as the name of that index comes from the open
    // project.
    unsigned flags;
    qint16 keyToRefID;
    const char* recNoField;
    // It is -1 except in the five research log note rows, which share the field l.Comments and are
    // told apart by this number.
    qint16 packedIndex;
};

// Both kinds at once, for the "(All)" rows; the two narrower rows beside each of them set one of
// the two bits.
constexpr unsigned kAllDates = Date | Regular | Irregular;

// In catalogue order.
const Row kRows[] = {
    {"Reference", "ID, Reference", "$.Per_No", "$.Reference", "$.", 0, 2, "", -1},
    {"Name Date (All)", "ID, Name Date", "n.NPer", "n.NDate", "n.BYNPER", NameTag | kAllDates, 2, "", -1},
    {"Name Date (Regular only)", "ID, Name Date", "n.NPer", "n.NDate", "n.BYNPER", NameTag | Date | Regular, 2, "",
     -1},
    {"Name Date (Irregular only)", "ID, Name Date", "n.NPer", "n.NDate", "n.BYNPER", NameTag | Date | Irregular, 2,
     "", -1},
    {"Name Sort Date (All)", "ID, Name Date", "n.NPer", "n.SrtDate", "n.BYNPER", NameTag | kAllDates, 2, "", -1},
    {"Name Sort Date (Regular only)", "ID, Name Date", "n.NPer", "n.SrtDate", "n.BYNPER", NameTag | Date | Regular,
     2, "", -1},
    {"Name Sort Date (Irregular only)", "ID, Name Date", "n.NPer", "n.SrtDate", "n.BYNPER",
     NameTag | Date | Irregular, 2, "", -1},
    {"Name Memo", "ID, Name Memo", "n.NPer", "n.NNote", "n.BYNPER", NameTag, 2, "", -1},
    {"Name Sentence", "ID, Name Sentence", "n.NPer", "n.Sentence", "n.BYNPER", NameTag | Sentence, 2, "RecNo", -1},
    {"Event Date (All)", "P1, Event Date", "g.Per1", "g.EDate", "g.BYPER1", EventTag | kAllDates, 2, "", -1},
    {"Event Date (Regular only)", "P1, Event Date", "g.Per1", "g.EDate", "g.BYPER1", EventTag | Date | Regular, 2,
     "", -1},
    {"Event Date (Irregular only)", "P1, Event Date", "g.Per1", "g.EDate", "g.BYPER1", EventTag | Date | Irregular,
     2, "", -1},
    {"Event Sort Date (All)", "P1, Event Sort Date", "g.Per1", "g.SrtDate", "g.BYPER1", EventTag | kAllDates, 2, "",
     -1},
    {"Event Sort Date (Regular only)", "P1, Event Sort Date", "g.Per1", "g.SrtDate", "g.BYPER1",
     EventTag | Date | Regular, 2, "", -1},
    {"Event Sort Date (Irregular only)", "P1, Event Sort Date", "g.Per1", "g.SrtDate", "g.BYPER1",
     EventTag | Date | Irregular, 2, "", -1},
    {"Event Memo", "ID, Event Memo", "g.Per1", "g.EFoot", "g.BYPER1", EventTag, 2, "", -1},
    {"Event Sentence", "ID, Sentence", "e.EPer", "e.WSentence", "e.EVBYPER", Sentence, 2, "GNum", -1},
    {"Witness Memo", "ID, Memo", "e.EPer", "e.WitMemo", "e.EVBYPER", 0, 2, "", -1},
    {"Relationship Memo", "Parent ID, Relationship Memo", "f.Parent", "f.PNote", "f.BYPARENT", 0, 2, "", -1},
    {"Citation Detail", "Source#, CD", "s.MajSource", "s.SubSource", "s.MAJSOURCE", 0, 3, "", -1},
    {"Citation Memo", "Source#, CM", "s.MajSource", "s.CitMemo", "s.MAJSOURCE", CitationMemo, 3, "", -1},
    {"Source Abbreviation", "Source#, Abbreviation", "m.Ref_ID", "m.Abbrev", "m.BYREFID", 0, 0, "", -1},
    {"Source Title", "Source#, Title", "m.Ref_ID", "m.Title", "m.BYREFID", 0, 0, "", -1},
    {"Source Memo", "Source#, Memo", "m.Ref_ID", "m.Text", "m.BYREFID", 0, 0, "", -1},
    {"Source Subfields", "Source#, Info", "m.Ref_ID", "m.Info", "m.BYREFID", Packed, 0, "", -1},
    {"Source - All Fields", "Source#, Abbreviation", "m.Ref_ID", "m.Abbrev", "m.BYREFID", Next, 0, "", -1},
    {"", "Source#, Title", "m.Ref_ID", "m.Title", "m.BYREFID", Next, 0, "", -1},
    {"", "Source#, Memo", "m.Ref_ID", "m.Text", "m.BYREFID", Next, 0, "", -1},
    {"", "Source#, Info", "m.Ref_ID", "m.Info", "m.BYREFID", Packed, 0, "", -1},
    {"Full Footnote Template", "Source#, Custom Footnote Sentence", "m.Ref_ID", "m.FForm", "m.BYREFID", Next, 0, "",
     -1},
    {"", "Template Name, Default Footnote Sentence", "a.Name", "a.Foot", "a.BYTYPE", Next, 0, "", -1},
    {"", "Template Name, Custom Footnote Sentence", "a.Name", "a.CustFoot", "a.BYTYPE", 0, 0, "", -1},
    {"Short Footnote Template", "Source#, Custom Short Footnote Sentence", "m.Ref_ID", "m.SForm", "m.BYREFID", Next,
     0, "", -1},
    {"", "Template Name, Default Short Footnote Sentence", "a.Name", "a.Short", "a.BYTYPE", Next, 0, "", -1},
    {"", "Template Name, Custom Short Footnote Sentence", "a.Name", "a.CustShort", "a.BYTYPE", 0, 0, "", -1},
    {"Bibliography Template", "Source#, Custom Bibliography Sentence", "m.Ref_ID", "m.BForm", "m.BYREFID", Next, 0,
     "", -1},
    {"", "Template Name, Default Bibliography Sentence", "a.Name", "a.Bib", "a.BYTYPE", Next, 0, "", -1},
    {"", "Template Name, Custom Bibliography Sentence", "a.Name", "a.CustBib", "a.BYTYPE", 0, 0, "", -1},
    {"Place Comment", "Place #, Comment", "p.RecNo", "p.Comment", "p.ByRecNo", 0, 0, "", -1},
    {"Short Place Field", "Place #, Short Place", "p.RecNo", "p.ShortPlace", "p.ByRecNo", 0, 0, "", -1},
    {"External Exhibit File Paths", "Exhibit Topic, Image Exhibit Path", "i.XName", "i.IFileName", "i.RLPER1",
     FilePath | Next, 2, "", -1},
    {"", "Exhibit Topic, Text Exhibit Path", "i.XName", "i.TFileName", "i.RLPER1", FilePath | Next, 2, "", -1},
    {"", "Exhibit Topic, Video Exhibit Path", "i.XName", "i.VFileName", "i.RLPER1", FilePath | Next, 2, "", -1},
    {"", "Exhibit Topic, Audio Exhibit Path", "i.XName", "i.AFileName", "i.RLPER1", FilePath, 2, "", -1},
    {"Exhibit Caption", "Exhibit Topic, Caption", "i.XName", "i.Caption", "i.RLPER1", Caption, 2, "", -1},
    {"Exhibit Description", "Exhibit Topic, Description", "i.XName", "i.Descript", "i.RLPER1", 0, 2, "", -1},
    {"Exhibit Topic", "Old Exhibit Topic, New Exhibit Topic", "i.XName", "i.XName", "i.RLPER1", 0, 2, "", -1},
    {"Research Log Task Name", "RecNo, Task Name", "l.RLNum", "l.Task", "l.ByRLNum", 0, 0, "", -1},
    {"Research Log Designed Note", "RecNo, Designed Note", "l.RLNum", "l.Comments", "l.ByRLNum", Packed | TrimDelim,
     0, "", 0},
    {"Research Log Planned Note", "RecNo, Planned Note", "l.RLNum", "l.Comments", "l.ByRLNum", Packed | TrimDelim, 0,
     "", 4},
    {"Research Log Begun Note", "RecNo, Begun Note", "l.RLNum", "l.Comments", "l.ByRLNum", Packed | TrimDelim, 0,
     "", 1},
    {"Research Log Progress Note", "RecNo, Progress Note", "l.RLNum", "l.Comments", "l.ByRLNum", Packed | TrimDelim,
     0, "", 2},
    {"Research Log Completed Note", "RecNo, Completed Note", "l.RLNum", "l.Comments", "l.ByRLNum",
     Packed | TrimDelim, 0, "", 3},
    {"Research Log Keyword", "RecNo, Keyword", "l.RLNum", "l.Keywords", "l.ByRLNum", 0, 0, "", -1},
    {"Research Log Comment", "RecNo, Comment", "l.RLNum", "l.RLNote", "l.ByRLNum", 0, 0, "", -1},
};

} // namespace

// Rebuilds the whole list for the given project. It may be called again for another one, but
// entries and positions obtained before are then no longer valid, since the version decides which
// rows are present.
void CFindReplaceCatalogue::LoadFindReplaceFieldList(const CArboDB& db)
{
    m_rows.clear();
    // The empty key makes AddFindReplaceField leave the references unset.
    AddFindReplaceField(QString(), QString(), QString(), ChooseText, QString());
    // A text comparison by character code: every version text of major
    // version 6 or later is longer than "006.000" and begins with it.
    const bool hasCitationMemo = db.VersionString > QStringLiteral("006.000");
    const bool hasCaption = db.VersionMajor >= 6;
    for (const Row& row : kRows) {
        // A row left out moves all later positions down by one. Neither of the two conditional
        // rows belongs to a chain, so no NextField is left pointing at the wrong entry.
        if (((row.flags & CitationMemo) && !hasCitationMemo) || ((row.flags & Caption) && !hasCaption))
            continue;
        QString sort = QString::fromLatin1(row.sort);
        if (sort == QStringLiteral("$."))
            sort += db.PersonTablePerNoIndex;
        // The reference is to the entry just stored and is used up before the next one is added,
        // which could move the entries.
        CArboFindReplace& added =
            AddFindReplaceField(QString::fromLatin1(row.key), QString::fromLatin1(row.content), sort,
                                QString::fromLatin1(row.listText), QString::fromLatin1(row.logTitle));
        if (row.flags & NameTag) {
            added.InNameTag = true;
            // Name rows and event rows filter by differently named type fields; rows with neither
            // flag keep the filter they were created with.
            added.Filter = QStringLiteral("ALType");
        }
        if (row.flags & EventTag) {
            added.InEventTag = true;
            added.Filter = QStringLiteral("EType");
        }
        // The masked value converts to true for any bit but zero, so the position of the bit does
        // not matter.
        added.IsDateField = row.flags & Date;
        added.IsRegular = row.flags & Regular;
        added.IsIrregular = row.flags & Irregular;
        added.IsTagSentence = row.flags & Sentence;
        // Tag sentences set both members from the one flag.
        added.ShowContext = row.flags & Sentence;
        added.IsPackedField = row.flags & Packed;
        added.RemoveTrailingDelim = row.flags & TrimDelim;
        added.IsFilePathField = row.flags & FilePath;
        added.KeyToRefID = row.keyToRefID;
        added.RecNoField = QString::fromLatin1(row.recNoField);
        added.PackedFieldIndex = row.packedIndex;
        if (row.flags & Next)
            added.NextField = qint16(Count() + 1);
    }
}

// Stores a new entry with its texts and references and returns it, so that the caller can set the
// rest. The reference is good until another entry is added or the list is cleared.
CArboFindReplace& CFindReplaceCatalogue::AddFindReplaceField(const QString& key, const QString& content,
                                                             const QString& sortTag, const QString& listText,
                                                             const QString& logTitle)
{
    CArboFindReplace row;
    row.ListEntry = listText;
    row.SortField = sortTag;
    if (!key.isEmpty()) {
        // The key "n.NPer" gives the table suffix "n", the record type "N" and the key field
        // "NPer". A missing part becomes an empty string, as value() does not fail on a short
        // list.
        const QStringList keyParts = CArboDB::SplitFieldName(key);
        row.TableSuffix = keyParts.value(0);
        row.RecordType = row.TableSuffix.toUpper();
        row.KeyField = keyParts.value(1);
        row.ContentField = CArboDB::SplitFieldName(content).value(1);
    }
    row.LogTitle = logTitle;
    m_rows.push_back(row);
    return m_rows.back();
}

// Takes the same 1-based positions that NextField holds: 1 is the placeholder, Count() the last
// entry. Anything outside, 0 included, gives null.
const CArboFindReplace* CFindReplaceCatalogue::At(qint32 position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return &m_rows[size_t(position - 1)];
}

// Returns the first entry whose list text matches, ignoring case, or null. The placeholder's text
// is found as well, so a result does not yet mean that a field was chosen.
const CArboFindReplace* CFindReplaceCatalogue::Find(const QString& listText) const
{
    // Chained rows have an empty list text; without this test an empty search would return the
    // first of them.
    if (listText.isEmpty())
        return nullptr;
    for (const CArboFindReplace& row : m_rows)
        if (row.ListEntry.compare(listText, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Gives the texts to offer, the placeholder first. Because chained rows are left out, an index
// here is not a position for At: with the citation memo row present, "Full Footnote Template" is
// the 28th text but entry 31. Go back from a text to its entry with Find.
QStringList CFindReplaceCatalogue::ListEntries() const
{
    QStringList entries;
    for (const CArboFindReplace& row : m_rows)
        if (!row.ListEntry.isEmpty())
            entries << row.ListEntry;
    return entries;
}
