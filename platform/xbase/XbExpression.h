#pragma once

#include "platform/xbase/XbValue.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class XbCursor;
class XbContext;

// A compiled xBase expression (index keys, FOR filters, relation and query
// texts): fields with or without an alias ("NAME", "g.Per1", "t->ADMIN"),
// string/number/logical literals, + and -, comparisons (= == <> # != < > <=
// >= $), .AND. .OR. .NOT. !, parentheses and the functions UPPER LOWER STR
// VAL PADR PADL LEFT RIGHT SUBSTR TRIM RTRIM LTRIM ALLTRIM DTOS RECNO DELETED
// IIF SPACE.
//
// The text is parsed once into a tree with every field resolved to a cursor
// and a field; evaluation walks the tree and reads the cursors' current
// records, so nothing is parsed per record. An expression must not outlive
// the cursors it names.
class XbExpression
{
  public:
    // Finds the cursor an alias names ("g" in "g.Per1"); null when none.
    // Compared without regard to case by the default resolver, which looks
    // through the open cursors of the home cursor's context.
    using AliasResolver = std::function<XbCursor*(const QByteArray& alias)>;

    ~XbExpression();
    XbExpression(const XbExpression&) = delete;
    XbExpression& operator=(const XbExpression&) = delete;

    // Compiles `text` for the table of `home` (fields without an alias, and
    // RECNO() and DELETED(), belong to it). On failure returns null and sets
    // the engine error code on the home cursor's context (e4unrecValue for an
    // unknown field, e4unrecFunction for an unknown function, e4dataName for
    // an unknown alias, e4typeSub for wrong types ...); `message`, when
    // given, receives what failed and where.
    static std::unique_ptr<XbExpression> compile(XbCursor& home, const QByteArray& text,
                                                 const AliasResolver& resolver = {},
                                                 QString* message = nullptr);

    const QByteArray& text() const { return m_text; }
    XbValue::Type type() const;
    // The width of a Character result as the key of an index sees it (field
    // widths, PADR/LEFT/SUBSTR/STR lengths, concatenations); 8 for Date,
    // 8 for Numeric, 1 for Logical.
    int resultLength() const;

    // Evaluates on the current records of the cursors it names. The result
    // reference stays valid until the next evaluation of this expression.
    const XbValue& evaluate() const;
    // Evaluates with the home table's fields, RECNO() and DELETED() taken
    // from `homeRecord` (a record of the home table's length) and `recNo`
    // instead of the home cursor, as an index does for a record being written.
    const XbValue& evaluate(const char* homeRecord, long recNo) const;
    // Logical result, false for any other type.
    bool isTrue() const;
    bool isTrue(const char* homeRecord, long recNo) const;

    struct Node; // the tree, defined where it is evaluated

  private:
    XbExpression();

    QByteArray m_text;
    std::unique_ptr<Node> m_root;
    XbCursor* m_home = nullptr;
    mutable XbValue m_result;
};
