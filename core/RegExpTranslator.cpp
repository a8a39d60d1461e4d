/*
 * Turns a JavaScript regular expression into an equivalent pattern for PCRE2, or into an error
 * number when the syntax is refused. A recursive-descent parser first builds a tree of nodes. The
 * writer then walks that tree twice: once to give out group numbers and decide which repetitions
 * need help, and once to write the text. The numbering walk must come first and must follow the
 * order in which the parentheses are later written, because PCRE2 counts them itself. Case folding
 * is worked out here through a table of 65,536 entries, and syntax errors travel as an exception
 * that does not leave the entry point.
 */
#include "core/RegExpTranslator.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// These three equal Syntax, UnexpectedQuantifier and MissingBracket of RegExpError in
// core/RegExp.h, so a change in one place needs the same change in the other.
constexpr int kSyntax = 5017;
constexpr int kQuantifier = 5018;
constexpr int kBracket = 5019;

// PCRE2's largest repeat count.
constexpr int kMaxCount = 65535;
// Beyond this many repeats of one character an upper bound is dropped: no
// text the program handles holds a run that long.
constexpr int kUnboundedAbove = 16 * kMaxCount;
// Deepest nesting of groups accepted.
constexpr int kMaxDepth = 400;

using CodeSet = std::bitset<0x10000>;

// Thrown from any depth of the parser and caught in translate(), which hands its number back in
// the result.
struct SyntaxError {
    int number;
};

// Adds both ends and everything between; nothing is added when from is greater than to.
void addRange(CodeSet& set, char16_t from, char16_t to)
{
    // The counter is an int because a char16_t would wrap from 0xffff to 0, and a range ending at
    // 0xffff would loop forever.
    for (int c = from; c <= to; ++c)
        set.set(static_cast<size_t>(c));
}

const CodeSet& digitSet()
{
    // Built at the first call and shared afterwards; callers get a reference and must copy the set
    // before changing it.
    static const CodeSet set = [] {
        CodeSet s;
        addRange(s, u'0', u'9');
        return s;
    }();
    return set;
}

const CodeSet& wordSet()
{
    static const CodeSet set = [] {
        CodeSet s;
        addRange(s, u'0', u'9');
        addRange(s, u'A', u'Z');
        addRange(s, u'a', u'z');
        s.set(u'_');
        return s;
    }();
    return set;
}

// JavaScript's white space and line terminators.
const CodeSet& spaceSet()
{
    static const CodeSet set = [] {
        CodeSet s;
        addRange(s, 0x09, 0x0d);
        for (const char16_t c : {u'\u0020', u'\u00a0', u'\u1680', u'\u2028', u'\u2029', u'\u202f', u'\u205f',
                                 u'\u3000', u'\ufeff'})
            s.set(c);
        addRange(s, 0x2000, 0x200a);
        return s;
    }();
    return set;
}

// Kept as a plain set of everything but the line ends, not as a negated one; putSet() finds the
// shorter spelling by itself.
const CodeSet& dotSet()
{
    static const CodeSet set = [] {
        CodeSet s;
        s.set();
        for (const char16_t c : {u'\n', u'\r', u'\u2028', u'\u2029'})
            s.reset(c);
        return s;
    }();
    return set;
}

// JavaScript's case folding without the "u" flag: a character stands for its
// upper case when that is one character and does not turn a non-ASCII
// character into an ASCII one. next[c] runs through the characters that fold
// alike, round to c again.
struct CaseRing {
    // The micro sign U+00B5, capital mu U+039C and small mu U+03BC share the upper case U+039C, so
    // next leads from 00B5 to 039C to 03BC and back to 00B5. A character without a partner points
    // to itself.
    std::vector<char16_t> next = std::vector<char16_t>(0x10000);
    CaseRing()
    {
        std::vector<char16_t> canonical(0x10000);
        for (int c = 0; c < 0x10000; ++c) {
            canonical[c] = static_cast<char16_t>(c);
            const QString upper = QString(QChar(static_cast<char16_t>(c))).toUpper();
            // The sharp s U+00DF has the two-character upper case "SS" and so stays itself. The
            // long s U+017F would become the ASCII "S", which the second condition forbids, so it
            // stays itself too.
            if (upper.size() == 1 && !(c >= 128 && upper.at(0).unicode() < 128))
                canonical[c] = upper.at(0).unicode();
        }
        // Link the characters of each canonical value into a ring.
        std::vector<int> first(0x10000, -1);
        // Indexed by canonical value, -1 where no character has that value. Both are int because
        // -1 must differ from every code.
        std::vector<int> last(0x10000, -1);
        // Characters come in ascending order, so each one is hung behind the previous member with
        // the same canonical value.
        for (int c = 0; c < 0x10000; ++c) {
            next[c] = static_cast<char16_t>(c);
            const char16_t k = canonical[c];
            if (last[k] >= 0)
                next[last[k]] = static_cast<char16_t>(c);
            else
                first[k] = c;
            last[k] = c;
        }
        // Joins the last member to the first. Without this a walk along next would stay at the
        // last member and closeUnderCase() would not end.
        for (int k = 0; k < 0x10000; ++k) {
            if (last[k] >= 0)
                next[last[k]] = static_cast<char16_t>(first[k]);
        }
    }
};

const CaseRing& caseRing()
{
    // Filling the table takes a pass over all 65,536 codes, so it waits until a pattern that
    // ignores case first asks for it.
    static const CaseRing ring;
    return ring;
}

// Adds to the set every character that folds like a member: {k} becomes {K, k}.
void closeUnderCase(CodeSet& set)
{
    const CaseRing& ring = caseRing();
    CodeSet closed = set;
    for (size_t c = 0; c < set.size(); ++c) {
        if (!set.test(c))
            continue;
        // Goes round the ring until it is back at c, so c itself needs no adding and a ring of one
        // does no work.
        for (char16_t d = ring.next[c]; d != c; d = ring.next[d])
            closed.set(d);
    }
    set = closed;
}

