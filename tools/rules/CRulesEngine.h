#pragma once

#include "core/CSoundex.h"
#include "core/FindAndReplace.h"
#include "tools/rules/CSubFieldData.h"
#include "tools/rules/RuleListItem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class CArboCitationLoader;
class CArboNameLoader;
class CArboPlaceLoader;
class IUserQuestions;
class QWidget;

// The rule engine of the part-editing tools: the rule set of one mode (0
// names, 1 places, 2 citations) as two lists of rule lines (filters and
// actions), the catalogue of fields and operators that the lines are written
// in, the compiled form of the lines, the user variables, and the evaluation
// of filters and actions on the record a loader holds. The rules editor
// window holds one and shows its lists; the tools make one for each run,
// load their rule text, compile it and evaluate it record by record.
//
// A rule line has up to five fields separated by the no-break space (U+00A0):
// prefix ("And ", then "If " or "Change ") and field name, operator, value,
// the word "with", replacement value. Text values stand between double
// quotes; values chosen from a list (style, tag type, source field) stand
// bare.
//
// Field tokens ("[SURNAME]", "[CITY]", "[CD1]" ...) in text values are
// encoded at compile time as "%" and the character whose code is the part
// index + 1, and expanded from the record under test through the loader's
// PartValue. User variables ("[V1]" to "[V9]", optionally "[V1:prompt]") are
// asked once per compile through IUserQuestions::InputBox.
//
// Errors raised here are ArbouError: -1 "Canceled by User" from
// UserVariables_Process, 13 from a number test on text that is not a number,
// the matcher's "Invalid Pattern: " errors, and the file system's errors from
// LoadRuleFile and SaveRuleFile.
class CRulesEngine
{
  public:
    enum Mode : qint32 { Names = 0, Places = 1, Citations = 2 };
    // The two lists of rule lines.
    enum TermList : int { FilterList = 0, ActionList = 1 };
    // The group of a rule line: a filter or an action.
    static constexpr qint32 kFilterGroup = -1;
    static constexpr qint32 kActionGroup = -11;
    // Field codes above the part indexes.
    static constexpr qint32 kAnyTextField = 27;
    static constexpr qint32 kAnySurety = 28;
    static constexpr qint32 kAnyDetailSegment = 29;
    static constexpr qint32 kAnyPart = 30;
    static constexpr qint32 kStyleField = 40;
    static constexpr qint32 kTagTypeField = 50;
    static constexpr qint32 kTagField = 51;
    static constexpr qint32 kGivenInferredField = 52;
    static constexpr qint32 kSurnameInferredField = 53;
    // Capacity of the catalogue; rows beyond it are dropped.
    static constexpr int kCatalogueCapacity = 96;
    static constexpr int kUserVariableCount = 9;
    // The field separator of rule lines.
    static constexpr char16_t kSeparator = 0x00A0;

    // The words of one rule line, resolved against the catalogue.
    struct ParsedTerm {
        // The first field was empty: nothing else is set.
        bool Empty = true;
        // The field word (prefixes removed) and the operator word, as written.
        QString FieldWord;
        QString OperatorWord;
        // Catalogue rows; -1 when the word is not in the catalogue (and for
        // the operator also when there is no operator word).
        qint32 FieldRow = -1;
        qint32 OperatorRow = -1;
        // -1 without a field row; the operator code 0 without an operator word.
        qint32 FieldCode = -1;
        qint32 OperatorCode = 0;
        // The value kind of the operator (that of catalogue row 0 without an
        // operator word); -1 for an operator word the catalogue lacks.
        qint32 ValueKind = -1;
        QString Value;
        QString Replacement;
        // The value names an entry of a list (value kinds 1, 2 and 4).
        bool IsChoice = false;
    };

    struct CompiledFilter {
        qint32 Field = 0;
        qint32 Operator = 0;
        // Field tokens encoded, user variables filled in.
        QString Value;
        // Style ID or tag type number; -1 when the name was not found.
        qint32 ValueID = 0;
        // Records of the run that passed this filter and every one before it.
        qint64 PassCount = 0;
    };

    struct CompiledAction {
        qint32 Field = 0;
        qint32 Operator = 0;
        QString Value;
        // Style ID, tag type number or the part index of the source field.
        qint32 ValueID = 0;
        QString ReplaceValue;
    };

