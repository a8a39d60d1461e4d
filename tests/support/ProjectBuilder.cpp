/*
 * Builds a complete genealogy project on disk from a ProjectDescription: xBase tables with their
 * indexes, the settings file, exhibit files and, on request, a fake installation with its registry
 * value. build() first gathers everything in memory as TableData, a schema with its Row values:
 * schema changes come first, then the builder's own rows, then the described ones. It next fills
 * defaults and numbers, turns tag type names into numbers, and spreads name and place parts over
 * their tables. These steps read what earlier ones stored, so their order matters. Only then does
 * a single Engine write the tables, followed by the other files. Failures surface as an
 * ArbouError, with the description's line where one is known.
 */
#include "tests/support/ProjectBuilder.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "platform/registry/Registry.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "tests/support/ProjectSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <map>
#include <memory>
#include <set>

namespace
{

const QString kSource = QStringLiteral("[ProjectBuilder.build]");
// Separator of the packed NAME and PLACE fields of the older structure. It follows each part, the
// last and the empty ones included, so a part is found by counting separators.
const QString kPacked = QStringLiteral("$!&");

[[noreturn]] void fail(const QString& what)
{
    throw ArbouError(-1, kSource, what);
}

[[noreturn]] void failAt(int line, const QString& what)
{
    if (line > 0)
        fail(QStringLiteral("line %1: %2").arg(line).arg(what));
    fail(what);
}

// One record to write: values by upper-cased field name.
struct Row {
    // A missing key and an empty value differ: a missing key lets the defaults and the numbering
    // step in, while an empty value counts as given. writeTable looks values up by schema field,
    // so a key the table has no field for is ignored there; that lets the standard rows be filled
    // alike for different structures.
    QMap<QString, QString> values;
    // A deleted row is still appended and then marked, so it takes part in the numbering and keeps
    // its place in the file.
    bool deleted = false;
    int line = 0; // 0 for the rows the builder adds itself

    QString value(const char* field) const { return values.value(QString::fromLatin1(field)); }
    bool has(const char* field) const { return values.contains(QString::fromLatin1(field)); }
    void set(const char* field, const QString& v) { values.insert(QString::fromLatin1(field), v); }
    void set(const char* field, long n) { set(field, QString::number(n)); }
};

struct TableData {
    SchemaTable schema;
    std::vector<Row> rows;

    // Asks the schema as it stands now, so a field removed by omitField counts as absent. The
    // numbering functions rely on this to skip such a field.
    bool hasField(const char* name) const { return schema.field(QString::fromLatin1(name)) != nullptr; }
};

// ---------------------------------------------------------------------------
// Standard contents

struct StandardTag {
    // Stored as ETYPENUM for the first data set; later sets add a multiple of the table size to
    // it, see addStandardTagTypes.
    int number;
    int group;
    const char* name;
    const char* gedcom;
    const char* abbrev;
    const char* pastTense;
    const char* roles;    // role names separated by "|", role IDs from 00001
    const char* sentence; // the principal's English sentence
};

// A plausible small standard set: the names the program's default lists
// expect, one or more of every group it asks for.
const StandardTag kStandardTags[] = {
    {ProjectBuilder::NameStd, 1, "Name-Std", "NAME", "Name", "", "Principal", "[P] <was|is> named [N]"},
    {ProjectBuilder::NameVar, 1, "Name-Var", "NAME", "NameV", "", "Principal",
     "[P] <was|is> also known as [N]"},
    {ProjectBuilder::NameMarr, 1, "Name-Marr", "NAME", "NameM", "", "Principal",
     "[P] <was|is> married as [N]"},
    {ProjectBuilder::FatherBiological, 2, "Father-Biological", "", "Father", "", "", ""},
    {ProjectBuilder::MotherBiological, 3, "Mother-Biological", "", "Mother", "", "", ""},
    {ProjectBuilder::ParentBiological, 12, "Parent-Biological", "", "Parent", "", "", ""},
    {ProjectBuilder::Birth, 4, "Birth", "BIRT", "Birth", "born", "Child|Father|Mother|Witness",
     "[P] <was|is> born <[D]> <[L]>"},
    {ProjectBuilder::Baptism, 8, "Baptism", "BAPM", "Bapt", "baptized", "Principal|Godparent|Witness",
     "[P] <was|is> baptized <[D]> <[L]>"},
    {ProjectBuilder::Death, 5, "Death", "DEAT", "Death", "died", "Deceased|Witness", "[P] died <[D]> <[L]>"},
    {ProjectBuilder::Burial, 9, "Burial", "BURI", "Burial", "buried", "Interred|Witness",
     "[P] <was|is> buried <[D]> <[L]>"},
    {ProjectBuilder::Marriage, 6, "Marriage", "MARR", "Marr", "married", "Groom|Bride|Witness",
     "[P] married [PO] <[D]> <[L]>"},
    {ProjectBuilder::Divorce, 7, "Divorce", "DIV", "Div", "divorced", "Divorcee|Divorce'|Witness",
     "[P] and [PO] divorced <[D]> <[L]>"},
    {ProjectBuilder::Census, 8, "Census", "CENS", "Census", "enumerated", "Principal|Witness",
     "[P] <was|is> enumerated in the census <[D]> <[L]>"},
    {ProjectBuilder::Residence, 10, "Residence", "RESI", "Resid", "resided", "Resident|Witness",
     "[P] resided <[D]> <[L]>"},
    {ProjectBuilder::Occupation, 8, "Occupation", "OCCU", "Occu", "worked", "Principal",
     "[P] worked as [M] <[D]> <[L]>"},
    {ProjectBuilder::Note, 99, "Note", "NOTE", "Note", "", "Principal|Witness", "[M]"},
    {ProjectBuilder::Address, 10, "Address", "ADDR", "Addr", "lived", "Resident", "[P] lived <[D]> <[L]>"},
};

// The tag type's sentence memo: the role labels section, then the English
// sentences of the principal and of the witness.
QString standardSentence(const StandardTag& tag)
{
    // Skipping empty parts turns the empty role string of the three parent tag types into an empty
    // list. Without it they would count as having one nameless role and get a label section.
    const QStringList roles = QString::fromLatin1(tag.roles).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // A tag type without roles gets no sentence memo at all.
    if (roles.isEmpty())
        return QString();
    QString memo = QStringLiteral("[LABELS:]");
    for (int i = 0; i < roles.size(); ++i) {
        // Role IDs are the 1-based position padded to five digits, so Burial starts with
        // [RL=00001][L=ENGLISH]Interred[RL=00002][L=ENGLISH]Witness. Reordering a role string in
        // kStandardTags therefore changes the IDs.
        memo += QStringLiteral("[RL=%1][L=ENGLISH]%2").arg(i + 1, 5, 10, QLatin1Char('0')).arg(roles[i]);
        if (tag.number == ProjectBuilder::Birth && roles[i] == QLatin1String("Child"))
            memo += QStringLiteral("[L=FRENCH]Enfant");
    }
    // The sentence is filed under the role Principal whatever the first role is called; for
    // Marriage the first label is Groom.
    memo += QStringLiteral("[:LABELS]\r\n[L=ENGLISH][R=Principal]") + QString::fromLatin1(tag.sentence);
    // The witness sentence wraps the principal's. For Death it becomes "[W] <was|is> present when
    // [P] died <[D]> <[L]>".
    if (roles.contains(QStringLiteral("Witness")))
        memo += QStringLiteral("[R=Witness][W] <was|is> present when ") + QString::fromLatin1(tag.sentence);
    return memo;
}

// The built-in styles, shared by every data set.
void addStandardStyles(TableData& st, TableData& npt, TableData& ppt)
{
    // ST_DISPLAY lists the part names with commas, and stylePartTypes later splits it again and
    // looks each name up as a SHORTVALUE. Both sides must come from the same name list, or the
    // part IDs of the standard styles would turn out as 0.
    const QString nameParts = ProjectSchema::NamePartNames().join(QLatin1Char(','));
    const QString placeParts = ProjectSchema::PlacePartNames().join(QLatin1Char(','));
    Row place;
    // Data set 0 stands for rows shared by all data sets, which is why these rows are not repeated
    // for each set.
    place.set("DSID", 0L);
    place.set("GROUP", QStringLiteral("P"));
    place.set("STYLEID", long(ProjectBuilder::kPlaceStyle));
    place.set("STYLENAME", QStringLiteral("Standard place"));
    place.set("ST_DISPLAY", placeParts);
    const QString placeTemplate =
        QStringLiteral("<[Addressee], ><[Detail], ><[City], ><[County], ><[State], ><[Country]>");
    place.set("ST_OUTPUT", placeTemplate);
    place.set("SRNAMESORT", QStringLiteral("<[Country], ><[State], ><[County], ><[City], ><[Detail]>"));
    place.set("SRNAMEDISP", placeTemplate);
    place.set("GVNAMESORT", placeTemplate);
    place.set("GVNAMEDISP", placeTemplate);
    st.rows.push_back(place);

    Row name;
    name.set("DSID", 0L);
    name.set("GROUP", QStringLiteral("N"));
    name.set("STYLEID", long(ProjectBuilder::kNameStyle));
    name.set("STYLENAME", QStringLiteral("Standard name"));
    name.set("ST_DISPLAY", nameParts);
    name.set("ST_OUTPUT", QStringLiteral("[Title] [Prefix] [Given] [PreSurname] [Surname] [Suffix]"));
    name.set("SRNAMESORT", QStringLiteral("[SortSurname], [SortGiven]"));
    name.set("SRNAMEDISP", QStringLiteral("[PreSurname] [Surname], [Title] [Prefix] [Given] [Suffix]"));
    name.set("GVNAMESORT", QStringLiteral("[SortGiven] [SortSurname]"));
    name.set("GVNAMEDISP", QStringLiteral("[Title] [Prefix] [Given] [PreSurname] [Surname] [Suffix]"));
    st.rows.push_back(name);

    // The ID is the 1-based position in the name list. With the standard styles, part index k thus
    // ends up with part type ID k + 1, the same number that the expand functions store as TYPE.
    auto partTypes = [](TableData& table, const QStringList& names) {
        for (int i = 0; i < names.size(); ++i) {
            Row row;
            row.set("DSID", 0L);
            row.set("ID", long(i + 1));
            row.set("SHORTVALUE", names[i]);
            row.set("VALUE", names[i]);
            table.rows.push_back(row);
        }
    };
    partTypes(npt, ProjectSchema::NamePartNames());
    partTypes(ppt, ProjectSchema::PlacePartNames());
}

// ---------------------------------------------------------------------------
// Values

// "1850", "1850-03" or "1850-03-12": the regular exact date; anything else
// is stored as written.
QString storedDate(const QString& text)
{
    // Month and day are optional groups, the day only behind a month. The pattern is anchored at
    // both ends, so "about 1850" or "1850-3" does not match and is returned unchanged.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})(?:-(\\d{2})(?:-(\\d{2}))?)?$"));
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return text;
    // A part that was not given becomes "00". "1850-03" is stored as 118500300030000000000 and
    // "1850-03-12" as 118500312030000000000: 21 digits in both cases, so the year, month and day
    // keep their positions.
    const QString month = m.captured(2).isEmpty() ? QStringLiteral("00") : m.captured(2);
    const QString day = m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3);
    return QStringLiteral("1") + m.captured(1) + month + day + QStringLiteral("03") +
           QStringLiteral("0000000000");
}

