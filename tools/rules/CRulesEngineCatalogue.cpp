// The vocabulary of the rule language: fields and operator sets by mode, and
// the source-field lists of "copy" and "set to Sdx".

#include "tools/rules/CRulesEngine.h"

namespace
{

// Operator groups.
constexpr qint32 kTextTests = -2;
// A field row names one of these numbers as its sub-group, and the operator rows that go with that
// field carry the same number as their group. The numbers must stay distinct from each other and
// from kFilterGroup (-1) and kActionGroup (-11), because field rows and operator rows share one
// catalogue.
constexpr qint32 kStyleTests = -3;
constexpr qint32 kPrimaryTests = -4;
constexpr qint32 kTagTypeTests = -5;
constexpr qint32 kNumberTests = -6;
constexpr qint32 kInferredTests = -7;
constexpr qint32 kExcludedTests = -8;
constexpr qint32 kTextChanges = -12;
constexpr qint32 kStyleChange = -13;
constexpr qint32 kTagTypeChange = -14;
constexpr qint32 kNumberChange = -15;
constexpr qint32 kExcludedChange = -16;

// The last member depends on the row: a field row holds its operator group there, an operator row
// its value kind. Compile shows the choice kinds at work: 1 is looked up among the styles, 2 among
// the tag types and 4 among the source fields. Kind 5 goes with the number operators, kind 3 with
// operators such as "is empty".
struct Row {
    const char* name;
    qint32 value;
    qint32 subGroup;
};

// The position fixes the part: entry i is added with part index 18 + i, so "Detail1" is 18 and
// "Detail9" is 26. Reordering the names would redirect existing rules to other parts.
const QString kDetailNames[] = {
    QStringLiteral("Detail1"), QStringLiteral("Detail2"), QStringLiteral("Detail3"),
    QStringLiteral("Detail4"), QStringLiteral("Detail5"), QStringLiteral("Detail6"),
    QStringLiteral("Detail7"), QStringLiteral("Detail8"), QStringLiteral("Detail9"),
};

} // namespace

void CRulesEngine::AddCatalogueRow(qint32 group, const QString& name, qint32 value, qint32 subGroup)
{
    // The fullest mode is Citations with 73 rows, so the limit of 96 leaves room for 23 more. A
    // row refused here gives no error; its word would simply not be found when a line is compiled.
    if (m_catalogue.size() >= kCatalogueCapacity)
        return;
    m_catalogue.push_back(CSubFieldData{group, name, value, subGroup});
}

