#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Collects a long text from many small pieces, with a small XML writer on top.
//
// The buffer grows additively: when a piece does not fit, the capacity rises
// once by the larger of the chunk size and the piece's length (so a piece
// longer than a chunk adds exactly its own length). Capacity and length count
// characters (16-bit code units); positions given to Insert and Remove count
// the characters before the place, Find answers 1-based positions.
//
// XML members write indentation (one blank per open element) and CR LF line
// ends only while pretty-printing; otherwise no line breaks at all.
class CStringBuilder
{
  public:
    CStringBuilder();

    // Whether AddElement escapes values through the string library's XMLEncode.
    bool Encode() const { return m_encode; }
    void setEncode(bool encode) { m_encode = encode; }

    qint32 Length() const { return m_length; }
    qint32 Capacity() const { return m_capacity; }
    qint32 ChunkSize() const { return m_chunkSize; }
    void setChunkSize(qint32 chunkSize) { m_chunkSize = chunkSize; }

    QString Text() const;
    // Replaces the characters held; capacity and indentation stay.
    void setText(const QString& text);
    // Length 0 (capacity stays); indentation reset.
    void Clear();

    void Append(const QString& text);
    void AppendText(QString text) { Append(text); }
    // The text followed by CR LF, whether pretty-printing or not.
    void AppendLine(const QString& text);

    // One element on its own line: <name attributes>value</name>, or
    // <name attributes/> for an empty value. The level does not change.
    void AddElement(const QString& name, const QString& value, const QString& attributes = QString());
    // name="value" with no blank before it and nothing escaped.
    void AddAttribute(const QString& name, const QString& value);
    void StartElement(const QString& name, const QString& attributes = QString());
    // Closes one level (never below 0) and writes the closing tag.
    void EndElement(const QString& name);

    // Inserts after the first `index` characters; index 0 to Length(), else
    // run-time error 9 and nothing changes.
    void Insert(qint32 index, const QString& text);
    void InsertText(qint32 index, QString text) { Insert(index, text); }
    // Removes `count` characters after the first `index`; error 9 when the
    // range is not within the characters held.
    void Remove(qint32 index, qint32 count);
    // 1-based position of the text from character `start` (0 or less: from
    // the first), 0 when absent; compare 1 ignores case, 0 is exact.
    qint32 Find(const QString& text, qint32 start = 1, qint32 compare = 0) const;
    // Gives back spare room by whole chunks until at most one chunk is spare.
    void Compact();

    bool PrettyPrint() const { return m_prettyPrint; }
    void setPrettyPrint(bool prettyPrint);

  private:
    void ResetIndent();
    void ensureRoom(qsizetype extra);
    void setLevel(qint32 level);

    std::vector<char16_t> m_buffer; // size() is the capacity
    qint32 m_length = 0;
    qint32 m_capacity = 0;
    qint32 m_chunkSize;
    bool m_encode = true;

    bool m_prettyPrint = false;
    QString m_lineEnd;
    QString m_indentUnit;
    qint32 m_level = 0;
    QString m_indent;
};