// One element of the parsed pattern, owning its children by value. Group, NonCapture and both
// lookaheads have one child, an Alternation; an Alternation has one Sequence per branch; a Repeat
// has one child, the repeated item. The parser fills the fields down to children, and
// Writer::number() the rest.
struct Node {
    enum Kind {
        Alternation,
        Sequence,
        Char,
        Class,
        Group,
        NonCapture,
        Lookahead,
        NegativeLookahead,
        LineStart,
        LineEnd,
        WordBoundary,
        NotWordBoundary,
        BackReference,
        Repeat,
    };
    Kind kind = Sequence;
    char16_t ch = 0;
    // Shared and constant, so copying a Node does not copy the 8 KB bit set; whoever wants to
    // change it takes a copy first.
    std::shared_ptr<const CodeSet> set;
    // Kept apart from the set because, ignoring case, the set must be closed before it is
    // inverted. For [^k], {k} becomes {K, k} and then the complement. Inverting first would leave
    // K in the set, and closing would bring k back.
    bool negated = false;
    int number = 0; // group or back-reference: the JavaScript group number
    int min = 0;
    int max = -1; // -1: no upper bound
    bool greedy = true;
    std::vector<Node> children;
    // Filled in when numbering for PCRE2.
    int pcreNumber = 0;
    // The PCRE2 number of the group that encloses one pass of a Repeat: the item's own group or a
    // hidden one around it, and 0 when no pass needs marking.
    int marker = 0;
    // Set when each pass is followed by a callout that names the marker group.
    bool emptyCheck = false;
    int startGroup = 0;         // an empty hidden group just before a repetition
    bool emptyFallback = false; // the empty first pass as a branch of its own

    static Node make(Kind kind)
    {
        Node n;
        n.kind = kind;
        return n;
    }
    static Node character(char16_t c)
    {
        Node n = make(Char);
        n.ch = c;
        return n;
    }
    static Node characterSet(const CodeSet& set, bool negated = false)
    {
        Node n = make(Class);
        n.set = std::make_shared<const CodeSet>(set);
        n.negated = negated;
        return n;
    }
};