    // Questions about user variables go to `questions`, over `owner`; without
    // questions, asking for a variable counts as cancelled.
    explicit CRulesEngine(IUserQuestions* questions = nullptr, QWidget* owner = nullptr);
    ~CRulesEngine();
    CRulesEngine(const CRulesEngine&) = delete;
    CRulesEngine& operator=(const CRulesEngine&) = delete;

    void SetQuestions(IUserQuestions* questions, QWidget* owner);

    // --- Mode, catalogue and lists ----------------------------------------------
    // Prepares the engine for a mode with the project's style and tag type
    // lists (as the main window's lists hold them: a first entry of item
    // data 0 stands for none and is left out), then Reset.
    void Init(qint32 mode, const std::vector<RuleListItem>& styleSource = {},
              const std::vector<RuleListItem>& tagSource = {});
    // Rebuilds the catalogue and empties both lists.
    void Reset();
    qint32 Mode() const { return m_mode; }
    // "u5rn", "u5rp" or "u5rc" by mode.
    QString RuleFileExtension() const;

    void LoadCatalogue();
    void AddCatalogueRow(qint32 group, const QString& name, qint32 value, qint32 subGroup);
    // The first row of the group whose name equals `name` ignoring case; -1
    // when the group has no such row.
    int FindCatalogueRow(qint32 group, const QString& name) const;
    const std::vector<CSubFieldData>& Catalogue() const { return m_catalogue; }
    int CatalogueCount() const { return int(m_catalogue.size()); }
    // The indexes of the group's rows, in catalogue order.
    std::vector<int> CatalogueRows(qint32 group) const;
    // The source-field list of a side (FilterList or ActionList).
    const std::vector<RuleListItem>& SourceFields(int side) const { return m_sourceFields[side & 1]; }
    const std::vector<RuleListItem>& Styles() const { return m_styles; }
    const std::vector<RuleListItem>& TagTypes() const { return m_tagTypes; }

    // The part lists of the citation fields that stand for several parts.
    static const std::vector<qint32>& AnyTextFieldParts();
    static const std::vector<qint32>& AnySuretyParts();
    static const std::vector<qint32>& AnyDetailSegmentParts();

    // The rule lines of a list, in order.
    const QStringList& Terms(int list) const { return m_terms[list & 1]; }
    QStringList& Terms(int list) { return m_terms[list & 1]; }

    // --- Rule text ----------------------------------------------------------------
    // The filter lines, then the action lines, each followed by CR LF. Unless
    // raw, user variables show their current values (nothing is asked).
    QString RulesText(bool raw);
    // Adds the lines of a rule text to the lists: LF removed, reading stops
    // at the first empty line and leaves out text behind the last CR; a line
    // without "If " or "Change " joins the list of the line before it (and is
    // dropped before any such line). Lines are kept as written.
    void LoadRulesText(const QString& text);
    // Parses one line; `group` (-1 filter, -11 action, 0 none) is carried in
    // from the line before and set from the line's prefix.
    ParsedTerm ParseTerm(const QString& line, qint32& group) const;

    // The folder the file dialogs open in, and the file last loaded or saved.
    QString UserRulesFolder;
    QString LastRuleFile;
    // Reads a rule file (Windows-1252; LF-only line ends accepted) into the
    // lists after a Reset. A file that cannot be read raises the file
    // system's error and leaves the lists as they were. An empty path does
    // nothing.
    void LoadRuleFile(const QString& path);
    // Writes the raw rule text to the file, replacing it. Raises 76 for a
    // missing folder, 70 when the file cannot be written, 5 naming a
    // character the code page lacks; the file is then left as it was. An
    // empty path does nothing.
    void SaveRuleFile(const QString& path);

    // --- Compiling --------------------------------------------------------------
    // Compiles both lists; False when a style, tag type, field, operator or
    // source field name was not found (ErrorMessage names the last one). May
    // raise -1 "Canceled by User" from a user variable's question.
    bool Compile();
    QString ErrorMessage() const { return m_errorMessage; }
    const std::vector<CompiledFilter>& Filters() const { return m_filters; }
    const std::vector<CompiledAction>& Actions() const { return m_actions; }
    qint32 FilterCount() const { return qint32(m_filters.size()); }
    qint32 ActionCount() const { return qint32(m_actions.size()); }

