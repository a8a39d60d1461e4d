/*
 * Compiles the text of an xBase expression into a tree of typed nodes and evaluates that tree
 * against table records. The parser reads one token ahead and checks operand types and argument
 * counts while it builds, so evaluation relies on them and tests nothing again. Evaluation hands a
 * small context down the tree, and each node writes its value into the place its caller supplies.
 * Nodes keep their operand values between calls and the expression keeps its last result, so one
 * expression must not be evaluated by two threads at once. Cursors, tables and field descriptions
 * are held by plain pointers and must live as long as an evaluation can reach them.
 */
#include "platform/xbase/XbExpression.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbField.h"
#include "platform/xbase/XbTable.h"

#include "core/Windows1252.h"

#include <QChar>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using Type = XbValue::Type;

namespace
{

// Says where the home table's values come from during one evaluation. With homeRecord set, home
// fields, RECNO() and DELETED() are taken from that image, while fields of other aliases still
// come from the current records of their cursors.
struct EvalContext {
    const char* homeRecord = nullptr; // null: the home cursor's record
    // Read only when homeRecord is set; otherwise RECNO() asks the cursor.
    long homeRecNo = 0;
    XbCursor* home = nullptr;
};

// Case tables of the single-byte code page, built once.
struct CaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
    // Goes from byte to Unicode, changes the case there and comes back. When fromUnicode returns a
    // negative value for the changed character, the byte maps to itself, so every entry is filled
    // and a lookup needs no test.
    CaseTables()
    {
        for (int i = 0; i < 256; ++i) {
            const QChar c(Windows1252::toUnicode(static_cast<unsigned char>(i)));
            const int up = Windows1252::fromUnicode(c.toUpper().unicode());
            const int low = Windows1252::fromUnicode(c.toLower().unicode());
            upper[i] = static_cast<unsigned char>(up >= 0 ? up : i);
            lower[i] = static_cast<unsigned char>(low >= 0 ? low : i);
        }
    }
};

const CaseTables& caseTables()
{
    // A function-level static is built on the first call, and C++ guarantees that this happens
    // once even if several threads arrive together.
    static const CaseTables tables;
    return tables;
}

// Reads the number at the start of a text and ignores what follows: "  12.50abc" gives 12.5 and
// "1E5" gives 1, because the letter ends the scan. A text that is blank or starts with some other
// character gives 0. Of "1.2.3" strtod takes only 1.2.
double parseLeadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string digits;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A sign counts only before the first digit or point, so "5-3" stops at the minus and
        // gives 5.
        if ((c >= '0' && c <= '9') || c == '.' || ((c == '-' || c == '+') && digits.empty()))
            digits.push_back(c);
        else
            break;
    }
    return digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
}

// Formats right-aligned in exactly the given width. 1234.56 in width 6 with 2 decimals needs 7
// characters, so it is formatted again without decimals and gives "  1235". 1234567 does not fit
// width 6 in either form and gives six asterisks.
void formatStr(std::string& out, double value, int length, int decimals)
{
    if (length < 1)
        length = 1;
    if (length > 255)
        length = 255;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 0 && decimals >= length)
        decimals = length - 1;
    // Very large doubles have over 300 digits. snprintf cuts its output at the buffer size but
    // returns the length it would have needed, so such a value shows up as longer than the width
    // and ends as asterisks.
    char buffer[320];
    int n = std::snprintf(buffer, sizeof buffer, "%*.*f", length, decimals, value);
    if (n > length && decimals > 0) {
        // Fewer decimals before giving up, as xBase does.
        n = std::snprintf(buffer, sizeof buffer, "%*.0f", length, value);
    }
    if (n < 0 || n > length) {
        out.assign(size_t(length), '*');
        return;
    }
    out.assign(buffer, size_t(n));
}

// Drops NUL bytes as well as blanks from the end, unlike ltrim, which takes blanks only.
void rtrim(std::string& s)
{
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0'))
        --n;
    s.resize(n);
}

void ltrim(std::string& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    s.erase(0, i);
}

// Blank-padded comparison of bytes (machine order).
int comparePadded(const std::string& a, const std::string& b)
{
    // Runs over the longer length, with the shorter side read as if filled with blanks: "AB" and
    // "AB  " give 0. The casts to unsigned char put bytes above 0x7F after ASCII even where plain
    // char is signed.
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// "=" with exact matching off: the left side is compared for the length of
// the right side (blank-padded when shorter).
bool equalsInexact(const std::string& a, const std::string& b)
{
    // Only the length of b counts: "SMITH" against "SM" is true, "SM" against "SMITH" is false,
    // and an empty b matches any a.
    for (size_t i = 0; i < b.size(); ++i) {
        const char x = i < a.size() ? a[i] : ' ';
        if (x != b[i])
            return false;
    }
    return true;
}

} // namespace

// Base of the tree. The parser sets type and length once; length is the result width in bytes that
// key building can plan with. eval sets out.type and the one member that belongs to it, and the
// other members may still hold older values, so read only the member the type names.
struct XbExpression::Node {
    Type type = Type::Character;
    int length = 0;
    virtual ~Node() = default;
    virtual void eval(const EvalContext& ctx, XbValue& out) = 0;
    // A constant integer argument (lengths of PADR, LEFT ...); -1 when not.
    virtual int constantInt() const { return -1; }
};

