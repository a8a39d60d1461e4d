#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <bitset>
#include <vector>

// One compiled piece of a style template.
struct StyleToken {
    qint32 kind = 0;
    // Literal text; a field's name as written between the brackets; a
    // label's label; empty for group starts, group ends and end tokens.
    QString text;
    // For a field inside a group: the position just after the group's end
    // token (-1 while the group is open); 0 for every other token.
    qint32 link = 0;
    // For a field: the part it prints (-1 when no rule resolves its name).
    qint16 part = 0;
};

// The token store of compiled style templates: every template of one style
// formatter, one after the other, each ending with its end token.
//
// Template syntax: "[Name]" prints a part; "<...>" is a group, printed only
// when every field in it has a value (groups do not nest: a "<" inside a
// group starts a new one); "|" is dropped; "(" and ")" are tokens of their
// own in name templates only; everything else is literal text, blanks
// included. Templates are never rejected: malformed ones compile to what the
// tokenizer makes of them.
//
// The store holds kTokenLimit tokens; adding one more raises -1 "Token limit
// exceeded 4095" from "Tokens_Add".
class StyleTemplate
{
  public:
    enum Kind : qint32 {
        Label = 0,
        Literal = 1,
        End = 2,
        GroupStart = 3,
        GroupEnd = 4,
        Field = 5,
        GroupField = 6,
        GroupLiteral = 7,
        FieldAndBlank = 8,
        FieldInParentheses = 9,
        FieldInParenthesesAndBlank = 10,
        FieldAndComma = 11,
    };

    // Positions 0 to 4094.
    static constexpr qint32 kTokenLimit = 4095;

    // Stores {kind, text, 0, 0} at tokens[count] and counts it. At or above
    // the limit nothing is stored and -1 is raised from "Tokens_Add" with
    // "Token limit exceeded " and the count.
    static void Tokens_Add(std::vector<StyleToken>& tokens, qint32& count, qint32 limit, qint32 kind,
                           const QString& text);
    // From count - 1 down: every link of -1 becomes target; stops after the
    // first group start it examines.
    static void Tokens_SetGroupEnd(std::vector<StyleToken>& tokens, qint32 count, qint32 target);

    StyleTemplate();

    qint32 Count() const { return m_count; }
    // The token at a position below Count(); raises 9 otherwise.
    const StyleToken& Token(qint32 position) const;
    StyleToken& Token(qint32 position);
    // Empties the store.
    void Clear() { m_count = 0; }
    // Appends one token to the store (Tokens_Add with the store's limit).
    void AddToken(qint32 kind, const QString& text);

    // "(" and ")" are special while a name template is compiled.
    void SetNameTemplate(bool nameTemplate);
    // Appends the tokens of one template; fields keep part 0 until resolved.
    void CompileTemplate(const QString& templateText);

    // Resolves the field at position for a style of the project: the
    // style's own part names (upper-cased, the first nameCount of them), then
    // "L" and a level number from 1, then the place part names; part -1 when
    // none matches.
    void ResolveFieldName(qint32 position, const QStringList& names, qint32 nameCount);
    // Resolves the field at position for a built-in template; a name the
    // built-in table lacks selects part 0.
    void ResolveDefaultFieldName(qint32 position);

    // Joins a field and a following blank, and "(" field ")" with an optional
    // blank after it, from `first` to the end of the store.
    void OptimizeNameTokens(qint32 first);
    // Joins each group of only a field and ", " into one token.
    void OptimizePlaceTokens(qint32 first);
    // Removes n tokens at position; nothing when position + n exceeds the
    // count. Links above 0 from position - 1 on move down by n.
    void DeleteTokens(qint32 position, qint32 n);
    // Makes room for n empty tokens at position; nothing when position + n
    // exceeds the limit. Links at or after position grow by n.
    void InsertTokens(qint32 position, qint32 n);
    // The position just after the first end token at or after position; the
    // count when there is none.
    qint32 FindTemplateEnd(qint32 position) const;

  private:
    bool isSpecial(QChar c) const { return m_special.test(c.unicode()); }
    // The pending text becomes a token of that kind and pending ends.
    void flushPending(QString& pending, bool& hasPending, qint32 kind);

    std::vector<StyleToken> m_tokens;
    qint32 m_count = 0;
    std::bitset<65536> m_special;
};