// Builds the vocabulary for the current m_mode. The order of the calls matters: the filter fields
// must go in first, since the source-field lists are cut out of the catalogue by row number.
void CRulesEngine::LoadCatalogue()
{
    // Without this, a second load would append behind the old rows, and row numbers 1 and up would
    // still point at the fields of the earlier mode.
    m_catalogue.clear();
    m_catalogue.reserve(kCatalogueCapacity);
    m_sourceFields[0].clear();
    m_sourceFields[1].clear();

    auto add = [this](qint32 group, std::initializer_list<Row> rows) {
        for (const Row& r : rows)
            AddCatalogueRow(group, QString::fromLatin1(r.name), r.value, r.subGroup);
    };
    // Operator codes continue across the groups: 0 to 6 and 16 to 17 here, 7 to 15 for text
    // changes, 18 to 21 for number comparisons, 22 to 27 for the flags.
    auto textTests = [&] {
        add(kTextTests, {{"equal to", 0, 0},
                         {"not equal to", 1, 0},
                         {"starts with", 2, 0},
                         {"contains", 3, 0},
                         {"does not contain", 4, 0},
                         {"like", 5, 0},
                         {"ends with", 6, 0},
                         {"is empty", 16, 3},
                         {"is not empty", 17, 3}});
    };
    // The same words and codes as in the text tests, but value kind 1, so that Compile resolves
    // the value to a style ID instead of treating it as text.
    auto styleTests = [&] { add(kStyleTests, {{"equal to", 0, 1}, {"not equal to", 1, 1}}); };
    auto numberTests = [&] {
        add(kNumberTests, {{"equal to", 0, 5},
                           {"not equal to", 1, 5},
                           {"is less than", 18, 5},
                           {"is less than or equal to", 19, 5},
                           {"is greater than", 20, 5},
                           {"is greater than or equal to", 21, 5}});
    };
    auto textChanges = [&](bool soundex) {
        add(kTextChanges, {{"prepend", 7, 0},
                           {"delete prefix", 8, 0},
                           {"set to", 9, 0},
                           {"copy", 10, 4},
                           {"append", 12, 0},
                           {"delete suffix", 13, 0},
                           {"replace", 14, 0},
                           {"replace pattern", 15, 0}});
        // Only Names passes true. In the other modes "set to Sdx" has no row, so a line using it
        // does not compile.
        if (soundex)
            add(kTextChanges, {{"set to Sdx", 11, 4}});
    };
    // The names of catalogue rows first..last as a source-field list.
    auto sourceList = [this](int first, int last) {
        std::vector<RuleListItem> list;
        // Both ends are inclusive; the second condition keeps a range that is too long from
        // reading past the catalogue.
        for (int i = first; i <= last && i < CatalogueCount(); ++i)
            list.push_back({m_catalogue[i].Name, m_catalogue[i].Value});
        return list;
    };

    switch (m_mode) {
    case Names:
        // Row order and part index differ: GivenName is row 3 but part 2, and SortGiven (8) stands
        // before SortSurname (7). Rules are resolved by name to the part index, so rows may be
        // reordered only within the range that sourceList takes below.
        add(kFilterGroup, {{"Any Name Part", kAnyPart, kTextTests},
                           {"Title", 0, kTextTests},
                           {"Prefix", 1, kTextTests},
                           {"GivenName", 2, kTextTests},
                           {"PreSurname", 3, kTextTests},
                           {"Surname", 4, kTextTests},
                           {"Suffix", 5, kTextTests},
                           {"OtherName", 6, kTextTests},
                           {"SortGiven", 8, kTextTests},
                           {"SortSurname", 7, kTextTests},
                           {"Name Style", kStyleField, kStyleTests},
                           {"Tag", kTagField, kPrimaryTests},
                           {"Tag Type", kTagTypeField, kTagTypeTests},
                           {"Given Inferred", kGivenInferredField, kInferredTests},
                           {"Surname Inferred", kSurnameInferredField, kInferredTests}});
        textTests();
        styleTests();
        add(kPrimaryTests, {{"is primary", 22, 3}, {"is not primary", 23, 3}});
        add(kTagTypeTests, {{"equal to", 0, 2}, {"not equal to", 1, 2}});
        add(kInferredTests, {{"is inferred", 24, 3}, {"is not inferred", 25, 3}});
        // "Any Name Part", "Tag" and the two inferred fields can be tested but not changed, so
        // they have no row here.
        add(kActionGroup, {{"Title", 0, kTextChanges},
                           {"GivenName", 2, kTextChanges},
                           {"PreSurname", 3, kTextChanges},
                           {"Prefix", 1, kTextChanges},
                           {"Surname", 4, kTextChanges},
                           {"Suffix", 5, kTextChanges},
                           {"OtherName", 6, kTextChanges},
                           {"SortGiven", 8, kTextChanges},
                           {"SortSurname", 7, kTextChanges},
                           {"Name Style", kStyleField, kStyleChange},
                           {"Tag Type", kTagTypeField, kTagTypeChange}});
        textChanges(true);
        add(kStyleChange, {{"set to", 9, 1}});
        add(kTagTypeChange, {{"set to", 9, 2}});
        // Rows 1 to 9 are Title to SortSurname. Row 0 is left out because its code 30 stands for
        // several parts, and row 10 is the style. A new part among the filter fields needs this
        // range adjusted.
        m_sourceFields[0] = sourceList(1, 9);
        m_sourceFields[1] = m_sourceFields[0];
        break;
    case Places: {
        // The zero sub-groups are placeholders: the two loops below pass kTextTests or
        // kTextChanges instead, so one table serves filters and actions.
        static const Row parts[] = {{"Addressee", 0, 0}, {"Detail", 1, 0},  {"City", 2, 0},
                                    {"County", 3, 0},    {"State", 4, 0},   {"Country", 5, 0},
                                    {"Postal", 6, 0},    {"Phone", 7, 0},   {"LatLong", 8, 0},
                                    {"Temple", 9, 0},    {"Comment", 10, 0}};
        add(kFilterGroup, {{"Any Place Part", kAnyPart, kTextTests}});
        for (const Row& r : parts)
            AddCatalogueRow(kFilterGroup, QString::fromLatin1(r.name), r.value, kTextTests);
        add(kFilterGroup, {{"Start Year", 11, kNumberTests},
                           {"End Year", 12, kNumberTests},
                           {"Place Style", kStyleField, kStyleTests}});
        textTests();
        styleTests();
        numberTests();
        for (const Row& r : parts)
            AddCatalogueRow(kActionGroup, QString::fromLatin1(r.name), r.value, kTextChanges);
        add(kActionGroup, {{"Start Year", 11, kNumberChange},
                           {"End Year", 12, kNumberChange},
                           {"Place Style", kStyleField, kStyleChange}});
        textChanges(false);
        add(kStyleChange, {{"set to", 9, 1}});
        add(kNumberChange, {{"set to", 9, 5}});
        // Rows 1 to 11 are Addressee to Comment. The years follow at rows 12 and 13 and stay out,
        // as they take number operators and not "copy".
        m_sourceFields[0] = sourceList(1, 11);
        m_sourceFields[1] = m_sourceFields[0];
        break;
    }
    case Citations: {
        // Used three times: for the filter fields, the action fields and the source-field list.
        // The part indexes 3 to 7 must match AnySuretyParts.
        static const Row sureties[] = {{"P1 Surety", 3, 0},
                                       {"P2 Surety", 4, 0},
                                       {"Date Surety", 5, 0},
                                       {"Place Surety", 6, 0},
                                       {"Memo Surety", 7, 0}};
        add(kFilterGroup, {{"Any Text Field", kAnyTextField, kTextTests},
                           {"Detail", 0, kTextTests},
                           {"Excluded", 9, kExcludedTests},
                           {"Memo", 1, kTextTests},
                           {"Reference", 2, kTextTests},
                           {"Source Abbreviation", 10, kTextTests},
                           {"Source Number", 8, kNumberTests},
                           {"Source Title", 11, kTextTests},
                           {"Detail Segment Count", 17, kNumberTests},
                           {"Any Detail Segment", kAnyDetailSegment, kTextTests}});
        for (int i = 0; i < 9; ++i)
            AddCatalogueRow(kFilterGroup, kDetailNames[i], 18 + i, kTextTests);
        add(kFilterGroup, {{"Any Surety", kAnySurety, kTextTests}});
        for (const Row& r : sureties)
            AddCatalogueRow(kFilterGroup, QString::fromLatin1(r.name), r.value, kTextTests);
        // Combined Surety is offered for tests only; a "Change" line naming it finds no field row
        // and fails the compile.
        add(kFilterGroup, {{"Combined Surety", 12, kTextTests}});
        textTests();
        numberTests();
        // Codes 26 and 27 serve again for "set excluded" and "set not excluded" below; whether the
        // line is a filter or an action tells them apart.
        add(kExcludedTests, {{"is excluded", 26, 3}, {"is not excluded", 27, 3}});
        add(kActionGroup, {{"Detail", 0, kTextChanges},
                           {"Excluded", 9, kExcludedChange},
                           {"Memo", 1, kTextChanges},
                           {"Reference", 2, kTextChanges},
                           {"Source Number", 8, kNumberChange}});
        for (int i = 0; i < 9; ++i)
            AddCatalogueRow(kActionGroup, kDetailNames[i], 18 + i, kTextChanges);
        for (const Row& r : sureties)
            AddCatalogueRow(kActionGroup, QString::fromLatin1(r.name), r.value, kTextChanges);
        textChanges(false);
        add(kNumberChange, {{"set to", 9, 5}});
        add(kExcludedChange, {{"set excluded", 26, 3}, {"set not excluded", 27, 3}});
        m_sourceFields[1] = sourceList(1, 3);
        // Added from the table because these fields sit at rows 20 to 24, behind the detail
        // segments. Compile searches only the action side, and the filter side stays empty in this
        // mode.
        for (const Row& r : sureties)
            m_sourceFields[1].push_back({QString::fromLatin1(r.name), r.value});
        break;
    }
    // An unknown mode leaves the catalogue and both source lists empty.
    default:
        break;
    }
}