    // The text with the mode's field tokens encoded.
    QString EncodeFieldTokens(const QString& text) const;
    // The first encoded token at or after the 1-based position start: its
    // position (0 when none) and part index.
    static qsizetype FindFieldToken(qsizetype start, const QString& text, qint32& part);
    // The text with each encoded token replaced by the loader's PartValue of
    // its part. Any object with PartValue(index) serves.
    template <class Loader> QString ExpandFieldTokens(const Loader& loader, const QString& text) const;

    // With ask, first asks for each variable of the text not yet asked since
    // the last compile; returns the text with every token replaced by its
    // variable's value.
    QString UserVariables_Process(const QString& text, bool ask);
    // The first valid user-variable token at or after the 1-based position
    // start: its position (0 when none), length, number and prompt.
    static qsizetype ParseUserVariable(qsizetype start, const QString& text, qsizetype& length, int& number,
                                       QString& prompt);
    // Clears every asked flag; the values stay.
    void ClearUserVariables();
    int UserVariableCount() const { return kUserVariableCount; }
    // True when the last compile asked for variable n (1 to 9).
    bool UserVariableSet(int n) const;
    QString UserVariableValue(int n) const;
    // Numbers outside 1 to 9 are ignored.
    void SetUserVariableValue(int n, const QString& value);

    // 0 compares texts exactly, 1 ignores case; also sets the matcher's case.
    qint32 CompareMethod() const { return m_compareMethod; }
    void SetCompareMethod(qint32 method);

    // --- Filters ------------------------------------------------------------------
    // True when the loader's record passes every filter, in list order;
    // counts each filter passed. False when there are no filters.
    bool MatchNameFilters(const CArboNameLoader& loader);
    bool MatchPlaceFilters(const CArboPlaceLoader& loader);
    bool MatchCitationFilters(const CArboCitationLoader& loader);
    bool MatchAnyCitationPart(const std::vector<qint32>& parts, int count, const CArboCitationLoader& loader,
                              qint32 op, const QString& value);
    // One text test (operators 0 to 6 and 16 to 21; any other fails).
    bool CompareValue(const QString& text, qint32 op, const QString& value);
    // Per filter its line (user variables filled in), " = " and its pass
    // count ("#,##0" in the user's locale), CR LF.
    QString FilterCountsText();

    // --- Actions ------------------------------------------------------------------
    // Applies every action in list order to the values the loader holds.
    void ApplyNameActions(CArboNameLoader& loader);
    void ApplyPlaceActions(CArboPlaceLoader& loader);
    void ApplyCitationActions(CArboCitationLoader& loader);

  private:
    // A name that a compile could not resolve.
    void compileFailure(const QString& message);
    // The new text of a text operator on part text p; False when the part is
    // to stay as it is.
    template <class Loader>
    bool applyTextOperator(const Loader& loader, const CompiledAction& action, QString& text);
    template <class Loader> bool textTest(const Loader& loader, qint32 part, const CompiledFilter& filter);
    bool numberTest(const QString& text, qint32 op, const QString& value) const;
    bool textEquals(QStringView a, QStringView b) const;
    void usePattern(bool regExp, const QString& pattern);
    static int findListItem(const std::vector<RuleListItem>& list, const QString& text);

    IUserQuestions* m_questions = nullptr;
    QWidget* m_owner = nullptr;
    qint32 m_mode = Names;
    std::vector<CSubFieldData> m_catalogue;
    std::array<std::vector<RuleListItem>, 2> m_sourceFields;
    std::vector<RuleListItem> m_styles;
    std::vector<RuleListItem> m_tagTypes;
    std::array<QStringList, 2> m_terms;

    std::vector<CompiledFilter> m_filters;
    std::vector<CompiledAction> m_actions;
    QString m_errorMessage;

    std::array<QString, kUserVariableCount + 1> m_userValues;
    std::array<bool, kUserVariableCount + 1> m_userAsked{};

    qint32 m_compareMethod = 0;
    FindAndReplace m_matcher;
    CSoundex m_soundex;
};

template <class Loader>
QString CRulesEngine::ExpandFieldTokens(const Loader& loader, const QString& text) const
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString result;
    qsizetype start = 1;
    for (;;) {
        qint32 part = 0;
        const qsizetype position = FindFieldToken(start, text, part);
        if (position == 0) {
            result += QStringView(text).mid(start - 1);
            return result;
        }
        result += QStringView(text).mid(start - 1, position - start);
        result += loader.PartValue(part);
        start = position + 2;
        if (start > text.size())
            return result;
    }
}
