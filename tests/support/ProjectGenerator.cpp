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
    std::snprintf(text, sizeof text, "1%04d%02d%02d030000000000", year, month, day);
    return QByteArray(text);
}

// Values shared by every name or place: UIDs of the dictionary texts.
class Dictionary
{
  public:
    long uid(const QByteArray& value)
    {
        auto it = m_uids.constFind(value);
        if (it != m_uids.cend())
            return it.value();
        m_values.push_back(value);
        return m_uids.insert(value, long(m_values.size())).value();
    }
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

const SchemaTable& schemaOf(const std::vector<SchemaTable>& tables, const char* suffix)
{
    for (const SchemaTable& t : tables)
        if (t.suffix == QLatin1String(suffix))
            return t;
    throw ArbouError(-1, QStringLiteral("[ProjectGenerator]"),
                     QStringLiteral("no table ") + QLatin1String(suffix));
}

struct Engine {
    CODE4* code;
    Engine() : code(code4initVB())
    {
        CdxEngine::install(*code);
        code4safety(code, 0);
        code4memSizeMemo(code, 64);
        code4autoOpen(code, 0);
    }
    ~Engine() { code4initUndo(code); }
};

} // namespace

namespace ProjectGenerator
{

Counts generate(const QString& folder, long people, quint32 seed, const QString& prefix)
{
    using namespace ProjectBuilder;
    // The small tables and their standard contents (tag types, styles, part
    // types, the data set) come from the fixture builder.
    ProjectBuilder::build(
        ProjectDescription::parse(QStringLiteral("prefix: %1\nversion: 8.0\ndataset: 1 = "
                                                 "Generated\npjc: Advanced.ImageDirectory = "
                                                 "{project}/Exhibits\n")
                                      .arg(prefix)),
        folder);
    const std::vector<SchemaTable> tables = ProjectSchema::Tables(8, true);
    const QDir dir(folder);
    auto path = [&](const char* suffix) {
        const QString base = dir.filePath(prefix + QLatin1String(suffix));
        for (const char* ext : {".dbf", ".fpt", ".cdx"})
            QFile::remove(base + QLatin1String(ext));
        return base + QStringLiteral(".dbf");
    };
    Engine engine;
    std::mt19937 random(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Counts counts;
    const long dataSet = 1;

    // Places: place 1 is the place of an event that has none.
    Dictionary placeTexts;
    counts.places = std::max(10L, people / 10);
    {
        TableWriter p(engine.code, path("p"), schemaOf(tables, "p"));
        TableWriter ppv(engine.code, path("ppv"), schemaOf(tables, "ppv"));
        const int pRecNo = p.field("RECNO"), pStyle = p.field("STYLEID"), pSet = p.field("DSID");
        const int vRecNo = ppv.field("RECNO"), vId = ppv.field("ID"), vUid = ppv.field("UID"),
                  vType = ppv.field("TYPE"), vSet = ppv.field("DSID");
        for (long r = 1; r <= counts.places; ++r) {
            p.start();
            p.setLong(pRecNo, r);
            p.setLong(pStyle, kPlaceStyle);
            p.setLong(pSet, dataSet);
            p.append();
            if (r == 1)
                continue;
            // City, county, state, country: place parts 2 to 5.
            const char* parts[] = {pick(random, kCities), pick(random, kCounties), pick(random, kStates),
                                   chance(0.85) ? "USA" : pick(random, kCountries)};
            for (int k = 0; k < 4; ++k) {
                ppv.start();
                ppv.setLong(vRecNo, r);
                ppv.setLong(vId, k + 3);
                ppv.setLong(vUid, placeTexts.uid(bytes(parts[k])));
                ppv.setLong(vType, k + 3);
                ppv.setLong(vSet, dataSet);
                ppv.append();
            }
        }
        p.finish();
        ppv.finish();
    }
    placeTexts.write(engine.code, path("pd"), schemaOf(tables, "pd"));

    // Sources, each in one repository.
    counts.sources = std::max(5L, people / 200);
    const long repositories = std::max(1L, counts.sources / 10);
    {
        TableWriter m(engine.code, path("m"), schemaOf(tables, "m"));
        TableWriter w(engine.code, path("w"), schemaOf(tables, "w"));
        TableWriter r(engine.code, path("r"), schemaOf(tables, "r"));
        const int active = m.field("MACTIVE"), majNum = m.field("MAJNUM"), refId = m.field("REF_ID"),
                  mSet = m.field("DSID"), abbrev = m.field("ABBREV"), title = m.field("TITLE"),
                  type = m.field("TYPE");
        const int wSource = w.field("MNUMBER"), wRepo = w.field("RNUMBER"), wPrimary = w.field("PRIMARY"),
                  wSet = w.field("DSID");
        for (long s = 1; s <= counts.sources; ++s) {
            const QByteArray place = bytes(pick(random, kCounties));
            m.start();
            m.setLogical(active, true);
            m.setLong(majNum, s);
            m.setLong(refId, s);
            m.setLong(mSet, dataSet);
            m.setText(abbrev, place + " Co. Records " + QByteArray::number(qlonglong(s)));
            m.setMemo(title, place + " County Register of Births, Marriages and Deaths, vol. " +
                                 QByteArray::number(qlonglong(s)));
            m.setLong(type, between(1, 2));
            m.append();
            w.start();
            w.setLong(wSource, s);
            w.setLong(wRepo, 1 + (s - 1) % repositories);
            w.setLogical(wPrimary, true);
            w.setLong(wSet, dataSet);
            w.append();
        }
        const int rAbbrev = r.field("ABBREV"), rName = r.field("NAME"), rRecNo = r.field("RECNO"),
                  rSet = r.field("DSID"), rRef = r.field("REF_ID");
        for (long k = 1; k <= repositories; ++k) {
            r.start();
            r.setText(rAbbrev, "Courthouse " + QByteArray::number(qlonglong(k)));
            r.setMemo(rName, QByteArray(pick(random, kCounties)) + " County Courthouse");
            r.setLong(rRecNo, k);
            r.setLong(rSet, dataSet);
            r.setLong(rRef, k);
            r.append();
        }
        m.finish();
        w.finish();
        r.finish();
    }

    // People with their names, events, participants, parents and citations,
    // in one pass.
    Dictionary nameTexts;
    TableWriter person(engine.code, path("$"), schemaOf(tables, "$"));
    TableWriter name(engine.code, path("n"), schemaOf(tables, "n"));
    TableWriter part(engine.code, path("npv"), schemaOf(tables, "npv"));
    TableWriter event(engine.code, path("g"), schemaOf(tables, "g"));
    TableWriter witness(engine.code, path("e"), schemaOf(tables, "e"));
    TableWriter family(engine.code, path("f"), schemaOf(tables, "f"));
    TableWriter citation(engine.code, path("s"), schemaOf(tables, "s"));

    const int perNo = person.field("PER_NO"), perRef = person.field("REF_ID"),
              perFather = person.field("FATHER"), perMother = person.field("MOTHER"),
              perSet = person.field("DSID"), perBirth = person.field("PBIRTH"),
              perDeath = person.field("PDEATH"), perSex = person.field("SEX"),
              perLiving = person.field("LIVING");
    const int nPer = name.field("NPER"), nType = name.field("ALTYPE"), nPrimary = name.field("PRIMARY"),
              nRecNo = name.field("RECNO"), nSet = name.field("DSID"), nStyle = name.field("STYLEID"),
              nSurId = name.field("SURID"), nGivId = name.field("GIVID"), nSrSort = name.field("SRNAMESORT"),
              nGvSort = name.field("GVNAMESORT"), nSrDisp = name.field("SRNAMEDISP");
    const int vRecNo = part.field("RECNO"), vSet = part.field("DSID"), vUid = part.field("UID"),
              vType = part.field("TYPE"), vId = part.field("ID");
    const int gType = event.field("ETYPE"), gPer1 = event.field("PER1"), gPer2 = event.field("PER2"),
              gShow1 = event.field("PER1SHOW"), gShow2 = event.field("PER2SHOW"),
              gDate = event.field("EDATE"), gSort = event.field("SRTDATE"), gPlace = event.field("PLACENUM"),
              gRecNo = event.field("RECNO"), gSet = event.field("DSID"), gRef = event.field("REF_ID");
    const int ePer = witness.field("EPER"), eNum = witness.field("GNUM"), ePrimary = witness.field("PRIMARY"),
              eRole = witness.field("ROLE"), eSet = witness.field("DSID");
    const int fChild = family.field("CHILD"), fParent = family.field("PARENT"), fType = family.field("PTYPE"),
              fRecNo = family.field("RECNO"), fPrimary = family.field("PRIMARY"), fSet = family.field("DSID");
    const int sType = citation.field("STYPE"), sRef = citation.field("REFREC"),
              sSource = citation.field("MAJSOURCE"), sDetail = citation.field("SUBSOURCE"),
              sSure = citation.field("SDSURE"), sRecNo = citation.field("RECNO"),
              sSet = citation.field("DSID"), sSeq = citation.field("SEQUENCE");

    auto cite = [&](const char* kind, long record) {
        ++counts.citations;
        citation.start();
        citation.setText(sType, kind);
        citation.setLong(sRef, record);
        citation.setLong(sSource, between(1, int(counts.sources)));
        if (chance(0.6))
            citation.setMemo(sDetail, "p. " + QByteArray::number(between(1, 400)));
        citation.setText(sSure, QByteArray::number(between(0, 3)));
        citation.setLong(sRecNo, counts.citations);
        citation.setLong(sSet, dataSet);
        citation.setLong(sSeq, 1);
        citation.append();
    };
    auto participant = [&](long per, long number, bool primary, const char* role) {
        ++counts.participants;
        witness.start();
        witness.setLong(ePer, per);
        witness.setLong(eNum, number);
        witness.setLogical(ePrimary, primary);
        witness.setText(eRole, role);
        witness.setLong(eSet, dataSet);
        witness.append();
    };
    // An event of one or two principals; one in ten has no sort date, one in
    // twenty an irregular date.
    auto addEvent = [&](int type, long per1, long per2, int year) {
        const long number = ++counts.events;
        event.start();
        event.setLong(gType, type);
        event.setLong(gPer1, per1);
        event.setLong(gPer2, per2);
        event.setLogical(gShow1, true);
        event.setLogical(gShow2, per2 != 0);
        const bool exact = chance(0.7);
        const QByteArray date = storedDate(year, exact ? between(1, 12) : 0, exact ? between(1, 28) : 0);
        if (chance(0.05))
            event.setText(gDate, "0about " + QByteArray::number(year));
        else
            event.setText(gDate, date);
        if (!chance(0.1))
            event.setText(gSort, date);
        event.setLong(gPlace, chance(0.2) ? 1 : between(2, int(counts.places)));
        event.setLong(gRecNo, number);
        event.setLong(gSet, dataSet);
        event.setLong(gRef, number);
        event.append();
        participant(per1, number, true, "00001");
        if (per2)
            participant(per2, number, true, "00002");
        if (chance(0.1))
            participant(between(1, int(std::max(1L, counts.people))), number, false, "00003");
        if (chance(0.5))
            cite("E", number);
        return number;
    };
    auto addName = [&](long per, int type, bool primary, const char* given, const char* surname) {
        const long number = ++counts.names;
        QByteArray g = given, s = surname;
        if (chance(0.01)) { // typed in capitals
            g = g.toUpper();
            s = s.toUpper();
        }
        const long surId = nameTexts.uid(s), givId = nameTexts.uid(g);
        name.start();
        name.setLong(nPer, per);
        name.setLong(nType, type);
        name.setLogical(nPrimary, primary);
        name.setLong(nRecNo, number);
        name.setLong(nSet, dataSet);
        name.setLong(nStyle, kNameStyle);
        name.setLong(nSurId, surId);
        name.setLong(nGivId, givId);
        name.setText(nSrSort, (s + ", " + g).toUpper());
        name.setText(nGvSort, (g + " " + s).toUpper());
        name.setText(nSrDisp, s + ", " + g);
        name.append();
        // Given, surname and the two sort parts (name parts 3, 5, 8 and 9).
        const std::pair<int, long> parts[] = {{3, givId}, {5, surId}, {8, surId}, {9, givId}};
        for (const auto& [k, uid] : parts) {
            part.start();
            part.setLong(vRecNo, number);
            part.setLong(vSet, dataSet);
            part.setLong(vUid, uid);
            part.setLong(vType, k);
            part.setLong(vId, k);
            part.append();
        }
        if (chance(0.25))
            cite("N", number);
    };

    struct Person {
        char sex;
        short birth;
        const char* surname;
    };
    std::vector<Person> born(size_t(people) + 1);
    std::vector<std::pair<long, long>> couples;
    long single = 0;
    for (long i = 1; i <= people; ++i) {
        counts.people = i;
        const char sex = chance(0.5) ? 'M' : 'F';
        long father = 0, mother = 0;
        if (!couples.empty() && chance(0.7)) {
            const size_t from = couples.size() > 400 ? couples.size() - 400 : 0;
            const auto& c = couples[std::uniform_int_distribution<size_t>(from, couples.size() - 1)(random)];
            father = c.first;
            mother = chance(0.95) ? c.second : 0;
        }
        const int birth = father ? born[size_t(father)].birth + between(20, 40) : between(1700, 1800);
        const char* surname = father ? born[size_t(father)].surname : pick(random, kSurnames);
        born[size_t(i)] = {sex, short(birth), surname};
        const bool dead = birth < 1920 || chance(0.3);
        const int death = birth + between(1, 90);

        person.start();
        person.setLong(perNo, i);
        person.setLong(perRef, i);
        person.setLong(perFather, father);
        person.setLong(perMother, mother);
        person.setLong(perSet, dataSet);
        person.setText(perBirth, storedDate(birth, 0, 0));
        if (dead)
            person.setText(perDeath, storedDate(death, 0, 0));
        person.setText(perSex, QByteArray(1, sex));
        person.setText(perLiving, dead ? "N" : "?");
        person.append();

        for (long parent : {father, mother}) {
            if (!parent)
                continue;
            family.start();
            family.setLong(fChild, i);
            family.setLong(fParent, parent);
            family.setLong(fType, parent == father ? FatherBiological : MotherBiological);
            family.setLong(fRecNo, ++counts.families);
            family.setLogical(fPrimary, true);
            family.setLong(fSet, dataSet);
            family.append();
        }

        const char* given = sex == 'M' ? pick(random, kMaleGiven) : pick(random, kFemaleGiven);
        addName(i, NameStd, true, given, surname);
        for (int extra = between(1, 3); extra > 0; --extra)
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
        for (int k = between(0, 3); k > 0; --k)
            addEvent(Census, i, 0, birth + between(1, 60));
        for (int k = between(0, 2); k > 0; --k)
            addEvent(Residence, i, 0, birth + between(18, 60));
        if (chance(0.6))
            addEvent(Occupation, i, 0, birth + between(18, 50));

        // Couples form from neighbours of opposite sex; one in ten has no
        // marriage event.
        if (single && born[size_t(single)].sex != sex && chance(0.8)) {
            const long husband = sex == 'M' ? i : single, wife = sex == 'M' ? single : i;
            couples.emplace_back(husband, wife);
            if (chance(0.9))
                addEvent(Marriage, husband, wife,
                         std::max<int>(born[size_t(husband)].birth, born[size_t(wife)].birth) +
                             between(18, 30));
            single = 0;
        } else {
            single = i;
        }
    }
    person.finish();
    name.finish();
    part.finish();
    event.finish();
    witness.finish();
    family.finish();
    citation.finish();
    nameTexts.write(engine.code, path("nd"), schemaOf(tables, "nd"));
    return counts;
}

} // namespace ProjectGenerator