// Accepts T, Y, TRUE and YES, or F, N, FALSE and NO, in any case and with surrounding blanks.
// Empty text is false, which is what writeTable relies on for a logical field without a value. For
// other text it returns false and leaves value untouched, so the caller must test the result.
bool parseLogical(const QString& text, bool& value)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("TRUE") ||
        t == QLatin1String("YES")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("FALSE") ||
        t == QLatin1String("NO") || t.isEmpty()) {
        value = false;
        return true;
    }
    return false;
}

// Reads missing, empty and non-numeric text as 0. Callers use that as "no number yet" when they
// look for a maximum, and as data set 0 when a row has no DSID.
long numberOf(const Row& row, const char* field)
{
    return row.value(field).trimmed().toLong();
}

// Numbers the rows that have no value in `field` as Arbo numbers records:
// one more than the highest number of the table so far, whatever the data
// set, deleted rows included, so record numbers stay unique in the table.
void numberRows(TableData& table, const char* field)
{
    if (!table.hasField(field))
        return;
    // Rows are taken in order, and only the rows before the current one count. With the numbers
    // none, 7, none the result is 1, 7, 8.
    long highest = 0;
    for (Row& row : table.rows) {
        if (!row.has(field))
            row.set(field, highest + 1);
        highest = std::max(highest, numberOf(row, field));
    }
}

// Reference IDs (what users see) count per data set: one more than the
// highest of the row's data set so far, starting at 1.
void numberReferences(TableData& table, const char* field)
{
    if (!table.hasField(field))
        return;
    // Needs the default DSID to be filled in already, otherwise rows of the current data set would
    // be counted under set 0. A table without data sets uses a single counter. For rows of sets 1,
    // 2, 1 without references the result is 1, 1, 2.
    const bool perDataSet = table.hasField("DSID");
    std::map<long, long> highest;
    for (Row& row : table.rows) {
        const long set = perDataSet ? numberOf(row, "DSID") : 0;
        if (!row.has(field))
            row.set(field, highest[set] + 1);
        highest[set] = std::max(highest[set], numberOf(row, field));
    }
}

