/*
 * Generates a large random genealogy project for tests, in structure version 4 or 8. The fixture
 * builder first makes a complete small project; the bulk tables are then deleted and written
 * again, row by row, through TableWriter. Work runs in dependency order: number ranges per data
 * set, places, sources and repositories, then one pass over the people that writes their rows in
 * the linked tables together. Later rows refer to earlier ones by number, so ranges and counters
 * must be settled before use. A single random stream feeds every choice, and the two dictionaries
 * gather shared texts that are written once their users are done.
 */
#include "tests/support/ProjectGenerator.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tests/support/ProjectSchema.h"
#include "tests/support/TableWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <memory>
#include <random>
#include <vector>

namespace
{

const char* const kSurnames[] = {
    "Abbott",  "Baker",   "Brandt",   "Carter",  "Dawson",  "Eberly", "Fischer", "Garrett", "Hartley",
    "Ingram",  "Jansen",  "Keller",   "Lambert", "Moser",   "Novak",  "Olsen",   "Price",   "Quinn",
    "Reiter",  "Schultz", "Tanner",   "Ullman",  "Vogel",   "Walker", "Yoder",   "Zimmer",  "Adler",
    "Becker",  "Collins", "Dietrich", "Engel",   "Foster",  "Graham", "Hoffman", "Irwin",   "Jordan",
    "Kessler", "Lehman",  "Miller",   "Nagel",   "O'Brien", "Parker", "Roth",    "Sauer",   "Thompson",
    "Vance",   "Weber",   "Young",    "Ziegler", "Ames"};
const char* const kMaleGiven[] = {"John",   "William", "James",  "George", "Charles",  "Thomas", "Henry",
                                  "Joseph", "Samuel",  "David",  "Jacob",  "Daniel",   "Peter",  "Walter",
                                  "Edward", "Frank",   "Robert", "Isaac",  "Heinrich", "Carl"};
const char* const kFemaleGiven[] = {
    "Mary",  "Anna",   "Elizabeth", "Sarah",  "Margaret", "Catherine", "Clara", "Emma",  "Martha", "Ellen",
    "Susan", "Rachel", "Lydia",     "Hannah", "Alice",    "Barbara",   "Liese", "Grace", "Ruth",   "Esther"};
const char* const kCities[] = {"Zanesville", "Lancaster", "Columbus", "Dayton",  "Reading",    "York",
                               "Canton",     "Marietta",  "Athens",   "Newark",  "Bremen",     "Hamburg",
                               "Toledo",     "Akron",     "Erie",     "Chester", "Harrisburg", "Wooster"};
const char* const kCounties[] = {"Muskingum", "Lancaster",  "Franklin", "Montgomery", "Berks", "York",
                                 "Stark",     "Washington", "Athens",   "Licking",    "Wayne", "Perry"};
const char* const kStates[] = {"Ohio", "Pennsylvania", "Indiana", "Virginia", "Maryland", "New York"};
const char* const kCountries[] = {"USA", "Germany", "England", "Ireland"};

// N is deduced from the array, so lists can grow or shrink without a count to maintain. The
// distribution includes both ends, hence N - 1: the six states give indexes 0 to 5. Each call
// takes from the shared random stream. The returned pointer refers to a string literal and stays
// valid for the whole run.
template <class T, size_t N> const char* pick(std::mt19937& random, T (&list)[N])
{
    return list[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

QByteArray bytes(const char* text)
{
    return QByteArray(text);
}

// The stored regular date of a year, month and day (0 for unknown parts).
QByteArray storedDate(int year, int month, int day)
{
    char text[32];
    // For 1850, 3, 7 this gives "118500307030000000000": the leading 1, the year, month and day,
    // then a fixed tail. A four-digit year makes 21 characters, which leaves room in the buffer.
    // With month and day 0 the text becomes "118500000030000000000".
    std::snprintf(text, sizeof text, "1%04d%02d%02d030000000000", year, month, day);
    return QByteArray(text);
}

// Values shared by every name or place: UIDs of the dictionary texts.
class Dictionary
{
  public:
    // Returns the number of a text, adding it on first sight. Comparison is by exact bytes, so
    // "Keller" and "KELLER" are two entries. Numbers start at 1 and are never reused, which leaves
    // 0 free to mean no text.
    long uid(const QByteArray& value)
    {
        auto it = m_uids.constFind(value);
        if (it != m_uids.cend())
            return it.value();
        // The text is stored before its number is taken, so the new size is the UID: the first
        // text gets 1 and sits at index 0. write() relies on this offset of one.
        m_values.push_back(value);
        return m_uids.insert(value, long(m_values.size())).value();
    }
    // Writes one record per text in UID order. A text added after this call would have a UID in
    // other tables but no record here, so call it once the last uid() call has been made.
    void write(CODE4* code, const QString& path, const SchemaTable& schema) const
    {
        TableWriter table(code, path, schema);
        const int uid = table.field("UID");
        const int value = table.field("VALUE");
        for (size_t i = 0; i < m_values.size(); ++i) {
            table.start();
            table.setLong(uid, long(i + 1));
            table.setMemo(value, m_values[i]);
            table.append();
        }
        table.finish();
    }

  private:
    QHash<QByteArray, long> m_uids;
    std::vector<QByteArray> m_values;
};

// Finds a table's structure by its suffix. The result is a reference into the vector, so the
// vector must outlive it and must not be resized while it is held. An unknown suffix throws
// instead of returning a null value.
const SchemaTable& schemaOf(const std::vector<SchemaTable>& tables, const char* suffix)
{
    for (const SchemaTable& t : tables)
        if (t.suffix == QLatin1String(suffix))
            return t;
    throw ArbouError(-1, QStringLiteral("[ProjectGenerator]"),
                     QStringLiteral("no table ") + QLatin1String(suffix));
}

// Owns the CODE4 for one run. It must be declared before the table writers that use it, so that
// reverse destruction order closes them first, also when an exception leaves the function. Pass
// the pointer on and don't copy the object, since each copy would undo the same CODE4.
struct Engine {
    CODE4* code;
    Engine() : code(code4initVB())
    {
        CdxEngine::install(*code);
        // With safety off, creating a table may replace a file that already exists.
        code4safety(code, 0);
        code4memSizeMemo(code, 64);
        // Index files are not opened automatically along with their tables.
        code4autoOpen(code, 0);
    }
    ~Engine() { code4initUndo(code); }
};

// A table's field number for the setters, -1 where this structure lacks it.
int optional(const TableWriter& table, const SchemaTable& schema, const char* name)
{
    // The schema is asked first, so the writer is only asked for fields that the structure has.
    // Callers test the result for >= 0 before they set a value, which lets one code path serve
    // both versions.
    return schema.field(QString::fromLatin1(name)) ? table.field(name) : -1;
}

// The parts of one data set: people, places, sources and repositories are
// numbered on from the data set before, reference IDs from 1.
struct DataSet {
    long id = 0; // 0 in a project without data sets
    // All ranges include both ends, so a size is last - first + 1. The ranges of two data sets
    // never overlap, and a record picked within a range therefore belongs to that data set.
    long firstPerson = 0, lastPerson = 0;
    long firstPlace = 0, lastPlace = 0;
    long firstSource = 0, lastSource = 0;
    long firstRepository = 0, lastRepository = 0;
    int tagOffset = 0; // the data set's standard tag types are numbered this much higher
};

// The sizes go into the builder's description; the exhibit rows use the name alone.
struct ExhibitFile {
    const char* name;
    int width, height;
};

// The image files beside a generated project, five formats in several sizes.
const ExhibitFile kExhibitFiles[] = {
    {"photo01.jpg", 64, 48}, {"photo02.png", 48, 64},   {"photo03.gif", 40, 30},   {"photo04.bmp", 32, 32},
    {"photo05.tif", 80, 60}, {"photo06.jpg", 120, 90},  {"photo07.png", 16, 12},   {"photo08.gif", 64, 64},
    {"photo09.bmp", 50, 40}, {"photo10.tif", 30, 20},   {"photo11.jpeg", 100, 75}, {"photo12.png", 200, 150}};

// Custom sentences: an English and a French block. The French text is
// Windows-1252.
const char* const kCustomSentences[] = {
    "[L=ENGLISH][P] <was|is> present at the [T] [D] [L][L=FRENCH][P] <\xE9tait|est> pr\xE9sent [D] [L]",
    "[L=ENGLISH][P] <was|is> named in the record [D][L=FRENCH][P] <\xE9tait|est> nomm\xE9 [D]",
    "[L=ENGLISH][P] <was|is> recorded [L] [D][L=FRENCH][P] <fut|est> enregistr\xE9 [L] [D]"};
// The position gives the stored type, counted from one: "Y-DNA 37" is type 1 and "Autosomal" type
// 4. The draw in the people loop has the bounds 0 and 3 written out, so a new entry needs a change
// there too.
const char* const kDnaTests[] = {"Y-DNA 37", "Y-DNA 111", "mtDNA Full Sequence", "Autosomal"};

} // namespace

namespace ProjectGenerator
{

// Shorthand for the common case; the structure version keeps the default that Options gives it.
Counts generate(const QString& folder, long people, quint32 seed, const QString& prefix)
{
    Options options;
    options.people = people;
    options.seed = seed;
    options.prefix = prefix;
    return generate(folder, options);
}

Counts generate(const QString& folder, const Options& options)
{
    using namespace ProjectBuilder;
    // Both checks come before the builder runs, so a rejected request leaves the folder untouched.
    if (options.version != 4 && options.version != 8)
        throw ArbouError(-1, QStringLiteral("[ProjectGenerator]"),
                         QStringLiteral("structure version %1: only 4 and 8 are made").arg(options.version));
    if (options.people < 1)
        throw ArbouError(-1, QStringLiteral("[ProjectGenerator]"), QStringLiteral("no people to make"));
    // True for version 8 here. It decides whether the part-value tables, dictionaries, DNA table
    // and second data set are made.
    const bool v5 = options.version >= 5;
    const long people = options.people;
    const QString& prefix = options.prefix;

    // The small tables and their standard contents (tag types, styles, part
    // types, data sets, custom flag rows, the exhibit files) come from the
    // fixture builder.
    QString description = QStringLiteral("prefix: %1\nversion: %2\n"
                                         "pjc: Advanced.ImageDirectory = {project}/Exhibits\n"
                                         "flag: Proved\nflag: Research:2\n")
                              .arg(prefix, v5 ? QStringLiteral("8.0") : QStringLiteral("4.0d"));
    // Both data sets are described even when there are too few people to fill the second one;
    // counts.dataSets tells how many are filled.
    if (v5)
        description += QStringLiteral("dataset: 1 = Generated\ndataset: 2 = Second\ndna: yes\n");
    // The first entry gives the line "file: Exhibits/photo01.jpg | 64x48".
    for (const ExhibitFile& f : kExhibitFiles)
        description += QStringLiteral("file: Exhibits/%1 | %2x%3\n")
                           .arg(QLatin1String(f.name))
                           .arg(f.width)
                           .arg(f.height);
    // This must run before the first path() call. The bulk tables it makes are replaced below,
    // while the small tables stay as the builder wrote them.
    ProjectBuilder::build(ProjectDescription::parse(description), folder);

    // Every schema reference below points into this vector, so it lives until the end of the
    // function and is not changed.
    std::vector<SchemaTable> tables = ProjectSchema::Tables(options.version, true);
    const QDir dir(folder);
    // Exhibit rows hold absolute file names as bytes in the system's local 8-bit encoding.
    const QByteArray exhibitFolder = QDir(dir.absoluteFilePath(QStringLiteral("Exhibits"))).path().toLocal8Bit();
    // Gives the file name of a table and deletes the builder's table, memo and index files of that
    // name. Because of this side effect, call it once per table, just before its writer is
    // created: a second call would delete the new data. A file that doesn't exist is no error.
    auto path = [&](const char* suffix) {
        const QString base = dir.filePath(prefix + QLatin1String(suffix));
        for (const char* ext : {".dbf", ".fpt", ".cdx"})
            QFile::remove(base + QLatin1String(ext));
        return base + QStringLiteral(".dbf");
    };
    Engine engine;
    // The order of draws determines the data: a call added, removed or moved changes what is
    // generated after it. Distribution algorithms and the evaluation order of function arguments
    // can differ between compilers and libraries, so a seed repeats its project reliably only
    // within the same build.
    std::mt19937 random(options.seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    // Both ends are included, and low must not exceed high.
    auto between = [&](long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); };
    Counts counts;

    // The data sets: the last tenth of the people in the second.
    std::vector<DataSet> sets;
    {
        // With 105 people in version 8 the second data set gets 10: people 1 to 95 are in the
        // first and 96 to 105 in the second. Below ten people, or in version 4, there is one data
        // set only.
        const long second = v5 && people >= 10 ? people / 10 : 0;
        DataSet first;
        first.id = v5 ? 1 : 0;
        first.firstPerson = 1;
        first.lastPerson = people - second;
        sets.push_back(first);
        if (second) {
            DataSet next;
            next.id = 2;
            next.firstPerson = first.lastPerson + 1;
            next.lastPerson = people;
            next.tagOffset = 17;
            sets.push_back(next);
        }
        counts.dataSets = long(sets.size());
        counts.secondDataSetPeople = second;
    }
    // Place 1 is the place of an event that has none, in every data set.
    long places = 1, sources = 0, repositories = 0;
    for (DataSet& set : sets) {
        // For 1000 people in version 8 the first data set has 900 people, 90 places (2 to 91), 5
        // sources and 1 repository. The second has 100 people, places 92 to 101, sources 6 to 10
        // and repository 2. The minimums keep every range non-empty, as the random picks and the
        // modulo for repositories need.
        const long size = set.lastPerson - set.firstPerson + 1;
        set.firstPlace = places + 1;
        places += std::max(10L, size / 10);
        set.lastPlace = places;
        set.firstSource = sources + 1;
        sources += std::max(5L, size / 200);
        set.lastSource = sources;
        set.firstRepository = repositories + 1;
        repositories += std::max(1L, (set.lastSource - set.firstSource + 1) / 10);
        set.lastRepository = repositories;
    }
    // This total includes the empty place 1.
    counts.places = places;
    counts.sources = sources;

    // Places: parts in the part-value table and its dictionary, or packed
    // into P.Place.
    Dictionary placeTexts;
    {
        const SchemaTable& pSchema = schemaOf(tables, "p");
        TableWriter p(engine.code, path("p"), pSchema);
        std::unique_ptr<TableWriter> ppv;
        if (v5)
            ppv = std::make_unique<TableWriter>(engine.code, path("ppv"), schemaOf(tables, "ppv"));
        const int pRecNo = p.field("RECNO"), pStyle = optional(p, pSchema, "STYLEID"),
                  pSet = optional(p, pSchema, "DSID"), pPacked = optional(p, pSchema, "PLACE");
        const int vRecNo = ppv ? ppv->field("RECNO") : -1, vId = ppv ? ppv->field("ID") : -1,
                  vUid = ppv ? ppv->field("UID") : -1, vType = ppv ? ppv->field("TYPE") : -1,
                  vSet = ppv ? ppv->field("DSID") : -1;
        // Writes one place and, where the structure has a part-value table, its four part rows.
        // Without parts just the bare place record is written. The parts are drawn independently,
        // so a city need not lie in its county, and two places may have the same text.
        auto place = [&](long r, long set, bool withParts) {
            p.start();
            p.setLong(pRecNo, r);
            if (pStyle >= 0)
                p.setLong(pStyle, kPlaceStyle);
            if (pSet >= 0)
                p.setLong(pSet, set);
            if (!withParts) {
                p.append();
                return;
            }
            // City, county, state, country: place parts 2 to 5.
            const char* parts[] = {pick(random, kCities), pick(random, kCounties), pick(random, kStates),
                                   chance(0.85) ? "USA" : pick(random, kCountries)};
            // A typical value is "$!&$!&Dayton$!&Berks$!&Ohio$!&USA$!&$!&$!&$!&$!&". Two empty
            // parts come before the city and four more follow the country, making ten separators
            // in total; the number must stay fixed because a part is known by its position alone.
            if (pPacked >= 0) {
                QByteArray packed = "$!&$!&";
                for (const char* part : parts)
                    packed += QByteArray(part) + "$!&";
                packed += "$!&$!&$!&$!&";
                p.setMemo(pPacked, packed);
            }
            p.append();
            for (int k = 0; ppv && k < 4; ++k) {
                ppv->start();
                ppv->setLong(vRecNo, r);
                // IDs count the same positions from one instead of zero, so k from 0 to 3 gives 3
                // for the city up to 6 for the country.
                ppv->setLong(vId, k + 3);
                ppv->setLong(vUid, placeTexts.uid(bytes(parts[k])));
                ppv->setLong(vType, k + 3);
                ppv->setLong(vSet, set);
                ppv->append();
            }
        };
        // The shared empty place carries the ID of the first data set, though events of the second
        // refer to it as well.
        place(1, sets.front().id, false);
        for (const DataSet& set : sets)
            for (long r = set.firstPlace; r <= set.lastPlace; ++r)
                place(r, set.id, true);
        p.finish();
        if (ppv)
            ppv->finish();
    }
    // Only now does the dictionary hold the texts of every place.
    if (v5)
        placeTexts.write(engine.code, path("pd"), schemaOf(tables, "pd"));

    // Sources, each in one repository of its data set.
    {
        const SchemaTable &mSchema = schemaOf(tables, "m"), &wSchema = schemaOf(tables, "w"),
                          &rSchema = schemaOf(tables, "r");
        TableWriter m(engine.code, path("m"), mSchema);
        TableWriter w(engine.code, path("w"), wSchema);
        TableWriter r(engine.code, path("r"), rSchema);
        const int active = m.field("MACTIVE"), majNum = m.field("MAJNUM"), refId = optional(m, mSchema, "REF_ID"),
                  mSet = optional(m, mSchema, "DSID"), abbrev = m.field("ABBREV"), title = m.field("TITLE"),
                  type = m.field("TYPE");
        const int wSource = w.field("MNUMBER"), wRepo = w.field("RNUMBER"), wPrimary = w.field("PRIMARY"),
                  wSet = optional(w, wSchema, "DSID");
        const int rAbbrev = r.field("ABBREV"), rName = r.field("NAME"), rRecNo = r.field("RECNO"),
                  rSet = optional(r, rSchema, "DSID"), rRef = optional(r, rSchema, "REF_ID");
        for (const DataSet& set : sets) {
            const long repositoriesHere = set.lastRepository - set.firstRepository + 1;
            for (long s = set.firstSource; s <= set.lastSource; ++s) {
                // Drawn once so that the abbreviation and the title name the same county. The
                // source number, which runs on across data sets, keeps abbreviations distinct when
                // a county comes up again.
                const QByteArray place = bytes(pick(random, kCounties));
                m.start();
                m.setLogical(active, true);
                m.setLong(majNum, s);
                if (refId >= 0)
                    m.setLong(refId, s - set.firstSource + 1);
                if (mSet >= 0)
                    m.setLong(mSet, set.id);
                m.setText(abbrev, place + " Co. Records " + QByteArray::number(qlonglong(s)));
                m.setMemo(title, place + " County Register of Births, Marriages and Deaths, vol. " +
                                     QByteArray::number(qlonglong(s)));
                m.setLong(type, between(1, 2));
                m.append();
                w.start();
                w.setLong(wSource, s);
                // Sources are dealt out to the repositories in turn. With sources 1 to 20 and
                // repositories 1 and 2, odd sources go to 1 and even ones to 2. A repository is
                // thus referred to before its own row is written below.
                w.setLong(wRepo, set.firstRepository + (s - set.firstSource) % repositoriesHere);
                w.setLogical(wPrimary, true);
                if (wSet >= 0)
                    w.setLong(wSet, set.id);
                w.append();
            }
            for (long k = set.firstRepository; k <= set.lastRepository; ++k) {
                r.start();
                r.setText(rAbbrev, "Courthouse " + QByteArray::number(qlonglong(k)));
                r.setMemo(rName, QByteArray(pick(random, kCounties)) + " County Courthouse");
                r.setLong(rRecNo, k);
                if (rSet >= 0)
                    r.setLong(rSet, set.id);
                if (rRef >= 0)
                    r.setLong(rRef, k - set.firstRepository + 1);
                r.append();
            }
        }
        m.finish();
        w.finish();
        r.finish();
    }

    // People with their names, events, participants, parents, citations,
    // exhibits and DNA tests, in one pass.
    Dictionary nameTexts;
    SchemaTable personSchema = schemaOf(tables, "$");
    // The builder made these two columns from the flag lines of the description. Since the person
    // table is written anew, they must be added here with the same names and widths, and before
    // the writer is created. personSchema is a copy, so the shared list stays as it was.
    personSchema.fields.push_back({QStringLiteral("Proved"), 'C', 1, 0});
    personSchema.fields.push_back({QStringLiteral("Research"), 'C', 2, 0});
    const SchemaTable &nSchema = schemaOf(tables, "n"), &gSchema = schemaOf(tables, "g"),
                      &eSchema = schemaOf(tables, "e"), &fSchema = schemaOf(tables, "f"),
                      &sSchema = schemaOf(tables, "s"), &iSchema = schemaOf(tables, "i");
    TableWriter person(engine.code, path("$"), personSchema);
    TableWriter name(engine.code, path("n"), nSchema);
    std::unique_ptr<TableWriter> partTable;
    if (v5)
        partTable = std::make_unique<TableWriter>(engine.code, path("npv"), schemaOf(tables, "npv"));
    TableWriter event(engine.code, path("g"), gSchema);
    TableWriter witness(engine.code, path("e"), eSchema);
    TableWriter family(engine.code, path("f"), fSchema);
    TableWriter citation(engine.code, path("s"), sSchema);
    TableWriter exhibit(engine.code, path("i"), iSchema);
    const SchemaTable dnaSchema = ProjectSchema::DnaTable();
    std::unique_ptr<TableWriter> dna;
    if (v5)
        dna = std::make_unique<TableWriter>(engine.code, path("DNA"), dnaSchema);

    const int perNo = person.field("PER_NO"), perRef = person.field("REF_ID"),
              perFather = person.field("FATHER"), perMother = person.field("MOTHER"),
              perSet = optional(person, personSchema, "DSID"), perBirth = person.field("PBIRTH"),
              perDeath = person.field("PDEATH"), perSex = person.field("SEX"),
              perLiving = person.field("LIVING"), perProved = person.field("PROVED"),
              perResearch = person.field("RESEARCH");
    // Version-dependent fields are looked up as optional. Where NAME is absent, addName sets the
    // dictionary fields without a further test, so such a structure must have all of them and the
    // part-value table.
    const int nPer = name.field("NPER"), nType = name.field("ALTYPE"), nPrimary = name.field("PRIMARY"),
              nRecNo = name.field("RECNO"), nSentence = name.field("SENTENCE"),
              nSet = optional(name, nSchema, "DSID"), nStyle = optional(name, nSchema, "STYLEID"),
              nSurId = optional(name, nSchema, "SURID"), nGivId = optional(name, nSchema, "GIVID"),
              nSrSort = optional(name, nSchema, "SRNAMESORT"), nGvSort = optional(name, nSchema, "GVNAMESORT"),
              nSrDisp = optional(name, nSchema, "SRNAMEDISP"), nPacked = optional(name, nSchema, "NAME");
    const int vRecNo = partTable ? partTable->field("RECNO") : -1,
              vSet = partTable ? partTable->field("DSID") : -1, vUid = partTable ? partTable->field("UID") : -1,
              vType = partTable ? partTable->field("TYPE") : -1, vId = partTable ? partTable->field("ID") : -1;
    const int gType = event.field("ETYPE"), gPer1 = event.field("PER1"), gPer2 = event.field("PER2"),
              gShow1 = event.field("PER1SHOW"), gShow2 = event.field("PER2SHOW"),
              gDate = event.field("EDATE"), gSort = event.field("SRTDATE"), gPlace = event.field("PLACENUM"),
              gRecNo = event.field("RECNO"), gSet = optional(event, gSchema, "DSID"),
              gRef = optional(event, gSchema, "REF_ID");
    const int ePer = witness.field("EPER"), eNum = witness.field("GNUM"), ePrimary = witness.field("PRIMARY"),
              eRole = witness.field("ROLE"), eSentence = witness.field("WSENTENCE"),
              eSet = optional(witness, eSchema, "DSID");
    const int fChild = family.field("CHILD"), fParent = family.field("PARENT"), fType = family.field("PTYPE"),
              fRecNo = family.field("RECNO"), fPrimary = family.field("PRIMARY"),
              fSet = optional(family, fSchema, "DSID");
    const int sType = citation.field("STYPE"), sRef = citation.field("REFREC"),
              sSource = citation.field("MAJSOURCE"), sDetail = citation.field("SUBSOURCE"),
              sSure = citation.field("SDSURE"), sRecNo = optional(citation, sSchema, "RECNO"),
              sSet = optional(citation, sSchema, "DSID"), sSeq = optional(citation, sSchema, "SEQUENCE");
    const int xName = exhibit.field("XNAME"), xFile = exhibit.field("IFILENAME"),
              xRlType = exhibit.field("RLTYPE"), xRlNum = exhibit.field("RLNUM"),
              xPrimary = exhibit.field("PRIMARY"), xSet = optional(exhibit, iSchema, "DSID"),
              xId = optional(exhibit, iSchema, "IDEXHIBIT"), xType = optional(exhibit, iSchema, "EXHTYPE"),
              xCaption = optional(exhibit, iSchema, "CAPTION");
    const int dSet = dna ? dna->field("DSID") : -1, dId = dna ? dna->field("ID_DNA") : -1,
              dPerson = dna ? dna->field("ID_PERSON") : -1, dName = dna ? dna->field("DNANAME") : -1,
              dKit = dna ? dna->field("KITNUMBER") : -1, dType = dna ? dna->field("TYPE") : -1,
              dComments = dna ? dna->field("COMMENTS") : -1;

    // The lambdas below capture this pointer by reference and so follow the data set that the
    // people loop is working on. It must be moved on before any of them is called for a new data
    // set.
    const DataSet* set = &sets.front();
    long eventRef = 0;
    auto setIf = [](TableWriter& table, int field, long value) {
        if (field >= 0)
            table.setLong(field, value);
    };
    // Counts the sentence as it draws it, so call it only when the result will be stored.
    auto customSentence = [&]() {
        ++counts.customSentences;
        return QByteArray(pick(random, kCustomSentences));
    };
    // Cites one source for a record, "E" for an event or "N" for a name. The number is raised
    // first, so citations count from 1.
    auto cite = [&](const char* kind, long record) {
        ++counts.citations;
        citation.start();
        citation.setText(sType, kind);
        citation.setLong(sRef, record);
        // One source of the data set is cited by about a tenth of them.
        citation.setLong(sSource, chance(0.1) ? set->firstSource : between(set->firstSource, set->lastSource));
        if (chance(0.6))
            citation.setMemo(sDetail, "p. " + QByteArray::number(qlonglong(between(1, 400))));
        citation.setText(sSure, QByteArray::number(qlonglong(between(0, 3))));
        setIf(citation, sRecNo, counts.citations);
        setIf(citation, sSet, set->id);
        // A fixed 1 is enough because cite() is called at most once for a given name or event.
        setIf(citation, sSeq, 1);
        citation.append();
    };
    // Attaches an image to a person ("_") or an event ("G"). Events thus have another letter here
    // than in citations.
    auto addExhibit = [&](const char* kind, long record, const QByteArray& title) {
        ++counts.exhibits;
        exhibit.start();
        exhibit.setText(xName, title);
        QByteArray file;
        // One exhibit in twenty names a file that is not created, to give tests a broken link. The
        // running exhibit number keeps these names distinct, as in "missing7.jpg". The others
        // share the few files of the list.
        if (chance(0.05)) {
            ++counts.missingExhibits;
            file = exhibitFolder + "/missing" + QByteArray::number(qlonglong(counts.exhibits)) + ".jpg";
        } else {
            file = exhibitFolder + "/" +
                   kExhibitFiles[between(0, long(std::size(kExhibitFiles)) - 1)].name;
        }
        exhibit.setMemo(xFile, file);
        exhibit.setText(xRlType, kind);
        exhibit.setLong(xRlNum, record);
        exhibit.setLogical(xPrimary, true);
        setIf(exhibit, xSet, set->id);
        setIf(exhibit, xId, counts.exhibits);
        setIf(exhibit, xType, 2);
        if (xCaption >= 0 && chance(0.5))
            exhibit.setMemo(xCaption, title);
        exhibit.append();
    };
    // Links a person to an event. Principals have the roles 00001 and 00002 and are marked
    // primary; a further participant has role 00003 and is not.
    auto participant = [&](long per, long number, bool primary, const char* role) {
        ++counts.participants;
        witness.start();
        witness.setLong(ePer, per);
        witness.setLong(eNum, number);
        witness.setLogical(ePrimary, primary);
        witness.setText(eRole, role);
        if (chance(0.03))
            witness.setMemo(eSentence, customSentence());
        setIf(witness, eSet, set->id);
        witness.append();
    };
    // An event of one or two principals; one in ten has no sort date, one in
    // twenty an irregular date.
    auto addEvent = [&](int type, long per1, long per2, int year) {
        const long number = ++counts.events;
        event.start();
        event.setLong(gType, type + set->tagOffset);
        event.setLong(gPer1, per1);
        event.setLong(gPer2, per2);
        event.setLogical(gShow1, true);
        event.setLogical(gShow2, per2 != 0);
        // Three in ten dates have the year alone. Days stop at 28, so that each drawn date exists
        // in every month.
        const bool exact = chance(0.7);
        const QByteArray date =
            storedDate(year, exact ? int(between(1, 12)) : 0, exact ? int(between(1, 28)) : 0);
        // An irregular date starts with 0 where a regular one starts with 1, and the rest is free
        // text. The sort date is set independently and stays regular, so such an event can still
        // be sorted.
        if (chance(0.05))
            event.setText(gDate, "0about " + QByteArray::number(year));
        else
            event.setText(gDate, date);
        if (!chance(0.1))
            event.setText(gSort, date);
        // One event in five gets the shared empty place.
        event.setLong(gPlace, chance(0.2) ? 1 : between(set->firstPlace, set->lastPlace));
        event.setLong(gRecNo, number);
        setIf(event, gSet, set->id);
        setIf(event, gRef, ++eventRef);
        event.append();
        participant(per1, number, true, "00001");
        if (per2)
            participant(per2, number, true, "00002");
        // counts.people is the person being generated, so the range covers people of this data set
        // whose records are already written. The draw can hit a principal, who then has a second
        // row for the event.
        if (chance(0.1))
            participant(between(set->firstPerson, std::max(set->firstPerson, counts.people)), number, false,
                        "00003");
        if (chance(0.5))
            cite("E", number);
        if (chance(0.01))
            addExhibit("G", number, "Record of event " + QByteArray::number(qlonglong(number)));
        return number;
    };
    // Writes one name and, in the newer structure, its part rows. The number is unique over all
    // people and links the name to its parts and citations.
    auto addName = [&](long per, int type, bool primary, const char* given, const char* surname) {
        const long number = ++counts.names;
        QByteArray g = given, s = surname;
        // This comes before the dictionary lookup, so capitals get entries of their own beside the
        // normal spelling.
        if (chance(0.01)) { // typed in capitals
            g = g.toUpper();
            s = s.toUpper();
        }
        name.start();
        name.setLong(nPer, per);
        name.setLong(nType, type + set->tagOffset);
        name.setLogical(nPrimary, primary);
        name.setLong(nRecNo, number);
        if (chance(0.02))
            name.setMemo(nSentence, customSentence());
        // Anna Keller becomes "Keller$!&$!&Anna$!&$!&", with title and suffix empty. This branch
        // ends the work for the packed structure, so it makes its own citation draw before it
        // returns.
        if (nPacked >= 0) {
            // Surname, title, given names and suffix.
            name.setText(nPacked, s + "$!&$!&" + g + "$!&$!&");
            name.append();
            if (chance(0.25))
                cite("N", number);
            return;
        }
        const long surId = nameTexts.uid(s), givId = nameTexts.uid(g);
        name.setLong(nSet, set->id);
        name.setLong(nStyle, kNameStyle);
        name.setLong(nSurId, surId);
        name.setLong(nGivId, givId);
        // Anna Keller gives "KELLER, ANNA" and "ANNA KELLER" as sort texts and "Keller, Anna" for
        // display. The sort texts are in capitals so that case doesn't affect the order.
        name.setText(nSrSort, (s + ", " + g).toUpper());
        name.setText(nGvSort, (g + " " + s).toUpper());
        name.setText(nSrDisp, s + ", " + g);
        name.append();
        // Given, surname and the two sort parts (name parts 3, 5, 8 and 9).
        const std::pair<int, long> parts[] = {{3, givId}, {5, surId}, {8, surId}, {9, givId}};
        // The sort parts point to the same dictionary entries as the given name and surname, so
        // four rows need at most two texts.
        for (const auto& [k, uid] : parts) {
            partTable->start();
            partTable->setLong(vRecNo, number);
            partTable->setLong(vSet, set->id);
            partTable->setLong(vUid, uid);
            partTable->setLong(vType, k);
            partTable->setLong(vId, k);
            partTable->append();
        }
        if (chance(0.25))
            cite("N", number);
    };

    // What later people need to know about earlier ones: children take their birth year and
    // surname from the father, and couples compare sex. The surname points to a literal of the
    // list and is not owned.
    struct Person {
        char sex;
        short birth;
        const char* surname;
    };
    // Indexed by person number. Slot 0 stays unused because 0 stands for no person.
    std::vector<Person> born(size_t(people) + 1);
    for (const DataSet& current : sets) {
        set = &current;
        eventRef = 0;
        // Couples and the waiting person are local to the data set, so no marriage or parentage
        // crosses from one to the other.
        std::vector<std::pair<long, long>> couples;
        long single = 0;
        for (long i = current.firstPerson; i <= current.lastPerson; ++i) {
            // Set before any event is made, since addEvent uses it as the upper limit for further
            // participants. After the last person it is the total.
            counts.people = i;
            const char sex = chance(0.5) ? 'M' : 'F';
            long father = 0, mother = 0;
            if (!couples.empty() && chance(0.7)) {
                // Parents come from the 400 newest couples: with 1000 couples, from indexes 600 to
                // 999. This window moves the generations forward instead of giving early couples
                // children without end. Couples hold people already generated, so a parent's
                // number is always lower than the child's.
                const size_t from = couples.size() > 400 ? couples.size() - 400 : 0;
                const auto& c =
                    couples[std::uniform_int_distribution<size_t>(from, couples.size() - 1)(random)];
                father = c.first;
                // One child in twenty with a known father has no recorded mother. The reverse
                // doesn't occur, so father alone tells whether there are parents.
                mother = chance(0.95) ? c.second : 0;
            }
            // The father's birth year plus 20 to 40; a father born in 1750 has children from 1770
            // to 1790. The mother's year is not looked at. People without parents start between
            // 1700 and 1800.
            const int birth = father ? born[size_t(father)].birth + int(between(20, 40)) : int(between(1700, 1800));
            const char* surname = father ? born[size_t(father)].surname : pick(random, kSurnames);
            born[size_t(i)] = {sex, short(birth), surname};
            // Anyone born before 1920 is dead, later people in three cases of ten. The year of
            // death is drawn for the living too, but then it is not stored.
            const bool dead = birth < 1920 || chance(0.3);
            const int death = birth + int(between(1, 90));

            person.start();
            person.setLong(perNo, i);
            person.setLong(perRef, i - current.firstPerson + 1);
            person.setLong(perFather, father);
            person.setLong(perMother, mother);
            setIf(person, perSet, current.id);
            person.setText(perBirth, storedDate(birth, 0, 0));
            if (dead)
                person.setText(perDeath, storedDate(death, 0, 0));
            person.setText(perSex, QByteArray(1, sex));
            person.setText(perLiving, dead ? "N" : "?");
            // Seven in ten people have this flag blank, so tests meet three states: Y, N and not
            // set.
            if (chance(0.3))
                person.setText(perProved, chance(0.7) ? "Y" : "N");
            if (chance(0.1))
                person.setText(perResearch, chance(0.5) ? "Y" : "N");
            person.append();

            // One row per known parent. A couple always consists of two different people, so
            // comparing with father is enough to choose the relationship type.
            for (long parent : {father, mother}) {
                if (!parent)
                    continue;
                family.start();
                family.setLong(fChild, i);
                family.setLong(fParent, parent);
                family.setLong(fType, (parent == father ? FatherBiological : MotherBiological) + current.tagOffset);
                family.setLong(fRecNo, ++counts.families);
                family.setLogical(fPrimary, true);
                setIf(family, fSet, current.id);
                family.append();
            }

            const char* given = sex == 'M' ? pick(random, kMaleGiven) : pick(random, kFemaleGiven);
            // The one primary name comes first, then one to three variants, each of which may keep
            // the given name or surname. A person therefore has two to four name records, and a
            // variant can equal the primary name.
            addName(i, NameStd, true, given, surname);
            for (long extra = between(1, 3); extra > 0; --extra)
                addName(i, NameVar, false,
                        chance(0.5) ? given : pick(random, sex == 'M' ? kMaleGiven : kFemaleGiven),
                        chance(0.7) ? surname : pick(random, kSurnames));

            addEvent(Birth, i, 0, birth);
            if (chance(0.5))
                addEvent(Baptism, i, 0, birth);
            if (dead) {
                addEvent(Death, i, 0, death);
                if (chance(0.7))
                    addEvent(Burial, i, 0, death);
            }
            // The years of these events count from the birth year alone and do not depend on the
            // year of death.
            for (long k = between(0, 3); k > 0; --k)
                addEvent(Census, i, 0, birth + int(between(1, 60)));
            for (long k = between(0, 2); k > 0; --k)
                addEvent(Residence, i, 0, birth + int(between(18, 60)));
            if (chance(0.6))
                addEvent(Occupation, i, 0, birth + int(between(18, 50)));
            if (chance(0.04))
                addExhibit("_", i, QByteArray("Portrait of ") + given + " " + surname);
            // Version 4 has no DNA table, and the test for it comes first so that no random number
            // is used up there.
            if (dna && chance(0.01)) {
                ++counts.dnaTests;
                dna->start();
                dna->setLong(dSet, current.id);
                dna->setLong(dId, counts.dnaTests);
                dna->setLong(dPerson, i);
                const long kind = between(0, 3);
                dna->setText(dName, kDnaTests[kind]);
                // The first kit is "K100001".
                dna->setText(dKit, "K" + QByteArray::number(qlonglong(100000 + counts.dnaTests)));
                dna->setLong(dType, kind + 1);
                if (chance(0.3))
                    dna->setMemo(dComments, "Tested " + QByteArray::number(qlonglong(between(2005, 2025))));
                dna->append();
            }

            // Couples form from neighbours of opposite sex; one in ten has no
            // marriage event.
            if (single && born[size_t(single)].sex != sex && chance(0.8)) {
                const long husband = sex == 'M' ? i : single, wife = sex == 'M' ? single : i;
                couples.emplace_back(husband, wife);
                if (chance(0.9))
                    addEvent(Marriage, husband, wife,
                             std::max<int>(born[size_t(husband)].birth, born[size_t(wife)].birth) +
                                 int(between(18, 30)));
                single = 0;
            } else {
                single = i;
            }
        }
    }
    // The tables stay open together during the pass because each person adds rows to several of
    // them, so they are finished only here.
    person.finish();
    name.finish();
    if (partTable)
        partTable->finish();
    event.finish();
    witness.finish();
    family.finish();
    citation.finish();
    exhibit.finish();
    if (dna)
        dna->finish();
    // Like the place texts, the name texts are complete only after the last addName call.
    if (v5)
        nameTexts.write(engine.code, path("nd"), schemaOf(tables, "nd"));
    return counts;
}

} // namespace ProjectGenerator