// The group is needed because words repeat. In Names mode "equal to" is row 15 among the text
// tests (kind 0) and row 24 among the style tests (kind 1), so a search by name alone would give a
// style the wrong kind.
int CRulesEngine::FindCatalogueRow(qint32 group, const QString& name) const
{
    for (int i = 0; i < CatalogueCount(); ++i) {
        const CSubFieldData& row = m_catalogue[i];
        if (row.Group == group && row.Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::vector<int> CRulesEngine::CatalogueRows(qint32 group) const
{
    // The results are positions in the current catalogue and lose their meaning once LoadCatalogue
    // runs again.
    std::vector<int> rows;
    for (int i = 0; i < CatalogueCount(); ++i)
        if (m_catalogue[i].Group == group)
            rows.push_back(i);
    return rows;
}

const std::vector<qint32>& CRulesEngine::AnyTextFieldParts()
{
    // Detail, Memo, Reference, source abbreviation and title, then the nine detail segments.
    // Sureties (3 to 7), Source Number (8), Excluded (9), Combined Surety (12) and the segment
    // count (17) are left out.
    static const std::vector<qint32> parts{0, 1, 2, 10, 11, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    return parts;
}

const std::vector<qint32>& CRulesEngine::AnySuretyParts()
{
    static const std::vector<qint32> parts{3, 4, 5, 6, 7};
    return parts;
}

const std::vector<qint32>& CRulesEngine::AnyDetailSegmentParts()
{
    // Must cover the same parts as the Detail1 to Detail9 rows, 18 to 26. The static vector is
    // built on the first call, and the returned reference stays valid between calls.
    static const std::vector<qint32> parts{18, 19, 20, 21, 22, 23, 24, 25, 26};
    return parts;
}
