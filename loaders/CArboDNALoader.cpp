/*
 * Reads DNA test records and unpacks the marker and field lines held in each record's result text.
 * Opening binds the table when the project has one; a GoToTop call then picks the order or the
 * person, and each further step reads one record of the data set into the member variables.
 * Reading a record also parses its result into numbered name and value tables, which the accessors
 * and the XML output use. All walks share one position and one set of variables, so starting a
 * walk or reading a record replaces what was there before.
 */
#include "loaders/CArboDNALoader.h"

#include "core/ArbouError.h"
#include "core/CSetString.h"
#include "core/CStrings.h"
#include "core/CTextLines.h"
#include "core/FileFunctions.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "loaders/CDNATests.h"
#include "platform/xml/XML_Utilities.h"
#include "projectdb/CArboDB.h"

namespace
{

// The walk state of a loader without a table: at its end.
constexpr int kNoTable = 3;

// Takes a 64-bit index so that a number parsed from text is compared at full width, before
// anything narrows it. Valid indexes run from 0 to size - 1; others raise the subscript error.
void checkIndex(qint64 index, int size)
{
    if (index < 0 || index >= size)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
}

} // namespace

void CArboDNALoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_table = nullptr;
    m_walk = Walk{};
    // Set before the file is looked for, so a project without a DNA table still opens and its
    // walks simply yield nothing.
    m_walk.end = kNoTable;
    const QString path = FileFunctions::AddTrailingBackslash(db.ProjectFolder()) + db.ProjectPrefix() +
                         QStringLiteral("DNA.dbf");
    if (!FileFunctions::FileExists(path))
        return;
    m_table = openLoaderTable(QStringLiteral("DNA"));
    requiredField(m_table, QStringLiteral("DSID"));
    m_idDna = requiredField(m_table, QStringLiteral("ID_DNA"));
    m_idPerson = requiredField(m_table, QStringLiteral("ID_Person"));
    m_dnaName = requiredField(m_table, QStringLiteral("DNAName"));
    m_comments = requiredField(m_table, QStringLiteral("Comments"));
    m_descript = requiredField(m_table, QStringLiteral("Descript"));
    m_result = requiredField(m_table, QStringLiteral("Result"));
    m_url = requiredField(m_table, QStringLiteral("URL"));
    m_logo = requiredField(m_table, QStringLiteral("Logo"));
    m_kitNumber = optionalField(m_table, QStringLiteral("KitNumber"));
    m_nameRec = optionalField(m_table, QStringLiteral("NameRec"));
    m_type = optionalField(m_table, QStringLiteral("Type"));
}

// Fills the variables from the table's current row. With parse false the marker and field tables
// are left empty and both counts are 0.
void CArboDNALoader::ReadDNARecord(bool parse)
{
    ID_DNA = readLong(m_idDna);
    ID_Person = readLong(m_idPerson);
    DNAName = readTrimmed(m_dnaName);
    Descript = readMemoTrimmed(m_descript);
    Result = readMemoTrimmed(m_result);
    URL = readMemoTrimmed(m_url);
    Logo = readMemoTrimmed(m_logo);
    Comments = readMemoTrimmed(m_comments);
    // Comments must already be read here, because both the show-name flag and the fallback kit
    // number are searched for in it.
    ReadShowName();
    KitNumber = readTrimmed(m_kitNumber);
    if (KitNumber.isEmpty())
        ReadKitNumber();
    // Last resort after the field and the comment: the record number makes a label, so record 12
    // gives "K12".
    if (KitNumber.isEmpty())
        KitNumber = QStringLiteral("K") + QString::number(d4recNoLow(m_table->data));
    NameRec = readLong(m_nameRec);
    // Result lines fill only the slots they name, so the previous record's texts have to be
    // cleared first.
    for (auto* table : {&m_markerNames, &m_markerValues})
        table->fill(QString());
    for (auto* table : {&m_fieldNames, &m_fieldValues})
        table->fill(QString());
    m_markerCount = 0;
    m_fieldCount = 0;
    if (parse)
        ParseResult();
}

void CArboDNALoader::ReadKitNumber()
{
    KitNumber = ReadCommentValue(QStringLiteral("kit"));
}

// True only for "1" or "true" in any letter case; a missing entry counts as false.
void CArboDNALoader::ReadShowName()
{
    const QString value = ReadCommentValue(QStringLiteral("showname")).toLower();
    ShowName = value == QLatin1String("1") || value == QLatin1String("true");
}

