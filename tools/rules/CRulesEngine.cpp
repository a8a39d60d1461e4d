/*
 * Keeps a rule set as two lists of text lines, filters and actions, and provides what is needed to
 * read, save and interpret them. Init sets the mode and the choice lists and loads the catalogue,
 * which has to be there before ParseTerm can look up a line's words. LoadRulesText sorts lines
 * into the lists and RulesText joins them again, for files with the user variables' tokens intact
 * and for the log with their values. User variables and field tokens share one convention:
 * positions count from one, and zero means that nothing was found.
 */
#include "tools/rules/CRulesEngine.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "settings/windows/IUserQuestions.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

bool startsWithWord(const QString& text, QLatin1StringView word)
{
    return text.startsWith(word, Qt::CaseInsensitive);
}

} // namespace

CRulesEngine::CRulesEngine(IUserQuestions* questions, QWidget* owner) : m_questions(questions), m_owner(owner)
{
    SetCompareMethod(0);
}

CRulesEngine::~CRulesEngine() = default;

void CRulesEngine::SetQuestions(IUserQuestions* questions, QWidget* owner)
{
    m_questions = questions;
    m_owner = owner;
}

// --- Mode, lists ---------------------------------------------------------------

void CRulesEngine::Init(qint32 mode, const std::vector<RuleListItem>& styleSource,
                        const std::vector<RuleListItem>& tagSource)
{
    m_mode = mode;
    auto copy = [](const std::vector<RuleListItem>& source) {
        // Works on a copy, so the caller's list keeps its first entry.
        std::vector<RuleListItem> list = source;
        // The main window's lists begin with an entry for no particular
        // style or tag type.
        if (!list.empty() && list.front().ItemData == 0)
            list.erase(list.begin());
        return list;
    };
    m_styles = copy(styleSource);
    m_tagTypes = copy(tagSource);
    // Comes last, so that the mode and both lists are in place when the catalogue is loaded.
    Reset();
}

void CRulesEngine::Reset()
{
    LoadCatalogue();
    m_terms[0].clear();
    m_terms[1].clear();
}

QString CRulesEngine::RuleFileExtension() const
{
    switch (m_mode) {
    case Names:
        return QStringLiteral("u5rn");
    case Places:
        return QStringLiteral("u5rp");
    case Citations:
        return QStringLiteral("u5rc");
    default:
        return QString();
    }
}

// --- Rule text ---------------------------------------------------------------------

QString CRulesEngine::RulesText(bool raw)
{
    // Lines come out list by list, so rules that were mixed in the source text are grouped here.
    // When raw is false the variables are replaced without asking, using whatever values they hold
    // at the time.
    QString text;
    for (const QStringList& list : m_terms)
        for (const QString& line : list) {
            text += raw ? line : UserVariables_Process(line, false);
            text += kCrLf;
        }
    return text;
}

// Adds to the lists without emptying them, which is why LoadRuleFile calls Reset first. Line feeds
// are removed and lines are cut at each CR, so a line counts only if a CR ends it, and an empty
// line ends the reading.
void CRulesEngine::LoadRulesText(const QString& text)
{
    QString rest = text;
    rest.remove(QLatin1Char('\n'));
    // Carried from line to line: ParseTerm changes it only on "If" or "Change", so an "And" line
    // without either joins the list of the line before it. Lines ahead of the first such word go
    // into neither list.
    qint32 group = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype cr = rest.indexOf(QLatin1Char('\r'), start);
        if (cr < 0 || cr == start)
            break;
        const QString line = rest.mid(start, cr - start);
        start = cr + 1;
        ParseTerm(line, group);
        if (group == kFilterGroup)
            m_terms[FilterList].append(line);
        else if (group == kActionGroup)
            m_terms[ActionList].append(line);
    }
}