namespace
{

using Node = XbExpression::Node;
using NodePtr = std::unique_ptr<Node>;

struct LiteralNode : Node {
    XbValue value;
    void eval(const EvalContext&, XbValue& out) override { out = value; }
    // Cuts a fraction off, so 2.7 counts as 2. The upper bound keeps the conversion to int in
    // range, and a negative literal gives -1 just like an argument that is no constant.
    int constantInt() const override
    {
        return type == Type::Numeric && value.number >= 0 && value.number < 100000 ? int(value.number) : -1;
    }
};

struct FieldNode : Node {
    // The cursor is read only for its current record; a record image handed
    // in (index keys) is read through the table, which outlives every cursor
    // that may have compiled the expression.
    XbCursor* cursor = nullptr;
    // Used for memos of a record image, which have to be read without moving or asking the cursor.
    XbTable* table = nullptr;
    int index = 0;
    // True when the field belongs to the home cursor. Only then may the record image be used,
    // since its bytes follow the home table's layout.
    bool home = false;
    // Points at the table's own field description, so the table must keep it in place while the
    // node lives.
    const XbFieldInfo* info = nullptr;

    void eval(const EvalContext& ctx, XbValue& out) override
    {
        out.type = type;
        // Chooses the record afresh on each call, so one compiled tree serves both the cursor's
        // current record and any image handed in.
        const char* record = home && ctx.homeRecord ? ctx.homeRecord : cursor->recordPtr();
        const char* p = record + info->offset;
        switch (info->type) {
        case 'N':
        case 'F': {
            // Numbers in 'N' and 'F' fields are stored as text. At most 63 bytes are copied, so
            // that a longer field cannot run past the buffer.
            char buffer[64];
            const int n = std::min(info->length, 63);
            memcpy(buffer, p, size_t(n));
            buffer[n] = '\0';
            out.number = parseLeadingNumber(std::string(buffer, size_t(n)));
            return;
        }
        case 'I':
            // The Qt readers take unaligned addresses, which matters because a field can start at
            // any byte of the record.
            out.number = qFromLittleEndian<qint32>(p);
            return;
        case 'B':
            out.number = qFromLittleEndian<double>(p);
            return;
        case 'Y':
            // Stored as a 64-bit integer in ten-thousandths: 123400 reads as 12.34.
            out.number = double(qFromLittleEndian<qint64>(p)) / 10000.0;
            return;
        case 'L':
            // Every other byte, a blank included, reads as false.
            out.logical = *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
            return;
        case 'M': {
            if (home && ctx.homeRecord) {
                // A record image handed in (index keys): read its own memo,
                // not the cursor's current one.
                QByteArray content;
                table->memoForRecord(ctx.homeRecord, index, content);
                out.text.assign(content.constData(), size_t(content.size()));
                return;
            }
            const QByteArray* content = nullptr;
            cursor->memoContent(index, content);
            out.text.assign(content->constData(), size_t(content->size()));
            return;
        }
        // Character and date fields are copied at full width with their trailing blanks, which
        // keeps keys of a fixed length. A date is stored as YYYYMMDD digits, so comparing its
        // bytes also compares by time.
        default:
            out.text.assign(p, size_t(info->length));
            return;
        }
    }
};

// Gives the number passed with the record image, or the cursor's own when there is no image. The
// two must switch together, or a key would mix one record's fields with another's number.
struct RecNoNode : Node {
    XbCursor* cursor = nullptr;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        out.type = Type::Numeric;
        out.number = double(ctx.homeRecord ? ctx.homeRecNo : cursor->recNo());
    }
};

// Looks at the first byte of the record, the deletion flag, so an image handed in has to start
// with that byte and not with the first field.
struct DeletedNode : Node {
    XbCursor* cursor = nullptr;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        out.type = Type::Logical;
        const char* record = ctx.homeRecord ? ctx.homeRecord : cursor->recordPtr();
        out.logical = record[0] == '*';
    }
};

// Holds both operands and a value for each. As the values live in the node, their strings can
// reuse their memory from record to record, at the price that an evaluation changes the node.
struct BinaryNode : Node {
    NodePtr left, right;
    XbValue a, b;
};

enum class Op { Add, Sub, Eq, ExactEq, Ne, Lt, Gt, Le, Ge, Contains, And, Or };

// Both sides have the node's own type, which parseAdditive has limited to Numeric or Character.
struct ArithmeticNode : BinaryNode {
    Op op = Op::Add;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        left->eval(ctx, a);
        right->eval(ctx, b);
        out.type = type;
        if (type == Type::Numeric) {
            out.number = op == Op::Add ? a.number + b.number : a.number - b.number;
            return;
        }
        if (op == Op::Add) {
            out.text = a.text;
            out.text += b.text;
            return;
        }
        // "-" moves the left side's trailing blanks to the end.
        size_t n = a.text.size();
        // "AB  " - "CD" gives "ABCD  ": the two blanks are cut here and added again after the
        // right side. The total length is the same as with "+", so one length rule serves both
        // operators.
        while (n > 0 && a.text[n - 1] == ' ')
            --n;
        out.text.assign(a.text, 0, n);
        out.text += b.text;
        out.text.append(a.text.size() - n, ' ');
    }
};