// Finds name=value in Comments, ignoring case, and returns the value up to the next blank, or an
// empty string when the name is absent. In "[HID:]kit=123,showname=1[:HID]" the markers and the
// comma become blanks, so "kit" gives "123" and "showname" gives "1".
QString CArboDNALoader::ReadCommentValue(const QString& name) const
{
    // The added blank guarantees that a value at the very end of the text has a terminator, so the
    // length computed below cannot go negative.
    QString text = Comments + QLatin1Char(' ');
    text.replace(QStringLiteral("[hid:]"), QStringLiteral(" hid: "), Qt::CaseInsensitive);
    text.replace(QStringLiteral("[:hid]"), QStringLiteral(" :hid "), Qt::CaseInsensitive);
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const qsizetype at = text.indexOf(name + QLatin1Char('='), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype from = at + name.size() + 1;
    const qsizetype blank = text.indexOf(QLatin1Char(' '), from);
    return VbFormat::Trim(text.mid(from, blank - from));
}

// Rebuilds the counts from Result, handing its lines on in order. The order matters, since d1v and
// d2v lines are appended after the markers counted so far.
void CArboDNALoader::ParseResult()
{
    mtDNA = Result.contains(QLatin1String("DateHVR1"));
    m_markerCount = 0;
    m_fieldCount = 0;
    CTextLines lines;
    lines.setText(Result);
    for (qint32 i = 0; i < lines.Count(); ++i)
        SplitResultLine(lines.NextLine());
}

// Stores one key-number=value line. "m12=ABC" puts ABC in marker name slot 11 and "mv12=13" puts
// 13 in the matching value slot; f and fv do the same for fields. Lines with other keys are
// ignored.
void CArboDNALoader::SplitResultLine(const QString& line)
{
    CStrings& strings = Module1::Strings();
    QStringList parts(2);
    if (strings.SplitTrimmed(line, parts, QStringLiteral("="), 2) < 2)
        return;
    const QString& head = parts.at(0);
    const QString& value = parts.at(1);
    // An empty value neither takes a slot nor raises a count.
    if (value.isEmpty())
        return;

    // These two keys contain a digit, at which a run of letters would end, so they are compared
    // whole before the letters are taken.
    QString key = head.left(3);
    if (key != QLatin1String("d1v") && key != QLatin1String("d2v"))
        key = strings.GetLetters(head, 1);
    if (key.isEmpty())
        return;

    QString numberText;
    // Positions here count from 1, and 0 means that nothing follows the key.
    const int at = key.size() < head.size() ? strings.FindNonSpace(head, int(key.size()) + 1) : 0;
    if (at > 0)
        numberText = strings.GetDigitsOrLetters(head, at);
    bool isNumber = false;
    qint64 number = numberText.toLongLong(&isNumber);
    if (!isNumber) {
        // A run of digits too long for a number is still beyond every table.
        number = !numberText.isEmpty() && numberText.at(0).isDigit() ? std::numeric_limits<qint64>::max() : 0;
    }

    if (key == QLatin1String("m") || key == QLatin1String("mv")) {
        // Numbers in the text start at 1 and slots at 0. A missing number has become 0 and an
        // overlong one the 64-bit maximum, so both raise here before the array is touched.
        checkIndex(number - 1, kMaxMarkers);
        (key == QLatin1String("m") ? m_markerNames : m_markerValues)[std::size_t(number - 1)] = value;
        // The count is the highest number met, not the number of lines: "m5" alone gives 5, with
        // four empty slots before it. Lines may therefore come in any order.
        m_markerCount = qMax<qint16>(m_markerCount, qint16(number));
    } else if (key == QLatin1String("f") || key == QLatin1String("fv")) {
        checkIndex(number - 1, kMaxFields);
        (key == QLatin1String("f") ? m_fieldNames : m_fieldValues)[std::size_t(number - 1)] = value;
        m_fieldCount = qMax<qint16>(m_fieldCount, qint16(number));
    } else if (key == QLatin1String("d1v") || key == QLatin1String("d2v")) {
        // The next free slot is the current count, so a full table raises. After markers 1 and 2,
        // "d1v100=A" goes to slot 2 with the name "R1 100" and the count becomes 3.
        checkIndex(m_markerCount, kMaxMarkers);
        m_markerNames[std::size_t(m_markerCount)] =
            (key == QLatin1String("d1v") ? QStringLiteral("R1 ") : QStringLiteral("R2 ")) +
            QString::number(number);
        m_markerValues[std::size_t(m_markerCount)] = value;
        ++m_markerCount;
    }
}

// The index starts at 0 and is checked against the table size, not the marker count, so an unused
// slot reads as empty instead of raising.
QString CArboDNALoader::MarkerName(qint16 index) const
{
    checkIndex(index, kMaxMarkers);
    return m_markerNames[std::size_t(index)];
}

QString CArboDNALoader::MarkerValue(qint16 index) const
{
    checkIndex(index, kMaxMarkers);
    return m_markerValues[std::size_t(index)];
}

QString CArboDNALoader::FieldName(qint16 index) const
{
    checkIndex(index, kMaxFields);
    return m_fieldNames[std::size_t(index)];
}

QString CArboDNALoader::FieldValue(qint16 index) const
{
    checkIndex(index, kMaxFields);
    return m_fieldValues[std::size_t(index)];
}

// The first field of that name wins, ignoring case. An absent field and one with a blank value
// both give an empty string.
QString CArboDNALoader::FieldValueByName(const QString& name) const
{
    for (qint16 i = 0; i < m_fieldCount; ++i) {
        if (m_fieldNames[std::size_t(i)].compare(name, Qt::CaseInsensitive) == 0)
            return VbFormat::Trim(m_fieldValues[std::size_t(i)]);
    }
    return QString();
}

// Puts the separator between characters only, so "ABC" with "-" becomes "A-B-C" and an empty text
// stays empty.
QString CArboDNALoader::JoinCharacters(const QString& text, const QString& separator)
{
    QString joined;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += text.at(i);
    }
    return joined;
}