CRulesEngine::ParsedTerm CRulesEngine::ParseTerm(const QString& line, qint32& group) const
{
    ParsedTerm term;
    QStringList fields = line.split(QChar(kSeparator));
    // Missing fields become empty strings and extra ones are dropped, so the indexes below are
    // valid however short the line is.
    fields.resize(5);

    QString field = VbFormat::Trim(fields[0]);
    if (field.isEmpty())
        return term;
    term.Empty = false;
    // The prefixes are taken off in sequence, so "And If X" sets the filter group and leaves "X"
    // to be looked up.
    if (startsWithWord(field, QLatin1StringView("And ")))
        field.remove(0, 4);
    if (startsWithWord(field, QLatin1StringView("If "))) {
        group = kFilterGroup;
        field.remove(0, 3);
    } else if (startsWithWord(field, QLatin1StringView("Change "))) {
        group = kActionGroup;
        field.remove(0, 7);
    }
    term.FieldWord = field;
    // The lookup runs as a chain: the field row's SubGroup is the group searched for the operator,
    // and the operator row's SubGroup becomes the kind of value. If the field is not found, the
    // operator is not looked up either, but the value and replacement are still filled in.
    term.FieldRow = FindCatalogueRow(group, field);
    if (term.FieldRow >= 0) {
        const CSubFieldData& row = m_catalogue[term.FieldRow];
        term.FieldCode = row.Value;
        term.OperatorWord = VbFormat::Trim(fields[1]);
        if (!term.OperatorWord.isEmpty()) {
            term.OperatorRow = FindCatalogueRow(row.SubGroup, term.OperatorWord);
            if (term.OperatorRow >= 0) {
                term.OperatorCode = m_catalogue[term.OperatorRow].Value;
                term.ValueKind = m_catalogue[term.OperatorRow].SubGroup;
            }
        } else if (!m_catalogue.empty()) {
            // Without an operator word, the catalogue's first row stands for
            // the operator row.
            term.ValueKind = m_catalogue.front().SubGroup;
        }
    }
    // Trimming comes before the quotes are removed, so blanks around the quotes go while this trim
    // leaves those inside them alone.
    term.Value = Utility::UnQuote(VbFormat::Trim(fields[2]), false);
    term.Replacement = Utility::UnQuote(VbFormat::Trim(fields[4]), false);
    term.IsChoice = term.ValueKind == 1 || term.ValueKind == 2 || term.ValueKind == 4;
    return term;
}

// --- Rule files ----------------------------------------------------------------

void CRulesEngine::LoadRuleFile(const QString& path)
{
    const QString file = VbFormat::Trim(path);
    if (file.isEmpty())
        return;
    // Set before the file is read, so the path is remembered even if reading it fails.
    LastRuleFile = file;
    QString text = Module1::FileSystem().ReadAll(file);
    // An empty file is refused before the lists are touched: loading it
    // would throw away the rules on show for nothing.
    if (text.isEmpty())
        throw ArbouError(
            RunTimeError::InputPastEndOfFile, QStringLiteral("LoadRuleFile"),
            QStringLiteral("The rule file \"%1\" is empty.").arg(QDir::toNativeSeparators(file)));
    Reset();
    // LoadRulesText cuts lines at CR, so a file with bare line feeds would give it no lines at
    // all. A file that has even one CR is left as it is.
    if (!text.contains(QLatin1Char('\r')))
        text.replace(QLatin1Char('\n'), kCrLf);
    LoadRulesText(text);
}