// "{project}" in a described value: the project folder's absolute path.
QString withProjectFolder(QString value, const QString& projectFolder)
{
    // Replaces every occurrence, in upper or lower case. With the project in /tmp/p,
    // "{project}/pics/a.jpg" becomes "/tmp/p/pics/a.jpg". The value is passed by copy, so the
    // description itself stays as it was.
    return value.replace(QStringLiteral("{project}"), projectFolder, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// Exhibit files

// A GIF of 128 colours whose pixels are written as 8-bit codes, each run of
// 126 behind a clear code, so no code ever widens: valid LZW without a
// compressor. Qt reads GIF but has no writer.
QByteArray gifImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QVector<QRgb> palette = image.colorTable();
    // The header announces exactly 128 colours, so the palette is padded or cut to that many
    // entries. Any other count would shift the rest of the file for a reader.
    palette.resize(128);
    QByteArray out("GIF89a");
    // GIF stores 16-bit numbers low byte first: 300 goes out as 0x2C, 0x01.
    auto u16 = [&](int v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    u16(image.width());
    u16(image.height());
    out += char(0xF6); // global colour table of 2^(6+1) entries, 7 bits a colour
    out += char(0);
    out += char(0);
    for (QRgb c : palette) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    out += ',';
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    out += char(0);
    // With a minimum code size of 7, codes start 8 bits wide, one byte each. The pixel values take
    // 0 to 127, which puts the clear code at 128 and the end code at 129.
    out += char(7); // minimum code size
    QByteArray codes;
    const char clearCode = char(0x80), endCode = char(0x81);
    int run = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // A reader adds table entries from 130 on, one for each code after the first behind a
            // clear code. 126 pixel codes therefore fill 130 to 254. A few more would fill the
            // table up to 255 and make the reader expect 9-bit codes, so the clear code must come
            // in time. It also comes before the very first pixel, as run starts at 0.
            if (run % 126 == 0)
                codes += clearCode;
            // The mask keeps a pixel code below 0x80, so it cannot be mistaken for the clear or
            // the end code.
            codes += char(image.pixelIndex(x, y) & 0x7F);
            ++run;
        }
    codes += endCode;
    // GIF image data travels in blocks of at most 255 bytes, each behind a length byte. 300 code
    // bytes give a block of 255 and one of 45; the zero length written after the loop ends the
    // data.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += ';';
    return out;
}

// A small picture: four coloured quarters and a diagonal, so every format
// stores more than one colour.
QImage exhibitPicture(int width, int height)
{
    // The result has at most five colours, four quarters and black, which fits the 128-colour
    // palette of gifImage. The same size always gives the same picture.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb c = (x < width / 2) ? (y < height / 2 ? qRgb(200, 40, 40) : qRgb(40, 160, 60))
                                     : (y < height / 2 ? qRgb(40, 80, 200) : qRgb(230, 200, 60));
            // Compares x / width with y / height by cross-multiplying, which avoids rounding. In a
            // 4 by 2 image this marks (0,0) and (2,1), so on a wide picture the diagonal is a row
            // of separate dots.
            if (x * height == y * width)
                c = qRgb(0, 0, 0);
            image.setPixel(x, y, c);
        }
    return image;
}

// An exhibit file as described: its text, or a small image in the format
// its extension names. JPEG metadata (EXIF, IPTC) is left to the image layer
// built over exiv2; until then a JPEG carries none.
void writeExhibitFile(const DescribedFile& file, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        failAt(file.line, QStringLiteral("cannot create the folder of ") + path);
    // QSaveFile writes to a temporary file and puts it in place on commit(). When a later step
    // throws, the destructor drops the temporary file and a file already at the path is left as it
    // was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        failAt(file.line, QStringLiteral("cannot write ") + path);
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList qtFormats = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                          QStringLiteral("tif"),  QStringLiteral("tiff")};
    // Described text wins over the extension, so a text can be stored under an image name. A file
    // with neither text nor one of the known image extensions is created empty.
    if (file.hasText) {
        out.write(Windows1252::encode(file.text));
    } else if (ext == QLatin1String("gif")) {
        out.write(gifImage(exhibitPicture(file.width, file.height)));
    } else if (qtFormats.contains(ext)) {
        // The format is passed explicitly because the writer works on a device here, not on a file
        // name. Both "tif" and "tiff" are given to Qt as "tiff".
        QImageWriter writer(&out, ext.startsWith(QLatin1String("tif")) ? QByteArray("tiff") : ext.toLatin1());
        if (!writer.write(exhibitPicture(file.width, file.height)))
            failAt(file.line,
                   QStringLiteral("cannot write the image %1: %2").arg(path, writer.errorString()));
    }
    if (!out.commit())
        failAt(file.line, QStringLiteral("cannot write ") + path);
}

// ---------------------------------------------------------------------------
// Name and place parts

class Dictionary
{
  public:
    // Starts numbering above the highest UID already in the table, so rows from the description
    // keep theirs: with UIDs 3 and 7 present, the first new text gets 8. The table is held by
    // reference and must outlive the dictionary.
    explicit Dictionary(TableData& table) : m_table(table)
    {
        for (const Row& row : table.rows)
            m_next = std::max(m_next, numberOf(row, "UID") + 1);
    }
    // Returns the UID of a text, adding a row on first use, so names that share a surname share
    // one entry. The comparison is exact, including case: "Ash" and "ASH" are two entries. Each
    // call searches the whole table from the start.
    long uid(const QString& value)
    {
        for (const Row& row : m_table.rows)
            if (row.value("VALUE") == value)
                return numberOf(row, "UID");
        Row row;
        row.set("UID", m_next);
        row.set("VALUE", value);
        m_table.rows.push_back(row);
        return m_next++;
    }

  private:
    TableData& m_table;
    long m_next = 1;
};

// The part type IDs of a style: its ST_Display names looked up in the part
// type table; 0 where none is found.
std::vector<long> stylePartTypes(const TableData& st, const TableData& partTypes, const QString& group,
                                 long styleId, int count)
{
    // Position k in the result belongs to part index k. Parts beyond the end of the style's list
    // keep 0, as do all parts when the style is not found.
    std::vector<long> ids(size_t(count), 0);
    for (const Row& style : st.rows) {
        // The first live style with this group and number decides. The group must be compared too,
        // since name and place styles sit in the same table; the data set is not compared.
        if (style.deleted || style.value("GROUP") != group || numberOf(style, "STYLEID") != styleId)
            continue;
        const QStringList names = style.value("ST_DISPLAY").split(QLatin1Char(','));
        for (int k = 0; k < count && k < names.size(); ++k)
            for (const Row& type : partTypes.rows)
                if (!type.deleted &&
                    type.value("SHORTVALUE").trimmed().compare(names[k].trimmed(), Qt::CaseInsensitive) ==
                        0) {
                    ids[size_t(k)] = numberOf(type, "ID");
                    break;
                }
        // Stops after the first matching style, so a later row with the same number cannot
        // overwrite the IDs.
        break;
    }
    return ids;
}

// Takes the part pseudo-fields out of a row: part index -> text.
std::map<int, QString> takeParts(Row& row, const QStringList& partNames)
{
    // An empty map tells the caller that the row has no parts and needs no expansion. A part given
    // as empty text stays in the map, which lets the description suppress the fallback for a sort
    // part in expandNames.
    std::map<int, QString> parts;
    for (int k = 0; k < partNames.size(); ++k) {
        const QString key = partNames[k].toUpper();
        if (row.values.contains(key)) {
            parts[k] = row.values.value(key);
            row.values.remove(key);
        }
    }
    return parts;
}