void CArboDNALoader::AddCharacterElements(xmlNodePtr element, const QString& text)
{
    // By code point, so that a character outside the basic plane stays whole.
    for (const char32_t c : text.toUcs4())
        XML_Utilities::AddChildElement(element, QStringLiteral("c"), QString::fromUcs4(&c, 1));
}

// Writes the record last read and parsed. Marker values are numbered from 1, without their names,
// while fields are numbered from 0 and carry theirs. Empty slots below the counts are written too,
// which keeps the numbering in step with the tables.
void CArboDNALoader::AddTestResultElement(xmlNodePtr parent, qint32 id, const QString& ref,
                                          qint32 person) const
{
    xmlNodePtr result = XML_Utilities::AddChildElement(parent, QStringLiteral("test-result"), QString());
    XML_Utilities::AddAttribute(result, QStringLiteral("id"), QString::number(id));
    XML_Utilities::AddAttribute(result, QStringLiteral("ref"), ref);
    // Zero or a negative number leaves the person attribute out.
    if (person > 0)
        XML_Utilities::AddAttribute(result, QStringLiteral("person"), QString::number(person));
    for (qint16 i = 1; i <= m_markerCount; ++i) {
        xmlNodePtr marker =
            XML_Utilities::AddChildElement(result, QStringLiteral("mv"), m_markerValues[std::size_t(i - 1)]);
        XML_Utilities::AddAttribute(marker, QStringLiteral("seq"), QString::number(i));
    }
    if (!Comments.isEmpty()) {
        xmlNodePtr comment = XML_Utilities::AddChildElement(result, QStringLiteral("comment"), Comments);
        XML_Utilities::AddAttribute(comment, QStringLiteral("seq"), QStringLiteral("0"));
    }
    for (qint16 j = 0; j < m_fieldCount; ++j) {
        xmlNodePtr field =
            XML_Utilities::AddChildElement(result, QStringLiteral("field"), m_fieldValues[std::size_t(j)]);
        XML_Utilities::AddAttribute(field, QStringLiteral("seq"), QString::number(j));
        XML_Utilities::AddAttribute(field, QStringLiteral("name"), m_fieldNames[std::size_t(j)]);
    }
}

void CArboDNALoader::GoToTopAll()
{
    if (!m_table) {
        m_walk.end = kNoTable;
        return;
    }
    selectTag(m_table, QStringLiteral("DNANAME"));
    startOrderWalk(m_table, m_walk);
}

void CArboDNALoader::GoToTopByPerson(qint32 perNo)
{
    if (!m_table) {
        m_walk.end = kNoTable;
        return;
    }
    selectTag(m_table, QStringLiteral("ID_Person"));
    startKeyWalk(m_table, m_walk, perNo);
}

// The shared step of both walks; what it yields depends on which GoToTop call came last. False
// means there is no table or no further qualifying record.
bool CArboDNALoader::nextInWalk()
{
    if (!m_table || !skipToQualifying(m_table, m_walk, RecordFilter::DataSet))
        return false;
    // The record must be read before the walk advances, because the fields and the record number
    // come from the table's current row.
    ReadDNARecord(true);
    advance(m_table, m_walk);
    return true;
}

bool CArboDNALoader::GetNextDNATest()
{
    return nextInWalk();
}

bool CArboDNALoader::GetNextPersonTest()
{
    return nextInWalk();
}

// Gathers the test IDs of one person without duplicates, leaving out tests whose name has no ID.
// It runs its own walk, so a walk in progress is lost and the variables change.
CSetString CArboDNALoader::GetPersonTests(const CDNATests& tests, qint32 perNo)
{
    CSetString ids;
    GoToTopByPerson(perNo);
    while (GetNextPersonTest()) {
        const QString id = tests.GetTestIDByKey(DNAName);
        if (!id.isEmpty())
            ids.AddUnique(id);
    }
    return ids;
}

// Stops at the first match, leaving that test's record in the variables for the caller to use.
bool CArboDNALoader::FindPersonTest(const CDNATests& tests, qint32 perNo, const QString& testID)
{
    GoToTopByPerson(perNo);
    while (GetNextPersonTest()) {
        if (tests.GetTestIDByKey(DNAName) == testID)
            return true;
    }
    return false;
}