// The inherited type is that of the result, Logical; operand is the type the two sides share and
// decides which member is compared.
struct CompareNode : BinaryNode {
    Op op = Op::Eq;
    Type operand = Type::Character;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        left->eval(ctx, a);
        right->eval(ctx, b);
        out.type = Type::Logical;
        int cmp = 0;
        switch (operand) {
        case Type::Numeric:
            cmp = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
            break;
        case Type::Logical:
            // Orders false before true, though the parser lets logical values be tested only for
            // equality.
            cmp = int(a.logical) - int(b.logical);
            break;
        case Type::Date:
        case Type::Character:
            // Looks for the left side inside the right one: "BC" $ "ABCD" is true. An empty left
            // side is found in any text.
            if (op == Op::Contains) {
                out.logical = b.text.find(a.text) != std::string::npos;
                return;
            }
            // "=" and "<>" follow the length of the right side, while the ordering operators below
            // compare the whole blank-padded texts. So "SMITH" = "SM" is true although "SMITH" <=
            // "SM" is false.
            if (op == Op::Eq || op == Op::Ne) {
                const bool equal = equalsInexact(a.text, b.text);
                out.logical = op == Op::Eq ? equal : !equal;
                return;
            }
            if (op == Op::ExactEq) {
                // No padding here: "AB" == "AB " is false because the lengths differ.
                out.logical = a.text == b.text;
                return;
            }
            cmp = comparePadded(a.text, b.text);
            break;
        }
        switch (op) {
        case Op::Eq:
        case Op::ExactEq:
            // For numbers and logical values "=" and "==" mean the same; text has returned before
            // this point.
            out.logical = cmp == 0;
            break;
        case Op::Ne:
            out.logical = cmp != 0;
            break;
        case Op::Lt:
            out.logical = cmp < 0;
            break;
        case Op::Gt:
            out.logical = cmp > 0;
            break;
        case Op::Le:
            out.logical = cmp <= 0;
            break;
        case Op::Ge:
            out.logical = cmp >= 0;
            break;
        default:
            out.logical = false;
            break;
        }
    }
};

struct LogicalNode : BinaryNode {
    bool isAnd = true;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        left->eval(ctx, a);
        out.type = Type::Logical;
        // When the left side settles the result, the right side is not evaluated: false ends an
        // .AND. and true ends an .OR. The value b is then left over from an earlier call and must
        // not be used.
        if (isAnd ? !a.logical : a.logical) {
            out.logical = a.logical;
            return;
        }
        right->eval(ctx, b);
        out.logical = b.logical;
    }
};

struct NotNode : Node {
    NodePtr operand;
    XbValue a;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        operand->eval(ctx, a);
        out.type = Type::Logical;
        out.logical = !a.logical;
    }
};

// Evaluates the operand straight into the caller's value and flips the sign there, so it needs no
// value of its own. The parser has made sure that the operand is numeric.
struct NegateNode : Node {
    NodePtr operand;
    void eval(const EvalContext& ctx, XbValue& out) override
    {
        operand->eval(ctx, out);
        out.number = -out.number;
    }
};

enum class Fn {
    Upper,
    Lower,
    Str,
    Val,
    Padr,
    Padl,
    Left,
    Right,
    Substr,
    Rtrim,
    Ltrim,
    Alltrim,
    Dtos,
    Iif,
    Space
};

// Calls one built-in function. values has one entry for each argument; parseFunction sizes it, and
// eval writes into it without checking the size.
struct FunctionNode : Node {
    Fn fn = Fn::Upper;
    std::vector<NodePtr> args;
    std::vector<XbValue> values;

    void eval(const EvalContext& ctx, XbValue& out) override
    {
        // Evaluates the condition and then only the chosen branch, directly into the result. It
        // must come before the loop below, which evaluates every argument.
        if (fn == Fn::Iif) {
            args[0]->eval(ctx, values[0]);
            args[values[0].logical ? 1 : 2]->eval(ctx, out);
            return;
        }
        for (size_t i = 0; i < args.size(); ++i)
            args[i]->eval(ctx, values[i]);
        const XbValue& v = values[0];
        out.type = type;
        // Limits the number to 0 to 65535 before converting, because converting a double outside
        // the range of int is undefined. A negative argument becomes 0, a NaN also ends as 0, and
        // a fraction is cut off. The fallback stands in for an argument left out.
        auto intArg = [this](size_t i, int fallback) {
            return i < values.size() ? int(std::max(0.0, std::min(values[i].number, 65535.0))) : fallback;
        };
        switch (fn) {
        case Fn::Upper:
        case Fn::Lower: {
            // One byte maps to one byte, so the text keeps its length.
            const unsigned char* table = fn == Fn::Upper ? caseTables().upper : caseTables().lower;
            out.text.resize(v.text.size());
            for (size_t i = 0; i < v.text.size(); ++i)
                out.text[i] = char(table[static_cast<unsigned char>(v.text[i])]);
            return;
        }
        case Fn::Str:
            formatStr(out.text, v.number, intArg(1, 10), intArg(2, 0));
            return;
        case Fn::Val:
            out.number = parseLeadingNumber(v.text);
            return;
        case Fn::Padr:
        case Fn::Padl: {
            const size_t n = size_t(intArg(1, 0));
            // Only the first byte of the fill text is used; an empty one counts as a blank.
            const char pad = values.size() > 2 && !values[2].text.empty() ? values[2].text[0] : ' ';
            if (v.text.size() >= n) {
                // A text that is too long is cut, PADR keeping its start and PADL its end: for
                // "12345" and 3 they give "123" and "345".
                out.text.assign(v.text, fn == Fn::Padr ? 0 : v.text.size() - n, n);
            } else if (fn == Fn::Padr) {
                out.text = v.text;
                out.text.append(n - v.text.size(), pad);
            } else {
                // PADL("7", 3, "0") puts two fill bytes in front and gives "007".
                out.text.assign(n - v.text.size(), pad);
                out.text += v.text;
            }
            return;
        }
        case Fn::Left:
            out.text.assign(v.text, 0, std::min(v.text.size(), size_t(intArg(1, 0))));
            return;
        case Fn::Right: {
            // A count above the length is lowered to it, since the subtraction below would wrap
            // around otherwise. RIGHT("ABC", 5) gives the whole text.
            const size_t n = std::min(v.text.size(), size_t(intArg(1, 0)));
            out.text.assign(v.text, v.text.size() - n, n);
            return;
        }
        case Fn::Substr: {
            // Positions count from 1, and 0 or less is taken as 1. SUBSTR("ABCDE", 2, 3) starts at
            // offset 1 and gives "BCD".
            const size_t start = size_t(std::max(1, intArg(1, 1))) - 1;
            // std::string::assign throws when the start lies beyond the end of the text, so this
            // case is answered with an empty text first.
            if (start >= v.text.size()) {
                out.text.clear();
                return;
            }
            const size_t n = values.size() > 2 ? size_t(intArg(2, 0)) : v.text.size() - start;
            out.text.assign(v.text, start, std::min(n, v.text.size() - start));
            return;
        }
        case Fn::Rtrim:
            out.text = v.text, rtrim(out.text);
            return;
        case Fn::Ltrim:
            out.text = v.text, ltrim(out.text);
            return;
        case Fn::Alltrim:
            out.text = v.text, rtrim(out.text), ltrim(out.text);
            return;
        case Fn::Dtos:
            // The value of a date is already its YYYYMMDD text; only the type changes, from Date
            // to Character.
            out.text = v.text;
            return;
        case Fn::Space:
            out.text.assign(size_t(intArg(0, 0)), ' ');
            return;
        // Already handled at the top; the label keeps the switch complete over the enum.
        case Fn::Iif:
            return;
        }
    }
};