// Turns the parts of each name into what the structure stores: one packed NAME field in the older
// one, or a row per part in npv with its text in nd from structure 5 on. The pointers are
// dereferenced only when v5 is set, so they may be null otherwise. Record numbers, data sets and
// tables of styles must be complete beforehand, because the part rows copy or look them up.
void expandNames(TableData& n, TableData* npv, TableData* nd, const TableData* st, const TableData* npt,
                 bool v5)
{
    const QStringList names = ProjectSchema::NamePartNames();
    std::unique_ptr<Dictionary> dictionary;
    if (v5)
        dictionary = std::make_unique<Dictionary>(*nd);
    for (Row& row : n.rows) {
        std::map<int, QString> parts = takeParts(row, names);
        if (parts.empty())
            continue;
        // Captures the map by reference, so the calls at the end of the loop also see the sort
        // parts filled in by the fallback.
        auto part = [&](int k) { return parts.count(k) ? parts[k] : QString(); };
        if (!v5) {
            // The older structure keeps surname, title, given names and suffix.
            for (const auto& [k, text] : parts)
                if (k != 0 && k != 2 && k != 4 && k != 5)
                    failAt(row.line, QStringLiteral("a structure-4 name has no part ") + names[k]);
            // The order is surname, title, given names, suffix, which differs from the part order.
            // Surname Ash and given name Ann give "Ash$!&$!&Ann$!&$!&". A NAME given in the
            // description is kept and the parts are dropped.
            if (!row.has("NAME"))
                row.set("NAME",
                        part(4) + kPacked + part(0) + kPacked + part(2) + kPacked + part(5) + kPacked);
            continue;
        }
        if (!row.has("STYLEID"))
            row.set("STYLEID", long(ProjectBuilder::kNameStyle));
        // The style is looked up per row, since rows may name different styles; the same part can
        // then carry different type IDs in two names.
        const std::vector<long> ids =
            stylePartTypes(*st, *npt, QStringLiteral("N"), numberOf(row, "STYLEID"), int(names.size()));
        // The sort parts fall back to the surname and given names, as Arbo fills them.
        if (!parts.count(7) && parts.count(4))
            parts[7] = parts[4];
        // This has to happen before the loop below, so that the copied sort parts get rows of
        // their own. They share the UID of the original part because the text is the same.
        if (!parts.count(8) && parts.count(2))
            parts[8] = parts[2];
        for (const auto& [k, text] : parts) {
            // An empty part gets neither a dictionary entry nor a part row.
            if (text.isEmpty())
                continue;
            const long uid = dictionary->uid(text);
            // The name record points straight at the dictionary entries of its surname (index 4)
            // and given names (index 2). A value from the description is left alone.
            if (k == 4 && !row.has("SURID"))
                row.set("SURID", uid);
            if (k == 2 && !row.has("GIVID"))
                row.set("GIVID", uid);
            Row value;
            value.set("RECNO", row.value("RECNO"));
            value.set("DSID", row.value("DSID"));
            value.set("UID", uid);
            // TYPE is fixed by the part's position, while ID depends on the style. For a style
            // that does not list the part, ID is 0 and TYPE still tells which part it is.
            value.set("TYPE", long(k + 1));
            value.set("ID", ids[size_t(k)]);
            // The part rows follow the name into deletion, so a deleted name leaves no live parts
            // behind.
            value.deleted = row.deleted;
            npv->rows.push_back(value);
        }
        // The sort keys use the sort parts, the display form the real surname and given names. Ash
        // and Ann give "ASH, ANN", "ANN ASH" and "Ash, Ann". With a sort surname of Esh, only the
        // first two change.
        const QString surname = part(7), given = part(8);
        if (!row.has("SRNAMESORT"))
            row.set("SRNAMESORT", (surname + QStringLiteral(", ") + given).toUpper());
        if (!row.has("GVNAMESORT"))
            row.set("GVNAMESORT", (given + QLatin1Char(' ') + surname).trimmed().toUpper());
        if (!row.has("SRNAMEDISP"))
            row.set("SRNAMEDISP", part(4) + QStringLiteral(", ") + part(2));
    }
}

// Follows expandNames, with the same demands on earlier steps and the same use of the pointers
// under v5 alone. It differs in that the older structure takes every place part, and in that no
// sort or display fields are derived.
void expandPlaces(TableData& p, TableData* ppv, TableData* pd, const TableData* st, const TableData* ppt,
                  bool v5)
{
    const QStringList names = ProjectSchema::PlacePartNames();
    std::unique_ptr<Dictionary> dictionary;
    if (v5)
        dictionary = std::make_unique<Dictionary>(*pd);
    for (Row& row : p.rows) {
        const std::map<int, QString> parts = takeParts(row, names);
        if (parts.empty())
            continue;
        if (!v5) {
            if (!row.has("PLACE")) {
                QString packed;
                // Runs over all part names, not just the given ones, so missing parts leave an
                // empty slot. If only the third part is given, as Oslo, PLACE begins with
                // "$!&$!&Oslo$!&".
                for (int k = 0; k < names.size(); ++k)
                    packed += (parts.count(k) ? parts.at(k) : QString()) + kPacked;
                row.set("PLACE", packed);
            }
            continue;
        }
        if (!row.has("STYLEID"))
            row.set("STYLEID", long(ProjectBuilder::kPlaceStyle));
        const std::vector<long> ids =
            stylePartTypes(*st, *ppt, QStringLiteral("P"), numberOf(row, "STYLEID"), int(names.size()));
        for (const auto& [k, text] : parts) {
            if (text.isEmpty())
                continue;
            Row value;
            value.set("RECNO", row.value("RECNO"));
            value.set("ID", ids[size_t(k)]);
            value.set("UID", dictionary->uid(text));
            value.set("TYPE", long(k + 1));
            value.set("DSID", row.value("DSID"));
            value.deleted = row.deleted;
            ppv->rows.push_back(value);
        }
    }
}

// ---------------------------------------------------------------------------
// Writing