void CRulesEngine::SaveRuleFile(const QString& path)
{
    static const QString source = QStringLiteral("SaveRuleFile");
    const QString file = VbFormat::Trim(path);
    if (file.isEmpty())
        return;
    LastRuleFile = file;
    // Raw text keeps the variable tokens, so a saved rule asks for its values again when it is
    // next used.
    const QString text = RulesText(true);
    // Checked before the file is opened, so a refusal leaves an existing file untouched. The code
    // is padded to four digits: hexadecimal 142 is shown as U+0142.
    for (const QChar c : text)
        if (Windows1252::fromUnicode(c.unicode()) < 0)
            throw ArbouError(RunTimeError::InvalidProcedureCall, source,
                             QStringLiteral("The character '%1' (U+%2) cannot be written in a rule file.")
                                 .arg(c)
                                 .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
    const QString resolved = Module1::FileSystem().ResolvePath(file);
    if (!QFileInfo(resolved).absoluteDir().exists())
        RunTimeError::raise(RunTimeError::PathNotFound, source);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // does not destroy the earlier rule file.
    QSaveFile out(resolved);
    if (!out.open(QIODevice::WriteOnly) || out.write(Windows1252::encode(text)) < 0 || !out.commit())
        RunTimeError::raise(RunTimeError::PermissionDenied, source);
}

// --- User variables --------------------------------------------------------------

qsizetype CRulesEngine::ParseUserVariable(qsizetype start, const QString& text, qsizetype& length,
                                          int& number, QString& prompt)
{
    qsizetype from = qMax<qsizetype>(start, 1) - 1;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1StringView("[V"), from, Qt::CaseInsensitive);
        if (open < 0)
            return 0;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            return 0;
        const QStringView inner = QStringView(text).mid(open + 1, close - open - 1);
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        const QStringView name = colon < 0 ? inner : inner.left(colon);
        // The name must be the V and a single digit from 1 to 9, so [V0] and [V12] are passed over
        // and the search goes on behind their bracket.
        if (name.size() == 2 && name[1] >= QLatin1Char('1') && name[1] <= QLatin1Char('9')) {
            number = name[1].unicode() - '0';
            QStringView rest;
            if (colon >= 0) {
                rest = inner.mid(colon + 1);
                const qsizetype next = rest.indexOf(QLatin1Char(':'));
                // A second colon ends the prompt; what follows it is ignored.
                if (next >= 0)
                    rest = rest.left(next);
            }
            prompt = VbFormat::Trim(rest.toString());
            if (prompt.isEmpty())
                prompt = QStringLiteral("Value for [U%1]").arg(number);
            length = close - open + 1;
            return open + 1;
        }
        from = close + 1;
    }
}

QString CRulesEngine::UserVariables_Process(const QString& text, bool ask)
{
    if (!text.contains(QLatin1StringView("[V"), Qt::CaseInsensitive))
        return text;
    qsizetype length = 0;
    int number = 0;
    QString prompt;
    if (ask) {
        qsizetype start = 1;
        while (qsizetype position = ParseUserVariable(start, text, length, number, prompt)) {
            // The flag belongs to the number, not the token, so a variable used in several rules
            // is asked for once.
            if (!m_userAsked[number]) {
                // The input box sets the flag only when the user cancels;
                // without a way to ask, nothing can be answered.
                bool cancelled = !m_questions;
                QString answer;
                if (m_questions)
                    answer = m_questions->InputBox(m_owner, prompt,
                                                   QStringLiteral("Set User Variable %1").arg(number),
                                                   cancelled, m_userValues[number]);
                // Only this variable's value is cleared; those answered earlier keep their values
                // and flags. The exception leaves the function before any text is replaced.
                if (cancelled) {
                    m_userValues[number].clear();
                    throw ArbouError(-1, QStringLiteral("UserVariables_Process"),
                                     QStringLiteral("Canceled by User"));
                }
                m_userValues[number] = answer;
                m_userAsked[number] = true;
            }
            start = position + length;
            // The shortest token has four characters.
            if (text.size() - start + 1 < 4)
                break;
        }
    }
    // The search runs over the original text, so an answer that itself contains a token is
    // inserted as it stands. With the value 1900, "a [V2:Year] b" becomes "a ", then "1900", then
    // " b".
    QString result;
    qsizetype start = 1;
    while (qsizetype position = ParseUserVariable(start, text, length, number, prompt)) {
        result += QStringView(text).mid(start - 1, position - start);
        result += m_userValues[number];
        start = position + length;
    }
    result += QStringView(text).mid(start - 1);
    return result;
}

void CRulesEngine::ClearUserVariables()
{
    // The values stay, so the next question still passes the previous answer to the input box.
    m_userAsked.fill(false);
}

bool CRulesEngine::UserVariableSet(int n) const
{
    return n >= 1 && n <= kUserVariableCount && m_userAsked[n];
}

QString CRulesEngine::UserVariableValue(int n) const
{
    return n >= 1 && n <= kUserVariableCount ? m_userValues[n] : QString();
}