struct FunctionSpec {
    const char* name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

// The functions that take arguments, with the counts they accept. A new one needs an entry here,
// an Fn value, a case in FunctionNode::eval and a case in parseFunction. Its minimum must be at
// least 1, because both places read the first argument without asking.
constexpr FunctionSpec kFunctions[] = {
    {"UPPER", Fn::Upper, 1, 1},     {"LOWER", Fn::Lower, 1, 1}, {"STR", Fn::Str, 1, 3},
    {"VAL", Fn::Val, 1, 1},         {"PADR", Fn::Padr, 2, 3},   {"PADL", Fn::Padl, 2, 3},
    {"LEFT", Fn::Left, 2, 2},       {"RIGHT", Fn::Right, 2, 2}, {"SUBSTR", Fn::Substr, 2, 3},
    {"TRIM", Fn::Rtrim, 1, 1},      {"RTRIM", Fn::Rtrim, 1, 1}, {"LTRIM", Fn::Ltrim, 1, 1},
    {"ALLTRIM", Fn::Alltrim, 1, 1}, {"DTOS", Fn::Dtos, 1, 1},   {"IIF", Fn::Iif, 3, 3},
    {"SPACE", Fn::Space, 1, 1},
};

// --- Lexer and parser -----------------------------------------------------

enum class Tok { End, Number, String, Logical, Ident, Arrow, Dot, LParen, RParen, Comma, Op, And, Or, Not };

// One piece of the expression. text is filled for numbers, names, strings and operators, and stays
// empty for brackets, commas and dotted words, which kind alone tells apart.
struct Token {
    Tok kind = Tok::End;
    QByteArray text; // identifier, string value or operator
    double number = 0;
    bool logical = false;
    int pos = 0; // 1-based
};

// Recursive descent with one method for each level of binding, the loosest first. m_tok is the
// next token not yet used: each parse method takes its own tokens and leaves m_tok on the first
// one after them. A null node means failure, with the reason in error and message.
class Parser
{
  public:
    Parser(XbCursor& home, const QByteArray& text, const XbExpression::AliasResolver& resolver)
        : m_home(home), m_text(text), m_resolver(resolver)
    {
    }

    // Reads the first token before descending, since the parse methods expect m_tok to be filled.
    NodePtr parse()
    {
        if (!next())
            return nullptr;
        NodePtr root = parseOr();
        if (!root)
            return nullptr;
        // A complete expression followed by more text is refused: "NAME AGE" stops at AGE with
        // e4unrecOperator, and a closing bracket without its partner gives e4rightMissing.
        if (m_tok.kind != Tok::End)
            return fail(m_tok.kind == Tok::RParen ? XbError::e4rightMissing : XbError::e4unrecOperator,
                        QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(m_tok.text)));
        return root;
    }

    int error = 0;
    QString message;

  private:
    // Keeps the first error, so a caller further up that fails in turn cannot cover the real
    // cause. It returns a null node so that a parse method can return its result directly. Without
    // pos the position of the current token is reported.
    NodePtr fail(int code, const QString& what, int pos = -1)
    {
        if (error == 0) {
            error = code;
            message = QStringLiteral("%1 at position %2 in \"%3\"")
                          .arg(what)
                          .arg(pos < 0 ? m_tok.pos : pos)
                          .arg(QString::fromLatin1(m_text));
        }
        return nullptr;
    }