class Engine
{
  public:
    // The engine settings are made here, before a table exists, so that they hold for each table
    // written through this object.
    Engine() : m_code(code4initVB())
    {
        CdxEngine::install(*m_code);
        code4safety(m_code, 0);       // the builder replaces what it finds
        code4memSizeMemo(m_code, 64); // FoxPro's usual memo block size
        code4autoOpen(m_code, 0);
    }
    // Also runs when a write throws, as build() keeps the engine on the stack. Copying is disabled
    // because two owners would release the same CODE4 twice.
    ~Engine() { code4initUndo(m_code); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    CODE4* code() const { return m_code; }

    // Puts the engine's own error number and text into the exception. It must be called right
    // after the failing engine call, before another call can change the error state.
    [[noreturn]] void raise(const QString& what) const
    {
        const int error = code4errorCode(m_code, -5);
        fail(QStringLiteral("%1: engine error %2 (%3) %4")
                 .arg(what)
                 .arg(error)
                 .arg(QString::fromLatin1(error4text(m_code, error)))
                 .arg(m_code->errorDetail()));
    }

  private:
    CODE4* m_code;
};

// Converts one text to the field's type and stores it in the record being built. Text that does
// not fit is reported with the row's line, whereas a refusal by the engine itself goes through
// raise(). where is the file name, used for messages only.
void assignValue(Engine& engine, FIELD4* field, const SchemaField& def, const QString& text, const Row& row,
                 const QString& where)
{
    int rc = 0;
    switch (def.type) {
    case 'N': {
        bool ok = true;
        const QString t = text.trimmed();
        // Fields without decimals go through a whole-number conversion, so "12.5" is rejected
        // there instead of being rounded. Empty text counts as 0 in both branches.
        if (def.decimals == 0) {
            const long value = t.isEmpty() ? 0 : t.toLong(&ok);
            if (ok)
                rc = f4assignLong(field, value);
        } else {
            const double value = t.isEmpty() ? 0.0 : t.toDouble(&ok);
            if (ok)
                rc = f4assignDouble(field, value);
        }
        // Checked before rc, because rc keeps its initial 0 when the text could not be converted
        // and nothing was assigned.
        if (!ok)
            failAt(row.line, QStringLiteral("%1: %2 is not a number: %3").arg(where, def.name, text));
        break;
    }
    case 'L': {
        bool value = false;
        if (!parseLogical(text, value))
            failAt(row.line, QStringLiteral("%1: %2 is not a logical value: %3").arg(where, def.name, text));
        rc = f4assignCharVB(field, value ? 'T' : 'F');
        break;
    }
    case 'M':
        rc = CodeBase::AssignField(field, text);
        break;
    default:
        // The limit applies to the encoded bytes, since that is what the field holds. Overlong
        // text is an error rather than being cut; memos, handled above, have no such limit.
        if (Windows1252::encode(text).size() > def.length)
            failAt(row.line, QStringLiteral("%1: the value of %2 is longer than its %3 characters: %4")
                                 .arg(where, def.name)
                                 .arg(def.length)
                                 .arg(text));
        rc = CodeBase::AssignField(field, text);
        break;
    }
    if (rc < 0)
        engine.raise(QStringLiteral("%1: assigning %2").arg(where, def.name));
}

// Writes one table from start to end: create, append all rows, build the index, close. The rows
// must be final, as nothing is revisited afterwards. A table without tags gets no index.
void writeTable(Engine& engine, const QString& path, const TableData& table)
{
    // FIELD4INFO holds bare pointers into these byte arrays, so they must stay alive and unchanged
    // until d4create has returned.
    std::vector<QByteArray> names;
    std::vector<FIELD4INFO> info;
    names.reserve(table.schema.fields.size());
    for (const SchemaField& f : table.schema.fields) {
        names.push_back(f.name.toLatin1());
        info.push_back({names.back().constData(), short(f.type), (unsigned short)(f.length),
                        (unsigned short)(f.decimals), 0});
    }
    // The engine takes the list without a count and stops at the entry with a null name. The tag
    // list further down ends the same way.
    info.push_back({nullptr, 0, 0, 0, 0});
    const QString where = QFileInfo(path).fileName();
    DATA4* data = d4create(engine.code(), QFile::encodeName(path).constData(), info.data(), nullptr);
    if (!data)
        engine.raise(QStringLiteral("creating ") + where);

    // Kept in the same order as schema.fields, so one index serves both in the loop below.
    std::vector<FIELD4*> fields;
    for (const SchemaField& f : table.schema.fields)
        fields.push_back(d4field(data, f.name.toLatin1().constData()));

    for (const Row& row : table.rows) {
        if (d4appendStart(data, 0) < 0 || d4blank(data) < 0)
            engine.raise(QStringLiteral("appending to ") + where);
        for (size_t i = 0; i < fields.size(); ++i) {
            const SchemaField& def = table.schema.fields[i];
            const QString key = def.name.toUpper();
            const bool given = row.values.contains(key);
            // Numeric and logical fields are assigned even without a value, so they hold 0 or F
            // instead of blanks. Character and memo fields keep what d4blank left.
            if (!given && def.type != 'N' && def.type != 'L')
                continue; // stays blank
            QString text = row.values.value(key);
            // Dates are kept in character fields, so the type alone does not identify them; the
            // field name decides.
            if (def.type == 'C' && ProjectSchema::IsDateField(def.name))
                text = storedDate(text);
            assignValue(engine, fields[i], def, text, row, where);
        }
        if (d4append(data) < 0)
            engine.raise(QStringLiteral("appending to ") + where);
        // Marking works on the current record, which is the one just appended. The record stays in
        // the table and only carries the deletion mark.
        if (row.deleted && d4delete(data) < 0)
            engine.raise(QStringLiteral("deleting in ") + where);
    }

    // The index is made after all rows are in, so it is built once over the finished table.
    if (!table.schema.tags.empty()) {
        // As with the field names, TAG4INFO points into these arrays, and they must outlive the
        // i4create call. Each tag adds three of them: name, expression and filter.
        std::vector<QByteArray> texts;
        texts.reserve(table.schema.tags.size() * 3);
        std::vector<TAG4INFO> tags;
        for (const SchemaTag& tag : table.schema.tags) {
            texts.push_back(tag.name.toLatin1());
            const char* name = texts.back().constData();
            texts.push_back(tag.expression.toLatin1());
            const char* expression = texts.back().constData();
            texts.push_back(tag.filter.toLatin1());
            // A tag without a filter must pass a null pointer, not an empty expression.
            const char* filter = tag.filter.isEmpty() ? nullptr : texts.back().constData();
            tags.push_back({name, expression, filter, short(tag.unique ? 1 : 0),
                            (unsigned short)(tag.descending ? 1 : 0)});
        }
        tags.push_back({nullptr, nullptr, nullptr, 0, 0});
        // Brings the appended records out of the buffers, so the index is built from a complete
        // table.
        if (d4flush(data) < 0)
            engine.raise(QStringLiteral("writing ") + where);
        // With no file name given, the engine creates the production index, named after the table.
        if (!i4create(data, nullptr, tags.data()))
            engine.raise(QStringLiteral("creating the index of ") + where);
    }
    if (d4close(data) < 0)
        engine.raise(QStringLiteral("closing ") + where);
}

// A text file written whole (Windows-1252, CR LF).
void writeTextFile(const QString& path, const QStringList& lines)
{
    // Each line gets its CR LF, the last one included. As the file is only put in place by
    // commit(), a failure leaves no half-written one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + path);
    for (const QString& line : lines)
        file.write(Windows1252::encode(line) + "\r\n");
    if (!file.commit())
        fail(QStringLiteral("cannot write ") + path);
}

void writeProjectFile(const ProjectDescription& d, const QString& path)
{
    // Sections and keys in order; a described value replaces a default.
    std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> sections = {
        {QStringLiteral("Stamp"), {{QStringLiteral("PjcVersion"), d.version}}},
        {QStringLiteral("Advanced"),
         {{QStringLiteral("SourceRule"), QStringLiteral("1")},
          {QStringLiteral("GivenCaps"), QStringLiteral("No")},
          {QStringLiteral("SurnameCaps"), QStringLiteral("No")}}},
    };
    // A key has the form "Section.Key" and is split at the first dot, so the key part may contain
    // dots itself.
    for (const auto& [sectionKey, value] : d.pjcValues) {
        const qsizetype dot = sectionKey.indexOf(QLatin1Char('.'));
        const QString section = sectionKey.left(dot).trimmed();
        const QString key = sectionKey.mid(dot + 1).trimmed();
        // Section and key are matched without regard to case, and a match keeps the spelling
        // already present. "advanced.givencaps" with the value Yes therefore yields GivenCaps=Yes
        // under [Advanced], in its old position; unknown names are added at the end.
        auto s = std::find_if(sections.begin(), sections.end(), [&](const auto& e) {
            return e.first.compare(section, Qt::CaseInsensitive) == 0;
        });
        if (s == sections.end()) {
            sections.push_back({section, {}});
            // push_back may move the vector's storage, so the iterator has to be taken anew.
            s = sections.end() - 1;
        }
        auto k = std::find_if(s->second.begin(), s->second.end(),
                              [&](const auto& e) { return e.first.compare(key, Qt::CaseInsensitive) == 0; });
        if (k == s->second.end())
            s->second.emplace_back(key, value);
        else
            k->second = value;
    }
    QStringList lines;
    for (const auto& [section, keys] : sections) {
        lines << QLatin1Char('[') + section + QLatin1Char(']');
        for (const auto& [key, value] : keys)
            lines << key + QLatin1Char('=') + value;
        lines << QString();
    }
    writeTextFile(path, lines);
}

// The FoxPro memory-variable file: per variable a 32-byte header (name NUL
// padded to 11 bytes, type "C", 4 reserved bytes, length with the NUL, 0
// decimals, 14 reserved bytes), then the text and its NUL; 0x1A at the end.
void writeMemFile(const ProjectDescription& d, const QString& path)
{
    std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("M_FVALDATE"), QStringLiteral("DMY")},
        {QStringLiteral("M_FVALSPLA"), QStringLiteral("<[CITY], ><[COUNTY], ><[STATE]>")},
    };
    // Names are compared exactly here, unlike in the settings file. A match replaces the default
    // in place, and a new name is appended.
    for (const auto& [name, value] : d.memValues) {
        auto it = std::find_if(values.begin(), values.end(), [&](const auto& e) { return e.first == name; });
        if (it == values.end())
            values.emplace_back(name, value);
        else
            it->second = value;
    }
    QByteArray bytes;
    for (const auto& [name, value] : values) {
        const QByteArray text = Windows1252::encode(value);
        // The length is stored in one byte and includes the NUL, so 254 characters give the
        // largest possible value, 255.
        if (text.size() > 254)
            fail(QStringLiteral("memory variable %1 is longer than 254 characters").arg(name));
        QByteArray header(32, '\0');
        const QByteArray n = name.toLatin1();
        header.replace(0, n.size(), n);
        header[11] = 'C';
        // The value DMY stores 4 here, three characters and the NUL, and takes 36 bytes in all: 32
        // for the header and 4 for the text.
        header[16] = char(text.size() + 1);
        bytes += header + text + '\0';
    }
    bytes += '\x1A';
    QSaveFile file(path);
    // A short write counts as failure too. The tests run in this order, so commit() is not reached
    // after a failed write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write ") + path);
}

