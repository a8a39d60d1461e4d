#pragma once

#include <QList>
#include <QString>

// A small reader of HTML tags, enough for image maps: it splits a text into
// tags and the text between them and gives each tag's name and attributes.
//
// - A tag starts at "<" followed by a letter or by "/" and a letter, and ends
//   at the first ">" outside a quoted value. A tag left open at the end of
//   the text is dropped, as browsers drop it. Any other "<" is text.
// - Comments ("<!--" to "-->") and declarations ("<!" to ">") are skipped.
// - The tag name comes in lower case; an end tag's name keeps its "/"
//   ("/map"), so it never equals the name of a start tag.
// - Attribute names come as written; values without their quotes (double,
//   single or none) and with character references left as written. An
//   attribute without "=" has the empty value.
// - The "/" of a self-closing tag ("<area .../>") is not an attribute, and
//   a "/" right before the closing ">" is never part of an unquoted value.
//
// SetText makes the first token current; Next moves on until AtEnd.
class HtmlTokenizer
{
  public:
    void SetText(const QString& text);
    bool AtEnd() const { return m_current >= m_tokens.size(); }
    void Next();

    // Of the current token.
    bool IsTag() const;
    QString TagName() const;
    // Between "<" and ">", as written.
    QString TagText() const;
    // The text of a token that is not a tag.
    QString Text() const;

    // The value of the first attribute of that name, names compared without
    // regard to case; "" when there is none.
    QString Attribute(const QString& name) const;
    qint32 AttributeCount() const;
    // From position 0; "" beyond the last.
    QString AttributeName(qint32 index) const;
    QString AttributeValue(qint32 index) const;

  private:
    struct AttributeToken {
        QString name;
        QString value;
    };
    struct Token {
        bool isTag = false;
        QString name;
        QString text;
        QList<AttributeToken> attributes;
    };

    // Reads the tag whose "<" is at start; returns the position after it.
    qsizetype readTag(const QString& text, qsizetype start);
    const Token* current() const;

    QList<Token> m_tokens;
    qsizetype m_current = 0;
};