    static bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // A dotted word (.AND., .T., ...) at `i`; its length, 0 when none.
    int dottedWord(int i, QByteArray& word) const
    {
        if (i >= m_text.size() || m_text[i] != '.')
            return 0;
        int j = i + 1;
        while (j < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[j])))
            ++j;
        // Needs at least one letter and a second point, so a single point before a field name is
        // not taken for a word.
        if (j >= m_text.size() || m_text[j] != '.' || j == i + 1)
            return 0;
        word = m_text.mid(i + 1, j - i - 1).toUpper();
        static const char* const words[] = {"AND", "OR", "NOT", "T", "F", "Y", "N"};
        for (const char* w : words) {
            // The length counts both points: 5 for ".AND.".
            if (word == w)
                return j - i + 1;
        }
        return 0;
    }

    // Reads the next token into m_tok. The end of the text is a normal token and returns true;
    // false means unreadable text, for which fail has already been called.
    bool next()
    {
        const QByteArray& s = m_text;
        while (m_i < s.size() && (s[m_i] == ' ' || s[m_i] == '\t'))
            ++m_i;
        m_tok = Token();
        m_tok.pos = m_i + 1;
        if (m_i >= s.size())
            return true;
        const char c = s[m_i];
        QByteArray word;
        // Must be tried before numbers and the single point, because all three can start with a
        // point.
        if (const int n = dottedWord(m_i, word)) {
            m_i += n;
            if (word == "AND")
                m_tok.kind = Tok::And;
            else if (word == "OR")
                m_tok.kind = Tok::Or;
            else if (word == "NOT")
                m_tok.kind = Tok::Not;
            else
                m_tok.kind = Tok::Logical, m_tok.logical = word == "T" || word == "Y";
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && m_i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[m_i + 1])))) {
            int j = m_i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            // A point belongs to the number only when a digit follows. In "A=1.AND.B=2" the number
            // is therefore 1, and the point is left to begin .AND.
            if (j < s.size() && s[j] == '.' && j + 1 < s.size() &&
                std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
            }
            m_tok.kind = Tok::Number;
            m_tok.text = s.mid(m_i, j - m_i);
            m_tok.number = std::strtod(m_tok.text.constData(), nullptr);
            m_i = j;
            return true;
        }
        // There is no escape sign: the string runs to the first matching close. A text that
        // contains one kind of quote has to be written between another kind.
        if (c == '"' || c == '\'' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const int end = s.indexOf(close, m_i + 1);
            if (end < 0) {
                fail(XbError::e4complete, QStringLiteral("string without its closing quote"));
                return false;
            }
            m_tok.kind = Tok::String;
            m_tok.text = s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return true;
        }
        if (isIdentStart(c)) {
            int j = m_i;
            while (j < s.size() && isIdentChar(s[j]))
                ++j;
            m_tok.kind = Tok::Ident;
            m_tok.text = s.mid(m_i, j - m_i);
            m_i = j;
            return true;
        }
        // Comes before the operator list, which would otherwise read the "-" of "->" as a minus.
        if (c == '-' && m_i + 1 < s.size() && s[m_i + 1] == '>') {
            m_tok.kind = Tok::Arrow;
            m_i += 2;
            return true;
        }
        switch (c) {
        case '(':
            m_tok.kind = Tok::LParen;
            ++m_i;
            return true;
        case ')':
            m_tok.kind = Tok::RParen;
            ++m_i;
            return true;
        case ',':
            m_tok.kind = Tok::Comma;
            ++m_i;
            return true;
        case '.':
            m_tok.kind = Tok::Dot;
            ++m_i;
            return true;
        default:
            break;
        }
        // Two-character operators stand before their first characters, as the first match wins:
        // with "<" ahead of "<=", the "=" would be left over as a token of its own.
        static const char* const ops[] = {"==", "<>", "<=", ">=", "!=", "=", "<",
                                          ">",  "#",  "$",  "+",  "-",  "!"};
        for (const char* op : ops) {
            const int n = int(strlen(op));
            if (s.mid(m_i, n) == op) {
                // "!" is another spelling of .NOT. The QByteArray makes this a comparison of
                // contents; two plain char pointers would be compared by address.
                m_tok.kind = op == QByteArray("!") ? Tok::Not : Tok::Op;
                m_tok.text = op;
                m_i += n;
                return true;
            }
        }
        fail(XbError::e4unrecOperator, QStringLiteral("unknown operator \"%1\"").arg(QChar(c)));
        return false;
    }

    // Tests the kind too, because a string literal may hold "+" as its text.
    bool isOp(const char* op) const { return m_tok.kind == Tok::Op && m_tok.text == op; }

    // The loosest level. A .OR. B .AND. C groups as A .OR. (B .AND. C), since each side is read by
    // parseAnd; a run of .OR. groups from the left.
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (left && m_tok.kind == Tok::Or) {
            const int pos = m_tok.pos;
            if (!next())
                return nullptr;
            left = makeLogical(std::move(left), parseAnd(), false, pos);
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (left && m_tok.kind == Tok::And) {
            const int pos = m_tok.pos;
            if (!next())
                return nullptr;
            left = makeLogical(std::move(left), parseNot(), true, pos);
        }
        return left;
    }

    // Joins two operands for parseOr and parseAnd. A null right side has already recorded its
    // error. pos is the place of the operator, passed in because m_tok has moved beyond the right
    // operand by now.
    NodePtr makeLogical(NodePtr left, NodePtr right, bool isAnd, int pos)
    {
        if (!right)
            return nullptr;
        if (left->type != Type::Logical || right->type != Type::Logical)
            return fail(XbError::e4typeSub,
                        QStringLiteral("%1 needs logical operands").arg(isAnd ? ".AND." : ".OR."), pos);
        auto node = std::make_unique<LogicalNode>();
        node->type = Type::Logical;
        node->length = 1;
        node->isAnd = isAnd;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Binds looser than a comparison, so .NOT. A = B means .NOT. (A = B). Calling itself allows
    // the operator to be repeated.
    NodePtr parseNot()
    {
        if (m_tok.kind == Tok::Not) {
            const int pos = m_tok.pos;
            if (!next())
                return nullptr;
            NodePtr operand = parseNot();
            if (!operand)
                return nullptr;
            if (operand->type != Type::Logical)
                return fail(XbError::e4typeSub, QStringLiteral(".NOT. needs a logical operand"), pos);
            auto node = std::make_unique<NotNode>();
            node->type = Type::Logical;
            node->length = 1;
            node->operand = std::move(operand);
            return node;
        }
        return parseComparison();
    }

    // Takes at most one comparison. In A = B = C the second "=" is left unread, and parse()
    // reports it as unexpected.
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        if (!left || m_tok.kind != Tok::Op)
            return left;
        static const std::pair<const char*, Op> ops[] = {
            {"=", Op::Eq}, {"==", Op::ExactEq}, {"<>", Op::Ne}, {"#", Op::Ne},  {"!=", Op::Ne},
            {"<", Op::Lt}, {">", Op::Gt},       {"<=", Op::Le}, {">=", Op::Ge}, {"$", Op::Contains},
        };
        Op op = Op::Eq;
        bool found = false;
        for (const auto& [text, value] : ops) {
            if (m_tok.text == text)
                op = value, found = true;
        }
        if (!found)
            return left;
        const int pos = m_tok.pos;
        if (!next())
            return nullptr;
        NodePtr right = parseAdditive();
        if (!right)
            return error ? nullptr
                         : fail(XbError::e4complete, QStringLiteral("comparison without right side"));
        const bool textual = left->type == Type::Character || left->type == Type::Date;
        // Both sides must have the same type, so a date field cannot be compared with a string
        // unless DTOS() converts it first. "$" takes character values only, and logical values can
        // be tested for equality but not ordered.
        if (left->type != right->type || (op == Op::Contains && left->type != Type::Character) ||
            (left->type == Type::Logical && op != Op::Eq && op != Op::Ne && op != Op::ExactEq) ||
            (!textual && op == Op::Contains))
            return fail(XbError::e4typeSub,
                        QStringLiteral("comparison of values of different or unsuitable types"), pos);
        auto node = std::make_unique<CompareNode>();
        node->type = Type::Logical;
        node->length = 1;
        node->op = op;
        // Has to be read before left is moved away in the next statement.
        node->operand = left->type;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // The loop groups from the left: 10 - 3 - 2 becomes (10 - 3) - 2 and gives 5.
    NodePtr parseAdditive()
    {
        NodePtr left = parseUnary();
        while (left && (isOp("+") || isOp("-"))) {
            const bool add = isOp("+");
            const int pos = m_tok.pos;
            if (!next())
                return nullptr;
            NodePtr right = parseUnary();
            if (!right)
                return error ? nullptr
                             : fail(XbError::e4complete, QStringLiteral("operator without right side"));
            // Numbers can be added and texts joined; dates and logical values are refused here, so
            // ArithmeticNode knows just two cases.
            if (left->type != right->type || (left->type != Type::Numeric && left->type != Type::Character))
                return fail(
                    XbError::e4typeSub,
                    QStringLiteral("%1 of values of different or unsuitable types").arg(add ? "+" : "-"),
                    pos);
            auto node = std::make_unique<ArithmeticNode>();
            node->type = left->type;
            // The sum also holds for "-" on texts, which moves blanks but drops none. Fields of 10
            // and 5 bytes give 15 either way. A number counts as 8.
            node->length = left->type == Type::Character ? left->length + right->length : 8;
            node->op = add ? Op::Add : Op::Sub;
            node->left = std::move(left);
            node->right = std::move(right);
            left = std::move(node);
        }
        return left;
    }

    NodePtr parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const bool negate = isOp("-");
            const int pos = m_tok.pos;
            if (!next())
                return nullptr;
            NodePtr operand = parseUnary();
            if (!operand)
                return error ? nullptr : fail(XbError::e4complete, QStringLiteral("sign without a value"));
            if (operand->type != Type::Numeric)
                return fail(XbError::e4typeSub, QStringLiteral("sign before a value that is no number"), pos);
            if (!negate)
                return operand;
            // Puts the sign into the literal itself instead of adding a node, so -5 remains a
            // constant and costs nothing at evaluation.
            if (auto* literal = dynamic_cast<LiteralNode*>(operand.get())) {
                literal->value.number = -literal->value.number;
                return operand;
            }
            auto node = std::make_unique<NegateNode>();
            node->type = Type::Numeric;
            node->length = 8;
            node->operand = std::move(operand);
            return node;
        }
        return parsePrimary();
    }

    // Creates a constant with its type set in both node and value, as eval copies the value whole.
    // The length of 1 is right for a logical value; for a string the caller replaces it.
    NodePtr literal(Type type)
    {
        auto node = std::make_unique<LiteralNode>();
        node->type = type;
        node->value.type = type;
        node->length = type == Type::Numeric ? 8 : 1;
        return node;
    }

    NodePtr parsePrimary()
    {
        // A copy, because next() overwrites m_tok while the token is still needed for its value
        // and for error positions.
        const Token tok = m_tok;
        switch (tok.kind) {
        case Tok::End:
            return fail(XbError::e4complete, QStringLiteral("expression ends too early"));
        case Tok::Number: {
            NodePtr node = literal(Type::Numeric);
            static_cast<LiteralNode*>(node.get())->value.number = tok.number;
            return next() ? std::move(node) : nullptr;
        }
        case Tok::String: {
            NodePtr node = literal(Type::Character);
            static_cast<LiteralNode*>(node.get())->value.text = tok.text.toStdString();
            node->length = int(tok.text.size());
            return next() ? std::move(node) : nullptr;
        }
        case Tok::Logical: {
            NodePtr node = literal(Type::Logical);
            static_cast<LiteralNode*>(node.get())->value.logical = tok.logical;
            return next() ? std::move(node) : nullptr;
        }
        case Tok::LParen: {
            if (!next())
                return nullptr;
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (m_tok.kind != Tok::RParen)
                return fail(XbError::e4rightMissing, QStringLiteral("right bracket missing"));
            return next() ? std::move(inner) : nullptr;
        }
        case Tok::Ident:
            break;
        default:
            return fail(XbError::e4unrecValue,
                        QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(tok.text)));
        }
        // What follows a name decides its meaning: an opening bracket makes it a function, "->" or
        // "." an alias, anything else a field of the home table. A field may therefore share its
        // name with a function.
        if (!next())
            return nullptr;
        if (m_tok.kind == Tok::LParen)
            return parseFunction(tok);
        if (m_tok.kind == Tok::Arrow || m_tok.kind == Tok::Dot) {
            if (!next())
                return nullptr;
            if (m_tok.kind != Tok::Ident)
                return fail(
                    XbError::e4unrecValue,
                    QStringLiteral("field name expected after alias %1").arg(QString::fromLatin1(tok.text)));
            const Token fieldTok = m_tok;
            XbCursor* cursor = resolve(tok.text);
            if (!cursor)
                return fail(XbError::e4dataName,
                            QStringLiteral("unknown alias %1").arg(QString::fromLatin1(tok.text)), tok.pos);
            if (!next())
                return nullptr;
            // Compares cursors, not names, so a home field written with its alias is read from the
            // record image just like one without.
            return fieldNode(*cursor, fieldTok, cursor == &m_home);
        }
        return fieldNode(m_home, tok, true);
    }

    // The home alias wins over any other. When a resolver was given its answer is final, even a
    // null one; the context is searched only without a resolver.
    XbCursor* resolve(const QByteArray& alias)
    {
        if (m_home.alias().compare(alias, Qt::CaseInsensitive) == 0)
            return &m_home;
        if (m_resolver)
            return m_resolver(alias);
        return m_home.context().findAlias(alias);
    }

    NodePtr fieldNode(XbCursor& cursor, const Token& tok, bool home)
    {
        const int index = cursor.table().fieldIndex(tok.text);
        if (index < 0)
            return fail(XbError::e4unrecValue,
                        QStringLiteral("unknown field %1").arg(QString::fromLatin1(tok.text)), tok.pos);
        auto node = std::make_unique<FieldNode>();
        node->cursor = &cursor;
        node->table = &cursor.table();
        node->index = index;
        node->home = home;
        node->info = &cursor.table().field(index);
        node->length = node->info->length;
        // Maps the field's type letter to a value type. Numeric fields get length 8 whatever their
        // width in the record. A memo counts as character with the length of its field, not that
        // of its content.
        switch (node->info->type) {
        case 'N':
        case 'F':
        case 'I':
        case 'B':
        case 'Y':
            node->type = Type::Numeric;
            node->length = 8;
            break;
        case 'D':
            node->type = Type::Date;
            break;
        case 'L':
            node->type = Type::Logical;
            break;
        default:
            node->type = Type::Character;
            break;
        }
        return node;
    }

    NodePtr parseFunction(const Token& name)
    {
        const QByteArray upper = name.text.toUpper();
        if (!next())
            return nullptr;
        std::vector<NodePtr> args;
        if (m_tok.kind != Tok::RParen) {
            // Each argument is a full expression. A comma must be followed by another one, so
            // "LEFT(NAME,)" fails in parsePrimary at the bracket.
            for (;;) {
                NodePtr arg = parseOr();
                if (!arg)
                    return nullptr;
                args.push_back(std::move(arg));
                if (m_tok.kind == Tok::Comma) {
                    if (!next())
                        return nullptr;
                    continue;
                }
                if (m_tok.kind != Tok::RParen)
                    return fail(XbError::e4commaExpected, QStringLiteral("comma or right bracket expected"));
                break;
            }
        }
        if (!next())
            return nullptr;

        // These names are not in kFunctions and have to be caught before the search there, which
        // also means the general rule for shortened names does not reach them; DELE is therefore
        // spelled out. They refer to the home cursor.
        if (upper == "RECNO" || upper == "DELETED" || upper == "DELE") {
            if (!args.empty())
                return fail(XbError::e4numParms,
                            QStringLiteral("%1() takes no arguments").arg(QString::fromLatin1(upper)),
                            name.pos);
            if (upper == "RECNO") {
                auto node = std::make_unique<RecNoNode>();
                node->type = Type::Numeric;
                node->length = 8;
                node->cursor = &m_home;
                return node;
            }
            auto node = std::make_unique<DeletedNode>();
            node->type = Type::Logical;
            node->length = 1;
            node->cursor = &m_home;
            return node;
        }
        const FunctionSpec* def = nullptr;
        for (const FunctionSpec& f : kFunctions) {
            if (upper == f.name)
                def = &f;
        }
        // Tried only when no name matched in full: "SUBS" finds SUBSTR.
        if (!def && upper.size() >= 4) {
            // xBase accepts a function name cut to four letters or more.
            for (const FunctionSpec& f : kFunctions) {
                if (QByteArray(f.name).startsWith(upper)) {
                    // No two names in the table share their first four letters now; this catches a
                    // clash if a later entry brings one.
                    if (def)
                        return fail(
                            XbError::e4unrecFunction,
                            QStringLiteral("ambiguous function %1").arg(QString::fromLatin1(name.text)),
                            name.pos);
                    def = &f;
                }
            }
        }
        if (!def)
            return fail(XbError::e4unrecFunction,
                        QStringLiteral("unknown function %1").arg(QString::fromLatin1(name.text)), name.pos);
        // Must stay ahead of the code below, which reads the first argument, and for IIF the
        // second and third, without checking that they exist.
        if (int(args.size()) < def->minArgs || int(args.size()) > def->maxArgs)
            return fail(XbError::e4numParms,
                        QStringLiteral("wrong number of arguments to %1").arg(QString::fromLatin1(def->name)),
                        name.pos);

        auto node = std::make_unique<FunctionNode>();
        node->fn = def->fn;
        // An argument that was left out passes, as the count has been checked already.
        auto need = [&](size_t i, std::initializer_list<Type> types) {
            return i >= args.size() || std::find(types.begin(), types.end(), args[i]->type) != types.end();
        };
        // The value of a literal argument for working out the result length. An argument that is
        // missing, negative or known only at evaluation gives the fallback.
        auto constant = [&](size_t i, int fallback) {
            const int value = i < args.size() ? args[i]->constantInt() : -1;
            return value >= 0 ? value : fallback;
        };
        bool ok = true;
        const int len0 = args[0]->length;
        switch (def->fn) {
        case Fn::Upper:
        case Fn::Lower:
        case Fn::Rtrim:
        case Fn::Ltrim:
        case Fn::Alltrim:
            ok = need(0, {Type::Character});
            node->type = Type::Character;
            // The trimming functions return shorter texts from record to record, so for a field of
            // fixed width this is the upper limit.
            node->length = len0;
            break;
        case Fn::Str:
            ok = need(0, {Type::Numeric}) && need(1, {Type::Numeric}) && need(2, {Type::Numeric});
            node->type = Type::Character;
            node->length = constant(1, 10);
            break;
        case Fn::Val:
            ok = need(0, {Type::Character});
            node->type = Type::Numeric;
            node->length = 8;
            break;
        case Fn::Padr:
        case Fn::Padl:
            ok = need(0, {Type::Character, Type::Date}) && need(1, {Type::Numeric}) &&
                 need(2, {Type::Character});
            node->type = Type::Character;
            node->length = constant(1, len0);
            break;
        case Fn::Left:
        case Fn::Right:
            ok = need(0, {Type::Character}) && need(1, {Type::Numeric});
            node->type = Type::Character;
            // For a NAME of 10 bytes, LEFT(NAME, 3) gives 3 and LEFT(NAME, 50) gives 10. A count
            // that is not constant is planned as the full 10.
            node->length = std::min(constant(1, len0), len0);
            break;
        case Fn::Substr: {
            ok = need(0, {Type::Character}) && need(1, {Type::Numeric}) && need(2, {Type::Numeric});
            node->type = Type::Character;
            // For a text of 10 bytes a start of 3 leaves 8: SUBSTR(NAME, 3, 4) has length 4, and
            // without the last argument 8. A start that is not constant counts as 1, which leaves
            // the most room.
            const int start = std::max(1, constant(1, 1));
            const int rest = std::max(0, len0 - start + 1);
            node->length = args.size() > 2 ? std::min(constant(2, rest), rest) : rest;
            break;
        }
        case Fn::Dtos:
            ok = need(0, {Type::Date});
            node->type = Type::Character;
            node->length = 8;
            break;
        case Fn::Iif:
            // The branches must agree in type, because the node's type is fixed at compile time
            // while the branch is chosen for each record.
            ok = need(0, {Type::Logical}) && args[1]->type == args[2]->type;
            node->type = args[1]->type;
            node->length = args[1]->length;
            break;
        case Fn::Space:
            ok = need(0, {Type::Numeric});
            node->type = Type::Character;
            node->length = constant(0, 0);
            break;
        }
        if (!ok)
            return fail(
                XbError::e4typeSub,
                QStringLiteral("argument of the wrong type to %1").arg(QString::fromLatin1(def->name)),
                name.pos);
        // Has to come before args is moved away, as the vector is empty after that.
        node->values.resize(args.size());
        node->args = std::move(args);
        return node;
    }

    XbCursor& m_home;
    QByteArray m_text;
    const XbExpression::AliasResolver& m_resolver;
    // Offset of the first byte after m_tok, counted from 0, whereas token positions in messages
    // count from 1.
    int m_i = 0;
    Token m_tok;
};

} // namespace