// Arbo's installation: its string table with one column per sentence
// language, and the registry value that names its folder.
void writeInstallation(Engine& engine, const ProjectDescription& d, const QString& folder)
{
    const QString install = ProjectBuilder::installFolder(folder);
    if (!QDir().mkpath(install))
        fail(QStringLiteral("cannot create ") + install);

    TableData strings;
    strings.schema.suffix = QStringLiteral("strings");
    // English comes first and is present even when the description does not list it. A repeated
    // language is skipped, since it would create the same column twice.
    QStringList languages = {QStringLiteral("ENGLISH")};
    for (const QString& l : d.languages)
        if (!languages.contains(l))
            languages << l;
    strings.schema.fields = {{QStringLiteral("CORIGINAL"), 'C', 100, 0},
                             {QStringLiteral("CONTEXT"), 'C', 60, 0},
                             {QStringLiteral("CWHERE"), 'C', 30, 0}};
    for (const QString& l : languages) {
        // The column name is "C" plus the language, and an xBase field name holds at most 10
        // characters, which leaves 9.
        if (l.size() > 9)
            fail(QStringLiteral("language name longer than 9 characters: ") + l);
        strings.schema.fields.push_back({QStringLiteral("C") + l, 'C', 100, 0});
    }
    for (const char* text : {"Birth", "Death", "Marriage"}) {
        Row row;
        row.set("CORIGINAL", QString::fromLatin1(text));
        row.set("CWHERE", QStringLiteral("tag type"));
        // Every language column gets the English text, so a lookup in any language finds a
        // non-empty value.
        for (const QString& l : languages)
            row.values.insert(QStringLiteral("C") + l, QString::fromLatin1(text));
        strings.rows.push_back(row);
    }
    writeTable(engine, install + QStringLiteral("/strings.dbf"), strings);

    using namespace Registry;
    // This writes to the current user's hive through the Registry layer. build() refuses to get
    // this far unless ARBOU_REGISTRY_DIR is set.
    const QString key = QStringLiteral("Software\\Quarrow Software\\Arbo ") + d.install;
    HKEY handle = 0;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, key, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &handle,
                       &disposition) != ERROR_SUCCESS)
        fail(QStringLiteral("cannot create the registry key ") + key);
    const QByteArray data = TextData(QDir::toNativeSeparators(install));
    const LONG rc = RegSetValueEx(handle, QStringLiteral("InstallPath"), REG_SZ,
                                  reinterpret_cast<const quint8*>(data.constData()), DWORD(data.size()));
    // The handle is closed before the result is examined, so the failure path does not leave it
    // open.
    RegCloseKey(handle);
    if (rc != ERROR_SUCCESS)
        fail(QStringLiteral("cannot write InstallPath under ") + key);
}

QString trimmedKey(const QString& s)
{
    return s.trimmed().toUpper();
}

// Leaves a field out of its table, with the tags whose keys name it.
void omitField(TableData* table, const OmittedField& o)
{
    if (!table)
        failAt(o.line, QStringLiteral("omit: no table [%1] in this project").arg(o.suffix));
    auto& fields = table->schema.fields;
    // The described name is compared as it stands with the upper-cased schema name, so it must
    // arrive in upper case.
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const SchemaField& f) { return f.name.toUpper() == o.field; });
    if (it == fields.end())
        failAt(o.line, QStringLiteral("omit: table [%1] has no field %2").arg(o.suffix, o.field));
    fields.erase(it);
    // A tag whose expression names a missing field could not be built by i4create, so it goes as
    // well. The word boundaries limit this to whole names: leaving out ID keeps a tag on REF_ID,
    // because the underscore counts as a word character.
    const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(o.field)),
                                   QRegularExpression::CaseInsensitiveOption);
    auto& tags = table->schema.tags;
    tags.erase(std::remove_if(tags.begin(), tags.end(),
                              [&](const SchemaTag& t) {
                                  return named.match(t.expression).hasMatch() ||
                                         named.match(t.filter).hasMatch();
                              }),
               tags.end());
}