bool isDecimal(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isOctal(char16_t c)
{
    return c >= u'0' && c <= u'7';
}

// Gives -1 for anything but a hexadecimal digit, which includes the 0 that peek() returns past the
// end.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Reads the pattern with one cursor, m_i, going from disjunction() to alternative(), term(),
// atom() and group(), which calls disjunction() again. Each method starts at the first character
// of its construct and leaves the cursor just after it. The pattern is held by reference and must
// outlive the parser.
class Parser
{
  public:
    explicit Parser(const QString& pattern) : m_p(pattern), m_totalGroups(countGroups(pattern)) {}

    Node parse()
    {
        Node root = disjunction();
        if (m_i < m_p.size()) // only an unmatched ")" ends a disjunction early
            throw SyntaxError{kSyntax};
        return root;
    }

    int groupCount() const { return m_totalGroups; }

  private:
    // The position of the first unescaped "]" at or after `from`, or -1.
    static qsizetype closingBracketAfter(const QString& p, qsizetype from)
    {
        // An escape is stepped over with the character after it, so the "]" of "\]" does not
        // count.
        for (qsizetype i = from; i < p.size(); ++i) {
            const char16_t c = p.at(i).unicode();
            if (c == u'\\')
                ++i;
            else if (c == u']')
                return i;
        }
        return -1;
    }

    // The capturing groups of the whole pattern: a back-reference may name a
    // group that comes after it.
    static int countGroups(const QString& p)
    {
        // Must skip escapes and classes just as the parser does. The writer sizes its table of
        // group numbers by this count and indexes it by the numbers group() gives out, so a count
        // too low would lead to access past the end.
        int count = 0;
        for (qsizetype i = 0; i < p.size(); ++i) {
            const char16_t c = p.at(i).unicode();
            if (c == u'\\') {
                // Passes over the escaped character, so "\(" opens no group and "\[" no class.
                ++i;
            } else if (c == u'[') {
                qsizetype j = i + 1;
                if (j < p.size() && p.at(j) == u'^')
                    ++j;
                // Follows the rule of characterClass() for a leading "]": in "[](]" the class
                // holds "]" and "(", and no group is counted.
                if (j < p.size() && p.at(j) == u']' && closingBracketAfter(p, j + 1) >= 0)
                    ++j;
                const qsizetype end = closingBracketAfter(p, j);
                // An unclosed class makes parse() fail, so the rest need not be counted.
                if (end < 0)
                    break;
                i = end;
            } else if (c == u'(' && !(i + 1 < p.size() && p.at(i + 1) == u'?')) {
                ++count;
            }
        }
        return count;
    }

    // k may be negative: peek(-1) gives the character just passed. Past the end peek() returns 0,
    // which a pattern can also contain as a real character, so code that takes 0 as a possible
    // value asks atEnd() as well.
    bool atEnd(qsizetype k = 0) const { return m_i + k >= m_p.size(); }
    char16_t peek(qsizetype k = 0) const { return atEnd(k) ? 0 : m_p.at(m_i + k).unicode(); }

    // Returns an Alternation even for a single branch, and an empty branch is an empty Sequence,
    // so "(|a)" has two children. It stops at ")" or at the end and leaves it to the caller to
    // judge which of them is right.
    Node disjunction()
    {
        Node alternation = Node::make(Node::Alternation);
        alternation.children.push_back(alternative());
        while (!atEnd() && peek() == u'|') {
            ++m_i;
            alternation.children.push_back(alternative());
        }
        return alternation;
    }

    Node alternative()
    {
        Node sequence = Node::make(Node::Sequence);
        while (!atEnd() && peek() != u'|' && peek() != u')')
            term(sequence);
        return sequence;
    }

    // Reads a "{n}", "{n,}" or "{n,m}" at the cursor without moving it; false
    // when the brace does not start one (then it is a plain character).
    bool bracedQuantifier(int& min, int& max, qsizetype& length) const
    {
        // Works on its own position k, so a failed attempt costs nothing. On failure min and max
        // may already be overwritten, and callers must not use them.
        qsizetype k = m_i + 1;
        auto number = [&](int& value) {
            const qsizetype start = k;
            long long v = 0;
            while (k < m_p.size() && isDecimal(m_p.at(k).unicode())) {
                // Capped at INT_MAX after each digit, so any number of digits fits: the largest
                // step is INT_MAX * 10 + 9, well inside a long long.
                v = std::min<long long>(v * 10 + (m_p.at(k).unicode() - u'0'), INT_MAX);
                ++k;
            }
            value = static_cast<int>(v);
            return k > start;
        };
        // A lower bound is required: "{,5}" is read as plain characters.
        if (!number(min))
            return false;
        // "{3}" keeps max equal to min, "{3,}" sets it to -1, and "{3,7}" replaces it with 7.
        max = min;
        if (k < m_p.size() && m_p.at(k) == u',') {
            ++k;
            if (!number(max))
                max = -1;
        }
        if (k >= m_p.size() || m_p.at(k) != u'}')
            return false;
        // Counts both braces, so "{2,5}" gives 5.
        length = k + 1 - m_i;
        return true;
    }

    bool quantifierFollows() const
    {
        const char16_t c = peek();
        if (atEnd())
            return false;
        if (c == u'*' || c == u'+' || c == u'?')
            return true;
        int min = 0;
        int max = 0;
        qsizetype length = 0;
        return c == u'{' && bracedQuantifier(min, max, length);
    }

    // Reads one assertion, or one atom with its quantifier, and appends it. Assertions return
    // before a quantifier is looked for, so in "^*" the next call meets "*" first and raises the
    // quantifier error. A lookahead is read as an atom and may be repeated.
    void term(Node& sequence)
    {
        const char16_t c = peek();
        switch (c) {
        case u'^':
            ++m_i;
            sequence.children.push_back(Node::make(Node::LineStart));
            return;
        case u'$':
            ++m_i;
            sequence.children.push_back(Node::make(Node::LineEnd));
            return;
        case u'*':
        case u'+':
        case u'?':
            throw SyntaxError{kQuantifier};
        case u'{':
            // "{2}" with nothing before it is an error, while "{a" falls through to atom() and is
            // a plain brace.
            if (quantifierFollows())
                throw SyntaxError{kQuantifier};
            break;
        case u'\\':
            // Handled here and not in atomEscape(), so that no quantifier is accepted after a word
            // boundary.
            if (peek(1) == u'b' || peek(1) == u'B') {
                m_i += 2;
                sequence.children.push_back(
                    Node::make(peek(-1) == u'b' ? Node::WordBoundary : Node::NotWordBoundary));
                return;
            }
            break;
        default:
            break;
        }
        Node atom = this->atom();
        // Just one quantifier is taken: the second "*" of "a**" starts the next term and is
        // refused there.
        if (quantifierFollows())
            atom = quantified(std::move(atom));
        sequence.children.push_back(std::move(atom));
    }

    // Call it only when quantifierFollows() is true; the braced branch relies on that and does not
    // test the result of bracedQuantifier() again.
    Node quantified(Node atom)
    {
        Node repeat = Node::make(Node::Repeat);
        const char16_t c = peek();
        if (c == u'*') {
            repeat.min = 0;
            repeat.max = -1;
            ++m_i;
        } else if (c == u'+') {
            repeat.min = 1;
            repeat.max = -1;
            ++m_i;
        } else if (c == u'?') {
            repeat.min = 0;
            repeat.max = 1;
            ++m_i;
        } else {
            qsizetype length = 0;
            bracedQuantifier(repeat.min, repeat.max, length);
            // "{5,2}" is refused; max is tested for being 0 or more first, because -1 stands for
            // no upper bound.
            if (repeat.max >= 0 && repeat.max < repeat.min)
                throw SyntaxError{kQuantifier};
            m_i += length;
        }
        // This "?" belongs to the quantifier just read; left in place, it would look like a second
        // one with nothing to repeat.
        if (!atEnd() && peek() == u'?') {
            repeat.greedy = false;
            ++m_i;
        }
        repeat.children.push_back(std::move(atom));
        return repeat;
    }

    Node atom()
    {
        const char16_t c = peek();
        switch (c) {
        case u'.':
            ++m_i;
            return Node::characterSet(dotSet());
        case u'[':
            return characterClass();
        case u'(':
            return group();
        case u'\\':
            return atomEscape();
        // Also takes "]", "}" and a "{" that starts no quantifier as themselves. "|" and ")" do
        // not get here because alternative() stops at them.
        default:
            ++m_i;
            return Node::character(c);
        }
    }

    Node group()
    {
        // The parser and the later walks over the tree all recurse once or more per group, so this
        // limit also bounds their use of the stack. The 401st nested group is a syntax error.
        if (++m_depth > kMaxDepth)
            throw SyntaxError{kSyntax};
        ++m_i;
        Node node;
        if (peek() == u'?') {
            const char16_t kind = peek(1);
            if (kind == u':')
                node = Node::make(Node::NonCapture);
            else if (kind == u'=')
                node = Node::make(Node::Lookahead);
            else if (kind == u'!')
                node = Node::make(Node::NegativeLookahead);
            else
                throw SyntaxError{kSyntax};
            m_i += 2;
        } else {
            node = Node::make(Node::Group);
            // The number is taken before the content is read, since JavaScript counts opening
            // parentheses: in "((a)b)" the outer group is 1 and the inner 2.
            node.number = ++m_groupsSeen;
        }
        node.children.push_back(disjunction());
        if (atEnd())
            throw SyntaxError{kSyntax};
        ++m_i; // ")"
        --m_depth;
        if (node.kind == Node::Group) {
            // Inner groups close first, so the list may grow past a group that is still open; its
            // entry stays false until its own ")" is read.
            if (m_closedGroups.size() < static_cast<size_t>(node.number))
                m_closedGroups.resize(node.number);
            m_closedGroups[node.number - 1] = true;
        }
        return node;
    }

    // The code of a legacy octal escape whose first digit is at the cursor:
    // up to three digits for a value up to 0377.
    char16_t octal()
    {
        int value = peek() - u'0';
        // Three digits are allowed only after a first digit of 0 to 3, which keeps the value
        // within 0377. "\101" is 65, the letter A, while "\400" is "\40", a space, followed by
        // "0".
        const int maxDigits = value <= 3 ? 3 : 2;
        ++m_i;
        for (int digits = 1; digits < maxDigits && !atEnd() && isOctal(peek()); ++digits, ++m_i)
            value = value * 8 + (peek() - u'0');
        return static_cast<char16_t>(value);
    }

    // "\x" with two hexadecimal digits or "\u" with four, the cursor after
    // the letter; false leaves the cursor there (the letter stands for itself).
    bool hexEscape(int digits, char16_t& code)
    {
        // All digits are looked at before the cursor moves, so a failure needs no stepping back.
        int value = 0;
        for (int k = 0; k < digits; ++k) {
            const int v = hexValue(peek(k));
            if (atEnd(k) || v < 0)
                return false;
            value = value * 16 + v;
        }
        m_i += digits;
        code = static_cast<char16_t>(value);
        return true;
    }

    // An escape that is one character or a set in both atoms and classes.
    // The cursor is on the letter after the backslash; true when handled.
    bool commonEscape(Node& out)
    {
        const char16_t e = peek();
        switch (e) {
        case u'd':
        case u'D':
            ++m_i;
            out = Node::characterSet(digitSet(), e == u'D');
            return true;
        case u'w':
        case u'W':
            ++m_i;
            out = Node::characterSet(wordSet(), e == u'W');
            return true;
        case u's':
        case u'S':
            ++m_i;
            out = Node::characterSet(spaceSet(), e == u'S');
            return true;
        case u'f':
            ++m_i;
            out = Node::character(0x0c);
            return true;
        case u'n':
            ++m_i;
            out = Node::character(0x0a);
            return true;
        case u'r':
            ++m_i;
            out = Node::character(0x0d);
            return true;
        case u't':
            ++m_i;
            out = Node::character(0x09);
            return true;
        case u'v':
            ++m_i;
            out = Node::character(0x0b);
            return true;
        case u'x':
        case u'u': {
            ++m_i;
            char16_t code = e;
            hexEscape(e == u'x' ? 2 : 4, code);
            out = Node::character(code);
            return true;
        }
        // The cursor stays on the letter, and the caller decides, because the remaining escapes
        // differ between atoms and classes.
        default:
            return false;
        }
    }

    Node atomEscape()
    {
        ++m_i; // the backslash
        // A backslash at the very end has nothing to escape.
        if (atEnd())
            throw SyntaxError{kSyntax};
        Node node;
        if (commonEscape(node))
            return node;
        const char16_t e = peek();
        if (e == u'c') {
            if (isAsciiLetter(peek(1))) {
                m_i += 2;
                // The cursor has moved on, so peek(-1) is the letter. Both cases give the same
                // code: "A" is 65 and "a" is 97, and each leaves 1.
                return Node::character(static_cast<char16_t>(peek(-1) % 32));
            }
            return Node::character(u'\\'); // "c" is read next as itself
        }
        // "\0" alone is the character 0. With a digit behind it, as in "\01", it goes on to the
        // octal reading below.
        if (e == u'0' && !isDecimal(peek(1))) {
            ++m_i;
            return Node::character(0);
        }
        // The whole number is read first and is a back-reference only if the pattern has that many
        // groups. With ten groups "\10" is group 10; with three, the cursor goes back and the
        // octal reading gives the character 8.
        if (isDecimal(e)) {
            const qsizetype start = m_i;
            long long value = 0;
            while (!atEnd() && isDecimal(peek())) {
                value = std::min<long long>(value * 10 + (peek() - u'0'), INT_MAX);
                ++m_i;
            }
            if (e != u'0' && value <= m_totalGroups) {
                const int group = static_cast<int>(value);
                if (m_closedGroups.size() < static_cast<size_t>(group) || !m_closedGroups[group - 1]) {
                    // Inside its group or before it, a back-reference meets
                    // the group empty: in an earlier pass of a repetition
                    // the group is emptied again when the pass starts.
                    node = Node::make(Node::NonCapture);
                    // The same shape as a parsed "(?:)". Being a group, it can carry a quantifier,
                    // as in "\1*(a)", and the writer needs no special case.
                    node.children.push_back(Node::make(Node::Alternation));
                    node.children.front().children.push_back(Node::make(Node::Sequence));
                    return node;
                }
                node = Node::make(Node::BackReference);
                node.number = group;
                return node;
            }
            m_i = start;
            // Not octal digits, so the digit stands for itself, and a digit after it is read as
            // the next atom.
            if (e == u'8' || e == u'9') {
                ++m_i;
                return Node::character(e);
            }
            return Node::character(octal());
        }
        ++m_i;
        return Node::character(e); // any other character stands for itself
    }

    // One member of a class: a character (set stays null) or a set.
    struct ClassAtom {
        char16_t ch = 0;
        std::shared_ptr<const CodeSet> set;
    };

    ClassAtom classAtom()
    {
        if (atEnd())
            throw SyntaxError{kBracket};
        const char16_t c = peek();
        ++m_i;
        if (c != u'\\')
            return {c, nullptr};
        if (atEnd())
            throw SyntaxError{kBracket};
        Node node;
        if (commonEscape(node)) {
            if (node.kind == Node::Char)
                return {node.ch, nullptr};
            if (!node.negated)
                return {0, node.set};
            // A class joins all its members in one set, so "\D" in "[\Da]" has to be inverted at
            // once and cannot keep a negated flag. It is done on a copy because the node's set is
            // constant.
            auto inverse = std::make_shared<CodeSet>(*node.set);
            inverse->flip();
            return {0, inverse};
        }
        const char16_t e = peek();
        // Inside a class "\b" is the backspace character and not a word boundary.
        if (e == u'b') {
            ++m_i;
            return {0x08, nullptr};
        }
        if (e == u'c') {
            const char16_t letter = peek(1);
            // A class accepts digits and "_" here as well, unlike atomEscape(): "\c1" is 49 % 32,
            // the character 17.
            if (isAsciiLetter(letter) || isDecimal(letter) || letter == u'_') {
                m_i += 2;
                return {static_cast<char16_t>(letter % 32), nullptr};
            }
            return {u'\\', nullptr}; // "c" is read next as itself
        }
        // A class has no back-references, so "\1" is the character 1 whatever groups exist. "\8"
        // and "\9" drop through to the digit itself.
        if (isOctal(e))
            return {octal(), nullptr};
        ++m_i;
        return {e, nullptr};
    }

    Node characterClass()
    {
        ++m_i; // "["
        bool negated = false;
        if (peek() == u'^' && !atEnd()) {
            negated = true;
            ++m_i;
        }
        // May stay empty, as for "[]". With negated set, "[^]", the writer inverts it to every
        // character.
        CodeSet set;
        // The script engine reads a "]" right after "[" or "[^" as a literal
        // when another "]" closes the class ("[^]]" is anything but "]"), and
        // as JavaScript's empty class otherwise ("[^]" is any character).
        if (peek() == u']' && closingBracketAfter(m_p, m_i + 1) >= 0) {
            set.set(u']');
            ++m_i;
        }
        while (true) {
            if (atEnd())
                throw SyntaxError{kBracket};
            if (peek() == u']') {
                ++m_i;
                break;
            }
            const ClassAtom from = classAtom();
            // A "-" just before the closing "]" makes no range, so "[a-]" holds "a" and "-"; the
            // "-" is then read by the next classAtom().
            if (peek() == u'-' && !atEnd(1) && peek(1) != u']') {
                ++m_i;
                const ClassAtom to = classAtom();
                if (from.set || to.set) {
                    // A set at either end makes no range: both ends and "-".
                    for (const ClassAtom& end : {from, to}) {
                        if (end.set)
                            set |= *end.set;
                        else
                            set.set(end.ch);
                    }
                    set.set(u'-');
                } else if (from.ch > to.ch) {
                    // A range out of order, such as "[z-a]", has the general syntax number and not
                    // the one for brackets.
                    throw SyntaxError{kSyntax};
                } else {
                    addRange(set, from.ch, to.ch);
                }
            } else if (from.set) {
                set |= *from.set;
            } else {
                set.set(from.ch);
            }
        }
        return Node::characterSet(set, negated);
    }

    const QString& m_p;
    qsizetype m_i = 0;
    int m_totalGroups = 0;
    int m_groupsSeen = 0;
    int m_depth = 0;
    // Indexed by group number minus one and true once the group's ")" has been read; atomEscape()
    // tells by it a real back-reference from one that can only meet an empty group.
    std::vector<bool> m_closedGroups;
};

// Writing a character by its code takes away any meaning it has in PCRE2's syntax, inside a class
// too: "-" becomes \x{2d}.
QString hex(char16_t c)
{
    return QStringLiteral("\\x{") + QString::number(c, 16) + QLatin1Char('}');
}

// Numbers the tree and then writes it. The output text, the last group number and the repetition
// list only grow from one call to the next, so an object serves for one tree.
class Writer
{
  public:
    Writer(bool ignoreCase, bool multiLine) : m_ignoreCase(ignoreCase), m_multiLine(multiLine) {}

    RegExpTranslator::Result write(Node& root, int groupCount)
    {
        RegExpTranslator::Result result;
        m_groupNumbers.resize(groupCount);
        // Must run before put(), which reads the markers, flags and group numbers set here, and
        // before the counts and lists are copied into the result.
        number(root);
        result.groupCount = groupCount;
        // Counts the hidden groups too, so it can exceed groupCount.
        result.pcreGroupCount = m_next;
        result.groupNumbers = m_groupNumbers;
        result.repetitions = m_repetitions;
        result.emptyBranch = m_emptyBranch || hasEmptyBranch(root);
        put(root);
        result.pattern = m_out;
        return result;
    }

  private:
    static bool isSingleCharacter(const Node& n) { return n.kind == Node::Char || n.kind == Node::Class; }

    static bool isLookahead(const Node& n)
    {
        return n.kind == Node::Lookahead || n.kind == Node::NegativeLookahead;
    }

    // Looks below the node and not at the node itself. An item that is a group without inner
    // groups, as in "(a)*", needs no reset, since each pass sets that group anew.
    static bool containsGroup(const Node& n)
    {
        return std::any_of(n.children.begin(), n.children.end(),
                           [](const Node& c) { return c.kind == Node::Group || containsGroup(c); });
    }

    static void collectGroups(const Node& n, QList<int>& groups)
    {
        for (const Node& c : n.children) {
            if (c.kind == Node::Group)
                groups.append(c.pcreNumber);
            // Adds the hidden group of a nested repetition. When the marker is the item's own
            // group, the recursive call finds it as a Group, and this test keeps it from being
            // listed twice.
            if (c.kind == Node::Repeat && c.marker && c.marker != c.children.front().pcreNumber)
                groups.append(c.marker);
            collectGroups(c, groups);
        }
    }

    // Gives each group its PCRE2 number in the order of the opening
    // parentheses, with a hidden group before a repeated item whose inner
    // groups must be dropped between passes.
    // True when the item can match the empty text.
    static bool nullable(const Node& n)
    {
        // Errs towards true: a back-reference counts as able to be empty whatever its group holds.
        // A needless true costs only an extra check, while a wrong false would let a repetition
        // take empty passes that JavaScript refuses.
        switch (n.kind) {
        case Node::Char:
        case Node::Class:
            return false;
        case Node::Alternation:
            return std::any_of(n.children.begin(), n.children.end(), nullable);
        // An empty sequence gives true, because all_of holds for no elements; that makes the
        // second branch of "(a|)" nullable.
        case Node::Sequence:
            return std::all_of(n.children.begin(), n.children.end(), nullable);
        case Node::Group:
        case Node::NonCapture:
            return nullable(n.children.front());
        case Node::Repeat:
            return n.min == 0 || nullable(n.children.front());
        default: // assertions and back-references
            return true;
        }
    }

    // Wants at least two branches: "(a|)" qualifies, while "(a*)" does not, although it can match
    // the empty text.
    static bool hasEmptyBranch(const Node& n)
    {
        if (n.kind == Node::Alternation && n.children.size() > 1 &&
            std::any_of(n.children.begin(), n.children.end(), nullable))
            return true;
        return std::any_of(n.children.begin(), n.children.end(), hasEmptyBranch);
    }

    // Numbers must be given in the order put() writes the parentheses: the empty start group, the
    // hidden marker, then the item. For "(?:a(b)?)*" the marker gets 1 and the visible group 2, so
    // the text is ((?:a(b)?))* and JavaScript's group 1 is found as PCRE2's group 2.
    void number(Node& n)
    {
        if (n.kind == Node::Repeat && !isLookahead(n.children.front())) {
            Node& item = n.children.front();
            const bool passes = n.max < 0 || n.max > 1;
            // PCRE2 keeps a group's text from an earlier pass, while JavaScript clears it. With
            // "(?:(a)|b)*" on "ab", the last pass takes "b" and group 1 must end up unset, so such
            // repetitions are recorded with the groups to clear.
            const bool resets = passes && containsGroup(item);
            // JavaScript refuses a pass that matches the empty text once the
            // required passes are done; a callout checks it where none or
            // one is required. With one, an empty pass is taken only where
            // the repetition starts, which a hidden empty group marks.
            n.emptyCheck = (n.min == 0 || (n.min == 1 && passes)) && nullable(item);
            // Greedy, the empty first pass comes after every repetition of
            // passes that are not empty, as in JavaScript's order of trying.
            n.emptyFallback = n.emptyCheck && n.min == 1 && n.greedy;
            // Taken before the marker, as its "()" is written in front of the whole repetition.
            if (n.emptyCheck && n.min == 1 && !n.greedy)
                n.startGroup = ++m_next;
            if (n.emptyFallback)
                m_emptyBranch = true;
            if (resets || n.emptyCheck) {
                if (item.kind != Node::Group)
                    n.marker = ++m_next;
                // The entry is reserved before the item is numbered, so an outer repetition
                // precedes the ones inside it. It is reached by index because nested calls append
                // to the same list and may move its elements.
                const qsizetype index = m_repetitions.size();
                if (resets)
                    m_repetitions.append(RegExpTranslator::Repetition{});
                number(item);
                // An item that is a group gets its number only in the call above, so it can serve
                // as the marker only now. The inner groups are collected after that call for the
                // same reason.
                if (item.kind == Node::Group)
                    n.marker = item.pcreNumber;
                if (resets) {
                    m_repetitions[index].marker = n.marker;
                    collectGroups(item, m_repetitions[index].groups);
                }
                // The item is numbered already; going on to the loop below would number its groups
                // a second time.
                return;
            }
        }
        if (n.kind == Node::Group) {
            n.pcreNumber = ++m_next;
            // Back-references are written through this table, from JavaScript's number to PCRE2's.
            m_groupNumbers[n.number - 1] = n.pcreNumber;
        }
        for (Node& c : n.children)
            number(c);
    }

    // Takes the set by value, as closing it under case changes it.
    void putSet(CodeSet set)
    {
        if (m_ignoreCase)
            closeUnderCase(set);
        // PCRE2 reads a "]" right after "[" as a member by default, so a class matching nothing is
        // written as the complement of every code.
        if (set.none()) {
            m_out += QStringLiteral("[^\\x{0}-\\x{ffff}]");
            return;
        }
        auto ranges = [](const CodeSet& s) {
            QString text;
            int count = 0;
            for (size_t c = 0; c < s.size(); ++c) {
                if (!s.test(c))
                    continue;
                size_t end = c;
                // Runs of neighbouring codes become one range, and c then jumps to the end of the
                // run.
                while (end + 1 < s.size() && s.test(end + 1))
                    ++end;
                text += hex(static_cast<char16_t>(c));
                if (end > c)
                    text += QLatin1Char('-') + hex(static_cast<char16_t>(end));
                ++count;
                c = end;
            }
            return std::make_pair(text, count);
        };
        const auto [positive, positiveCount] = ranges(set);
        const auto [negative, negativeCount] = ranges(~set);
        // Picks the form with fewer ranges. The set of "." has four ranges and its complement
        // three, so it becomes [^\x{a}\x{d}\x{2028}-\x{2029}]. A full set has no complement to
        // write, hence the test for more than 0.
        if (negativeCount > 0 && negativeCount < positiveCount)
            m_out += QStringLiteral("[^") + negative + QLatin1Char(']');
        else
            m_out += QLatin1Char('[') + positive + QLatin1Char(']');
    }

    void putChar(char16_t c)
    {
        // Ignoring case, a non-ASCII letter is written as a class of its whole ring: U+00E9
        // becomes [\x{c9}\x{e9}]. An ASCII letter is written as it is, and its other case is left
        // to the engine.
        if (m_ignoreCase && c >= 128 && caseRing().next[c] != c) {
            CodeSet set;
            set.set(c);
            putSet(set);
        } else if ((c >= u'0' && c <= u'9') || isAsciiLetter(c)) {
            m_out += QChar(c);
        } else {
            m_out += hex(c);
        }
    }

    static QString count(int value) { return QString::number(value); }

    static QString quantifier(int min, int max, bool greedy)
    {
        QString q;
        // A negative max means no upper bound. The order of the tests matters: the branches that
        // compare or print max come after those that deal with a negative one.
        if (min == 0 && max < 0)
            q = QStringLiteral("*");
        else if (min == 1 && max < 0)
            q = QStringLiteral("+");
        else if (min == 0 && max == 1)
            q = QStringLiteral("?");
        else if (max < 0)
            q = QLatin1Char('{') + count(min) + QStringLiteral(",}");
        else if (min == max)
            q = QLatin1Char('{') + count(min) + QLatin1Char('}');
        else
            q = QLatin1Char('{') + count(min) + QLatin1Char(',') + count(max) + QLatin1Char('}');
        return greedy ? q : q + QLatin1Char('?');
    }

    // Up to extra more repeats of one character, longest first (or shortest
    // first when not greedy), in pieces PCRE2 can count.
    void putOptionalRepeats(const QString& item, int extra, bool greedy)
    {
        // With extra = 70000 and greedy, the text is (?:a{65535}a{0,4465}|a{0,65534}). The second
        // branch stops at 65534 because the first already covers 65535. The caller passes at most
        // 16 times 65535, so no more than 15 such groups nest.
        if (extra <= kMaxCount) {
            if (extra > 0)
                m_out += item + quantifier(0, extra, greedy);
            return;
        }
        const QString full = item + QLatin1Char('{') + count(kMaxCount) + QLatin1Char('}');
        const QString fewer = item + quantifier(0, kMaxCount - 1, greedy);
        m_out += QStringLiteral("(?:");
        if (greedy) {
            m_out += full;
            putOptionalRepeats(item, extra - kMaxCount, greedy);
            m_out += QLatin1Char('|') + fewer;
        } else {
            m_out += fewer + QLatin1Char('|') + full;
            putOptionalRepeats(item, extra - kMaxCount, greedy);
        }
        m_out += QLatin1Char(')');
    }

    // One pass of a repeated item, in the group that marks it if that is a
    // hidden one.
    void putPass(const Node& n)
    {
        // A marker equal to the item's own number means the item writes its parentheses itself; a
        // second pair would shift every later group number.
        const Node& item = n.children.front();
        if (n.marker && n.marker != item.pcreNumber) {
            m_out += QLatin1Char('(');
            put(item);
            m_out += QLatin1Char(')');
        } else {
            put(item);
        }
    }

    // A repetition that may match the empty text only, with the same groups
    // as the full one: its required passes, all empty, capture as one pass
    // does; with none required it makes no pass.
    void putEmptyRepeat(const Node& n)
    {
        // The start group has a number, so it must be written here too, although no callout in
        // this branch names it.
        if (n.startGroup)
            m_out += QStringLiteral("()");
        if (n.min == 0) {
            // (?!) cannot match, so the optional part is skipped and its groups stay unset, but
            // its parentheses are still counted and later groups keep their numbers.
            m_out += QStringLiteral("(?:(?!)");
            putPass(n);
            m_out += QStringLiteral(")?");
        } else {
            putPass(n);
        }
    }

    // Uses m_out as a work area: the text so far is set aside in before, the pass is written alone
    // so that it can be wrapped or repeated, and the two are joined again.
    void putRepeat(const Node& n)
    {
        const Node& item = n.children.front();
        if (isLookahead(item)) {
            // A repeated lookahead is tested once; with no required pass it
            // is skipped, as the pass would match the empty text.
            if (n.min == 0) {
                m_out += QStringLiteral("(?:(?!)");
                put(item);
                m_out += QStringLiteral(")?");
            } else {
                put(item);
            }
            return;
        }
        // Comes ahead of all other forms, since a pass that must be empty needs neither a count
        // nor a callout of its own.
        if (m_emptyOnly) {
            putEmptyRepeat(n);
            return;
        }
        const QString before = m_out;
        m_out.clear();
        putPass(n);
        if (n.emptyFallback) {
            // (?|(?:(X)(?C{m}))+|(X')(?C{=m})), where X' is X matching the
            // empty text only: the branch reset gives the groups of both the
            // same numbers.
            const QString passText = m_out;
            m_out.clear();
            // Makes put() replace each character by a failing (?!) and each repetition by its
            // empty form. This point is reached only with the flag off, so setting it to false
            // afterwards restores it.
            m_emptyOnly = true;
            putPass(n);
            m_emptyOnly = false;
            const QString emptyPassText = m_out;
            // "(a*)+" becomes (?|(?:(a*)(?C{1}))+|((?:(?!)(?!))?)(?C{=1})). Both branches must
            // hold the same number of groups, or the numbers after them would no longer fit those
            // from number().
            m_out = before + QStringLiteral("(?|(?:") + passText + QStringLiteral("(?C{") + count(n.marker) +
                    QStringLiteral("}))") + quantifier(1, n.max > kMaxCount ? -1 : n.max, true) +
                    QLatin1Char('|') + emptyPassText + QStringLiteral("(?C{=") + count(n.marker) +
                    QStringLiteral("}))");
            return;
        }
        // The callout follows the pass directly, inside the repeated group, so it runs once per
        // pass. "(|a)+?" becomes ()(?:(|a)(?C{2,1}))+?, where 2 is the marker and 1 the empty
        // start group.
        if (n.emptyCheck) {
            QString marks = count(n.marker);
            if (n.startGroup)
                marks += QLatin1Char(',') + count(n.startGroup);
            m_out = QStringLiteral("(?:") + m_out + QStringLiteral("(?C{") + marks + QStringLiteral("}))");
        }
        const QString itemText = m_out;
        m_out = before;
        int min = n.min;
        int max = n.max;
        // Counts within PCRE2's limit go out as they are. Larger ones are cut down here for
        // groups, and only a single character, which captures nothing, goes on to be written in
        // several pieces.
        if (!isSingleCharacter(item) || (min <= kMaxCount && max <= kMaxCount)) {
            min = std::min(min, kMaxCount);
            if (max > kMaxCount)
                max = -1;
            if (n.startGroup)
                m_out += QStringLiteral("()");
            m_out += itemText + quantifier(min, max, n.greedy);
            return;
        }
        if (max > kUnboundedAbove)
            max = -1;
        // Writes the required repeats in pieces of at most 65,535. "a{70000,70010}" gives
        // a{65535}a{4465}, and the optional rest adds a{0,10}.
        for (int left = min; left > 0; left -= std::min(left, kMaxCount))
            m_out += itemText + QLatin1Char('{') + count(std::min(left, kMaxCount)) + QLatin1Char('}');
        if (max < 0)
            m_out += itemText + quantifier(0, -1, n.greedy);
        else
            putOptionalRepeats(itemText, max - min, n.greedy);
    }

    void put(const Node& n)
    {
        static const QString terminators = QStringLiteral("\\x{a}\\x{d}\\x{2028}\\x{2029}");
        switch (n.kind) {
        // Writes the bars without parentheses of its own, so whatever holds an Alternation has to
        // supply them; only the root goes without.
        case Node::Alternation:
            for (size_t k = 0; k < n.children.size(); ++k) {
                if (k > 0)
                    m_out += QLatin1Char('|');
                put(n.children[k]);
            }
            break;
        case Node::Sequence:
            for (const Node& c : n.children)
                put(c);
            break;
        case Node::Char:
            // A character cannot match the empty text, so in that mode the branch has to fail
            // here.
            if (m_emptyOnly)
                m_out += QStringLiteral("(?!)");
            else
                putChar(n.ch);
            break;
        case Node::Class: {
            if (m_emptyOnly) {
                m_out += QStringLiteral("(?!)");
                break;
            }
            CodeSet set = *n.set;
            if (n.negated) {
                // Without case the complement; with it, the complement of
                // every character that folds like a member.
                if (m_ignoreCase)
                    closeUnderCase(set);
                set.flip();
            }
            // Closing the set again in putSet() changes nothing: the complement of a set closed
            // under case is closed as well.
            putSet(set);
            break;
        }
        case Node::Group:
            m_out += QLatin1Char('(');
            put(n.children.front());
            m_out += QLatin1Char(')');
            break;
        case Node::NonCapture:
            m_out += QStringLiteral("(?:");
            put(n.children.front());
            m_out += QLatin1Char(')');
            break;
        case Node::Lookahead:
        case Node::NegativeLookahead: {
            m_out += n.kind == Node::Lookahead ? QStringLiteral("(?=") : QStringLiteral("(?!");
            // A lookahead takes no text itself, so its content may match characters even where the
            // pass around it must be empty. The mode is suspended inside and put back afterwards.
            const bool emptyOnly = std::exchange(m_emptyOnly, false);
            put(n.children.front());
            m_emptyOnly = emptyOnly;
            m_out += QLatin1Char(')');
            break;
        }
        case Node::LineStart:
            // Says that no character other than a line end stands before this point, which holds
            // at the start of the text and after each of the four line ends. Spelled out like
            // this, it does not depend on PCRE2's own newline setting.
            m_out += m_multiLine ? QStringLiteral("(?<![^") + terminators + QStringLiteral("])")
                                 : QStringLiteral("^");
            break;
        case Node::LineEnd:
            // The mirror image for the end of a line. Without MultiLine \z is written because
            // PCRE2's "$" by default also matches before a final newline, which JavaScript's does
            // not.
            m_out += m_multiLine ? QStringLiteral("(?![^") + terminators + QStringLiteral("])")
                                 : QStringLiteral("\\z");
            break;
        case Node::WordBoundary:
            m_out += QStringLiteral("\\b");
            break;
        case Node::NotWordBoundary:
            m_out += QStringLiteral("\\B");
            break;
        case Node::BackReference:
            // The braces keep a digit that follows from joining the number. The table entry is
            // filled, because the parser makes a BackReference only for a group that exists and is
            // closed.
            m_out += QStringLiteral("\\g{") + count(m_groupNumbers[n.number - 1]) + QLatin1Char('}');
            break;
        case Node::Repeat:
            putRepeat(n);
            break;
        }
    }

    bool m_ignoreCase;
    bool m_multiLine;
    QString m_out;
    // The last PCRE2 group number given out; the first group gets 1, as 0 is the whole match.
    int m_next = 0;
    QList<int> m_groupNumbers;
    QList<RegExpTranslator::Repetition> m_repetitions;
    bool m_emptyBranch = false;
    bool m_emptyOnly = false; // writing a pass that may match the empty text only
};

} // namespace

// Reports a refused pattern through errorNumber in an otherwise default result. Only SyntaxError
// is caught, so other exceptions, such as a failed allocation, pass on to the caller.
RegExpTranslator::Result RegExpTranslator::translate(const QString& pattern, bool ignoreCase, bool multiLine)
{
    try {
        Parser parser(pattern);
        Node root = parser.parse();
        return Writer(ignoreCase, multiLine).write(root, parser.groupCount());
    } catch (const SyntaxError& error) {
        Result result;
        result.errorNumber = error.number;
        return result;
    }
}