// Constructor and destructor are defined here because destroying the tree needs the full
// definition of Node, which exists only in this file.
XbExpression::XbExpression() = default;
XbExpression::~XbExpression() = default;

std::unique_ptr<XbExpression> XbExpression::compile(XbCursor& home, const QByteArray& text,
                                                    const AliasResolver& resolver, QString* message)
{
    Parser parser(home, text, resolver);
    NodePtr root = parser.parse();
    if (!root) {
        // Makes sure that a failed compile carries an error code even if no parse method recorded
        // one.
        if (parser.error == 0) {
            parser.error = XbError::e4complete;
            parser.message =
                QStringLiteral("expression \"%1\" is not complete").arg(QString::fromLatin1(text));
        }
        // The error goes to the home cursor's context in any case; message is an extra copy for
        // callers that pass a pointer.
        home.context().setError(parser.error, parser.message);
        if (message)
            *message = parser.message;
        return nullptr;
    }
    std::unique_ptr<XbExpression> expression(new XbExpression);
    expression->m_text = text;
    expression->m_root = std::move(root);
    // Not owned; the expression does nothing to keep the cursor alive.
    expression->m_home = &home;
    return expression;
}

XbValue::Type XbExpression::type() const
{
    return m_root->type;
}

// Width of the result in bytes: the length found at compile time for text, 1 for a logical value
// and 8 for numbers and dates.
int XbExpression::resultLength() const
{
    switch (m_root->type) {
    case Type::Character:
        return m_root->length;
    case Type::Logical:
        return 1;
    default:
        return 8;
    }
}

// Evaluates on the current records of the cursors. The reference points at the one stored result,
// which the next evaluate or isTrue on this expression overwrites, so copy the value to keep it.
const XbValue& XbExpression::evaluate() const
{
    EvalContext ctx;
    ctx.home = m_home;
    m_root->eval(ctx, m_result);
    return m_result;
}

// Evaluates home fields on the record image instead of the cursor's record. The image must be a
// whole record starting with its deletion flag, because field offsets count from there. With a
// null homeRecord the cursor's record is used and recNo is ignored.
const XbValue& XbExpression::evaluate(const char* homeRecord, long recNo) const
{
    EvalContext ctx;
    ctx.home = m_home;
    ctx.homeRecord = homeRecord;
    ctx.homeRecNo = recNo;
    m_root->eval(ctx, m_result);
    return m_result;
}

// An expression of another type counts as false, whatever its value. The stored result is replaced
// here too, so a reference from an earlier evaluate changes with it.
bool XbExpression::isTrue() const
{
    const XbValue& value = evaluate();
    return value.type == Type::Logical && value.logical;
}

bool XbExpression::isTrue(const char* homeRecord, long recNo) const
{
    const XbValue& value = evaluate(homeRecord, recNo);
    return value.type == Type::Logical && value.logical;
}