// The standard tag types once per data set in `sets` (-1: a table without
// data sets), numbered on through the sets: the first set has the numbers
// of ProjectBuilder::StandardTagType.
void addStandardTagTypes(TableData& t, const ProjectDescription& d, const QList<int>& sets)
{
    const bool v5 = d.versionMajor() >= 5;
    // Offset between two data sets. The table has 17 entries, so a tag type of the second set has
    // its standard number plus 17, that of the third plus 34.
    const long perSet = long(std::size(kStandardTags));
    for (int k = 0; k < sets.size(); ++k)
        for (const StandardTag& tag : kStandardTags) {
            Row row;
            row.set("ETYPENUM", long(tag.number) + k * perSet);
            row.set("ADMIN", long(tag.group));
            // The older structure gets names cut to 10 characters, so "Father-Biological" is
            // stored as "Father-Bio". build() looks tag types up by this stored name.
            row.set("ETYPENAME", QString::fromLatin1(tag.name).left(v5 ? 20 : 10));
            row.set("GEDCOM_TAG", QString::fromLatin1(tag.gedcom));
            row.set("ABBREV", QString::fromLatin1(tag.abbrev));
            row.set("PASTTENSE", QString::fromLatin1(tag.pastTense));
            // The same memo text goes to TSENTENCE or SENTENCE, depending on which field the
            // structure has.
            row.set(d.laterTagTypeFields() ? "TSENTENCE" : "SENTENCE", standardSentence(tag));
            if (d.laterTagTypeFields()) {
                row.set("PRINROLE", QStringLiteral("T"));
                row.set("WITROLE", QStringLiteral("T"));
            }
            if (v5) {
                row.set("DSID", long(sets[k]));
                if (tag.number == ProjectBuilder::Birth)
                    row.set("PROPERTIES", QStringLiteral("l_FRENCH=Naissance\r\np_FRENCH=n\u00e9\r\n"));
            }
            row.set("WITDISP", QStringLiteral("T"));
            t.rows.push_back(row);
        }
}

} // namespace