void CRulesEngine::SetUserVariableValue(int n, const QString& value)
{
    // Does not mark the variable as asked, so a value set here is handed to the input box and the
    // question still appears.
    if (n >= 1 && n <= kUserVariableCount)
        m_userValues[n] = value;
}

// --- Field tokens ------------------------------------------------------------------

QString CRulesEngine::EncodeFieldTokens(const QString& text) const
{
    struct Token {
        const char* name;
        int part;
    };
    // The numbers are part indexes: 2 and 4 are the given name and surname that Change Name Parts
    // reads through PartValue.
    static const std::vector<Token> names{{"[TITLE]", 0},        {"[PREFIX]", 1},         {"[GIVENNAME]", 2},
                                          {"[PRESURNAME]", 3},   {"[SURNAME]", 4},        {"[SUFFIX]", 5},
                                          {"[OTHERNAME]", 6},    {"[SORTSURNAME]", 7},    {"[SORTGIVEN]", 8},
                                          {"[PRIMARYGIVEN]", 9}, {"[PRIMARYSURNAME]", 10}};
    static const std::vector<Token> places{
        {"[ADDRESSEE]", 0}, {"[DETAIL]", 1}, {"[CITY]", 2},  {"[COUNTY]", 3},  {"[STATE]", 4},
        {"[COUNTRY]", 5},   {"[POSTAL]", 6}, {"[PHONE]", 7}, {"[LATLONG]", 8}, {"[TEMPLE]", 9},
        {"[COMMENT]", 10},  {"[SY]", 11},    {"[EY]", 12}};
    // The closing bracket belongs to each name, so [CD] does not match inside [CD1] and the order
    // of the entries does not matter.
    static const std::vector<Token> citations{
        {"[CD]", 0},      {"[CD1]", 18},      {"[CD2]", 19},    {"[CD3]", 20},
        {"[CD4]", 21},    {"[CD5]", 22},      {"[CD6]", 23},    {"[CD7]", 24},
        {"[CD8]", 25},    {"[CD9]", 26},      {"[CM]", 1},      {"[P1Output]", 13},
        {"[P1Sort]", 14}, {"[P2Output]", 15}, {"[P2Sort]", 16}, {"[CREF]", 2}};
    const std::vector<Token>* tokens = m_mode == Names       ? &names
                                       : m_mode == Places    ? &places
                                       : m_mode == Citations ? &citations
                                                             : nullptr;
    if (!tokens || !text.contains(QLatin1Char('[')))
        return text;
    QString result = text;
    for (const Token& t : *tokens) {
        const QChar code[2] = {QLatin1Char('%'), QChar(char16_t(t.part + 1))};
        const QString name = QString::fromLatin1(t.name);
        result.replace(name.constData(), name.size(), code, 2, Qt::CaseInsensitive);
    }
    return result;
}

// Returns the position of the percent sign counted from one, or zero, and sets the part only on
// success. A part added to the tables must stay at 30 or below, since only codes 1 to 31 are
// recognised.
qsizetype CRulesEngine::FindFieldToken(qsizetype start, const QString& text, qint32& part)
{
    qsizetype from = qMax<qsizetype>(start, 1) - 1;
    for (;;) {
        const qsizetype percent = text.indexOf(QLatin1Char('%'), from);
        if (percent < 0 || percent + 1 >= text.size())
            return 0;
        const char16_t code = text[percent + 1].unicode();
        // An ordinary percent sign, as in "50% of", is followed by a character above 31 and is
        // skipped.
        if (code >= 1 && code <= 31) {
            part = code - 1;
            return percent + 1;
        }
        // Moves on by one character, not two, so a token that directly follows an ordinary percent
        // sign is still found.
        from = percent + 1;
    }
}

// --- Comparing ---------------------------------------------------------------------

void CRulesEngine::SetCompareMethod(qint32 method)
{
    // Only 1 ignores case; any other value, including the constructor's 0, matches it.
    m_compareMethod = method;
    m_matcher.setMatchCase(method != 1);
}