namespace ProjectBuilder
{

QString installFolder(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Arbo Install"));
}

QString projectFile(const ProjectDescription& description, const QString& folder)
{
    return QDir(folder).filePath(description.prefix + QStringLiteral("_.pjc"));
}

void build(const ProjectDescription& d, const QString& folder)
{
    const int major = d.versionMajor();
    const bool v5 = major >= 5;
    // The prefix begins the name of each project file, so a separator in it would move those files
    // to another folder.
    if (d.prefix.isEmpty() || d.prefix.contains(QLatin1Char('/')) || d.prefix.contains(QLatin1Char('\\')))
        fail(QStringLiteral("bad project prefix: ") + d.prefix);
    // Tested before anything is created, so a refused build leaves neither files nor registry
    // entries.
    if (!d.install.isEmpty() && qEnvironmentVariableIsEmpty("ARBOU_REGISTRY_DIR"))
        fail(QStringLiteral("a fake installation needs ARBOU_REGISTRY_DIR: the builder never writes the "
                            "user's own registry"));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create ") + folder);
    const QString projectFolder = QDir(folder).absolutePath();

    // The tables, by lower-cased suffix, in the order they are written.
    std::vector<TableData> tables;
    for (SchemaTable& schema : ProjectSchema::Tables(major, d.laterTagTypeFields()))
        tables.push_back({std::move(schema), {}});
    if (d.dna)
        tables.push_back({ProjectSchema::DnaTable(), {}});
    // Returns null for a suffix this structure does not have, as for the part tables in the older
    // one. Lookups that are dereferenced directly are for tables the code at that point takes for
    // granted.
    auto find = [&](const QString& suffix) -> TableData* {
        for (TableData& t : tables)
            if (t.schema.suffix.compare(suffix, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    };
    TableData& person = *find(QStringLiteral("$"));
    // Custom flags become real columns of the person table before any record is checked, so the
    // description may set them like other fields. A name that is already in use is refused.
    for (const auto& [name, width] : d.flags) {
        if (person.schema.field(name))
            fail(QStringLiteral("the person table has a field %1 already").arg(name));
        person.schema.fields.push_back({name, 'C', width, 0});
    }
    // Runs after the flags have been added, so a flag column can be left out too, and before the
    // rows are made, so that checks and numbering see the final fields.
    for (const OmittedField& o : d.omitted)
        omitField(find(o.suffix), o);

    // The data sets of the project; an older structure has none.
    QList<int> dataSetIds;
    if (v5) {
        // Data set 1 always exists, described or not. Describing sets 2 and 5 gives 1, 2, 5.
        dataSetIds << 1;
        for (auto it = d.dataSets.cbegin(); it != d.dataSets.cend(); ++it)
            if (!dataSetIds.contains(it.key()))
                dataSetIds << it.key();
        std::sort(dataSetIds.begin(), dataSetIds.end());
    }

    // What a real project always has.
    TableData& dataSets = *find(QStringLiteral("d"));
    if (d.standard) {
        QMap<int, QString> all = d.dataSets;
        if (!all.contains(1))
            all.insert(1, QStringLiteral("Main"));
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            Row row;
            row.set("DSID", long(it.key()));
            row.set("DSNAME", it.value());
            dataSets.rows.push_back(row);
        }
        // Tag types go to the sets named by tagTypeSets or, if that is empty, to all data sets.
        // The single -1 makes the loop run once for the older structure, where the value itself is
        // not stored.
        addStandardTagTypes(*find(QStringLiteral("t")), d,
                            v5 ? (d.tagTypeSets.isEmpty() ? dataSetIds : d.tagTypeSets) : QList<int>{-1});
        if (v5)
            addStandardStyles(*find(QStringLiteral("st")), *find(QStringLiteral("npt")),
                              *find(QStringLiteral("ppt")));
    } else {
        for (auto it = d.dataSets.cbegin(); it != d.dataSets.cend(); ++it) {
            Row row;
            row.set("DSID", long(it.key()));
            row.set("DSNAME", it.value());
            dataSets.rows.push_back(row);
        }
    }
    // A custom flag is listed from structure 5 on only with its row in the
    // custom flag table; each data set gets one unless the description gives
    // the flag's rows itself.
    if (v5) {
        TableData& flags = *find(QStringLiteral("c"));
        QStringList described;
        for (const DescribedRecord& r : d.records.value(QStringLiteral("c")))
            described << r.values.value(QStringLiteral("FLAGFIELD")).trimmed().toUpper();
        // Gives one row for each flag and data set: two flags in three sets make six rows. A flag
        // that the description lists in any set is left entirely to the description.
        for (const auto& [name, width] : d.flags) {
            if (described.contains(name.toUpper()))
                continue;
            for (int set : dataSetIds) {
                Row row;
                row.set("FLAGFIELD", name.toUpper());
                row.set("FLAGLABEL", name);
                row.set("FLAGVALUE", QStringLiteral("?YN"));
                row.set("DSID", long(set));
                flags.rows.push_back(row);
            }
        }
    }
    // Rows the builder added carry their own data set.
    std::map<const TableData*, size_t> standardCount;
    for (const TableData& t : tables)
        standardCount[&t] = t.rows.size();

    // The described records, checked against the schema.
    const QStringList nameParts = ProjectSchema::NamePartNames();
    const QStringList placeParts = ProjectSchema::PlacePartNames();
    for (auto it = d.records.cbegin(); it != d.records.cend(); ++it) {
        TableData* table = find(it.key());
        if (!table) {
            const int line = it.value().empty() ? 0 : it.value().front().line;
            failAt(line, QStringLiteral("no table [%1] in this project").arg(it.key()));
        }
        const QString suffix = table->schema.suffix.toLower();
        for (const DescribedRecord& record : it.value()) {
            Row row;
            for (auto v = record.values.cbegin(); v != record.values.cend(); ++v) {
                // Part names are not fields of the table. They are let through for names and
                // places only, and expandNames and expandPlaces take them out again. Any other
                // unknown name stops the build with its line instead of being lost in writeTable.
                const bool part =
                    (suffix == QLatin1String("n") && nameParts.contains(v.key(), Qt::CaseInsensitive)) ||
                    (suffix == QLatin1String("p") && placeParts.contains(v.key(), Qt::CaseInsensitive));
                if (!part && !table->schema.field(v.key()))
                    failAt(record.line, QStringLiteral("table [%1] has no field %2").arg(it.key(), v.key()));
                row.values.insert(v.key(), withProjectFolder(v.value(), projectFolder));
            }
            row.deleted = record.deleted;
            row.line = record.line;
            table->rows.push_back(row);
        }
    }

    // Defaults: the current data set, record numbers, reference IDs, place 1
    // (the place of an event that has none).
    for (TableData& t : tables) {
        // The two text dictionaries are left out because their entries are looked up without
        // regard to data set. In table d the DSID is the row's own number, so the current set must
        // not be filled in there.
        const bool dictionary =
            t.schema.suffix == QLatin1String("nd") || t.schema.suffix == QLatin1String("pd");
        if (!dictionary && t.hasField("DSID") && t.schema.suffix != QLatin1String("d"))
            for (size_t i = standardCount[&t]; i < t.rows.size(); ++i)
                if (!t.rows[i].has("DSID"))
                    t.rows[i].set("DSID", long(d.current));
    }
    TableData& events = *find(QStringLiteral("g"));
    if (events.hasField("PLACENUM"))
        for (Row& row : events.rows)
            if (!row.has("PLACENUM"))
                row.set("PLACENUM", 1L);
    // The DSID defaults above must be in place before this point, as reference IDs are counted per
    // data set. Record numbers in turn must be set before the parts are expanded, since the part
    // rows copy RECNO.
    numberRows(person, "PER_NO");
    numberReferences(person, "REF_ID");
    for (const char* s : {"n", "g", "f", "s", "p", "r"})
        numberRows(*find(QString::fromLatin1(s)), "RECNO");
    numberReferences(events, "REF_ID");
    numberReferences(*find(QStringLiteral("r")), "REF_ID");
    numberRows(*find(QStringLiteral("m")), "MAJNUM");
    numberReferences(*find(QStringLiteral("m")), "REF_ID");
    numberRows(*find(QStringLiteral("t")), "ETYPENUM");
    numberRows(*find(QStringLiteral("i")), "IDEXHIBIT");
    if (TableData* dna = find(QStringLiteral("DNA")))
        numberRows(*dna, "ID_DNA");

    // Tag types named instead of numbered: the one of the row's data set,
    // else one shared by every data set.
    const TableData& tagTypes = *find(QStringLiteral("t"));
    const bool tagTypeSetsKnown = tagTypes.hasField("DSID");
    // Replaces a name in the given field by the tag type's number; missing, empty and numeric
    // values stay as they are. It runs after the numbering of table t, so a described tag type
    // without a number can be referred to by name as well.
    auto resolveTagType = [&](TableData& table, const char* field) {
        const bool rowSets = table.hasField("DSID");
        for (Row& row : table.rows) {
            if (!row.has(field))
                continue;
            const QString text = row.value(field).trimmed();
            bool numeric = false;
            text.toLong(&numeric);
            if (numeric || text.isEmpty())
                continue;
            const long set = rowSets ? numberOf(row, "DSID") : 0;
            long number = -1;
            // The first pass looks in the row's own data set, the second in set 0. If sets 1 and 2
            // both have the standard tag types, "Birth" in a row of set 2 gives the standard
            // number plus 17. Tag types without data sets are matched by name alone.
            for (int pass = 0; pass < 2 && number < 0; ++pass)
                for (const Row& type : tagTypes.rows) {
                    if (tagTypeSetsKnown && numberOf(type, "DSID") != (pass == 0 ? set : 0))
                        continue;
                    if (trimmedKey(type.value("ETYPENAME")) == text.toUpper()) {
                        number = numberOf(type, "ETYPENUM");
                        break;
                    }
                }
            // A name without a match stops the build, as a text would not fit the numeric field
            // later.
            if (number < 0)
                failAt(row.line, QStringLiteral("no tag type named %1").arg(text));
            row.set(field, number);
        }
    };
    resolveTagType(events, "ETYPE");
    resolveTagType(*find(QStringLiteral("n")), "ALTYPE");
    resolveTagType(*find(QStringLiteral("f")), "PTYPE");

    // Name and place parts.
    expandNames(*find(QStringLiteral("n")), find(QStringLiteral("npv")), find(QStringLiteral("nd")),
                find(QStringLiteral("st")), find(QStringLiteral("npt")), v5);
    expandPlaces(*find(QStringLiteral("p")), find(QStringLiteral("ppv")), find(QStringLiteral("pd")),
                 find(QStringLiteral("st")), find(QStringLiteral("ppt")), v5);

    // The files.
    Engine engine;
    const QDir dir(folder);
    for (const TableData& t : tables)
        writeTable(engine, dir.filePath(d.prefix + t.schema.suffix + QStringLiteral(".dbf")), t);

    // A copy, because the description is const and the folder has to be filled in. Only values are
    // changed, not section, key or variable names.
    ProjectDescription settings = d;
    for (auto& [key, value] : settings.pjcValues)
        value = withProjectFolder(value, projectFolder);
    for (auto& [key, value] : settings.memValues)
        value = withProjectFolder(value, projectFolder);
    writeProjectFile(settings, projectFile(d, folder));
    // The version file and the memory-variable file belong to the older structure; from structure
    // 5 on neither is written.
    if (!v5) {
        writeTextFile(dir.filePath(d.prefix + QStringLiteral("_.arbo")),
                      {QStringLiteral("Arbo Version ") + d.version});
        writeMemFile(settings, dir.filePath(d.prefix + QStringLiteral("_.mem")));
    }
    if (!d.install.isEmpty())
        writeInstallation(engine, d, folder);
    // Taken by value, since the text is changed before it is written.
    for (DescribedFile file : d.files) {
        // Exhibit files have to stay below the project folder. The test looks for two dots
        // anywhere in the path, so a plain name such as "a..b.jpg" is refused as well.
        if (QDir::isAbsolutePath(file.path) || file.path.contains(QStringLiteral("..")))
            failAt(file.line, QStringLiteral("an exhibit file must lie beside the project: ") + file.path);
        file.text = withProjectFolder(file.text, projectFolder);
        writeExhibitFile(file, dir.filePath(file.path));
    }
}

} // namespace ProjectBuilder
