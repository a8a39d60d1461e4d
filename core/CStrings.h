#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>

// The program's string library. One instance (Module1::Strings) serves the
// whole program for its lifetime.
//
// Text is a sequence of 16-bit code units ("characters") whose codes are taken
// as unsigned values 0 to 65535. Positions are 1-based; 0 means none. No member
// changes its text arguments unless the argument is documented as in/out.
//
// Not thread-safe: Replace reuses one buffer of the instance, so every call
// must come from the user-interface thread and calls must not overlap.
class CStrings
{
  public:
    // 256 codes indexed by codes 0 to 255, for TranslateCharacters and
    // SubstituteCharacters.
    using CharTable = std::array<char16_t, 256>;

    // `tagClose` closes an empty markup tag in TextToHTML (">" in this program).
    explicit CStrings(QString tagClose = QStringLiteral(">"));
    ~CStrings();
    CStrings(const CStrings&) = delete;
    CStrings& operator=(const CStrings&) = delete;

    void SetTagClose(const QString& tagClose) { m_tagClose = tagClose; }
    const QString& TagClose() const { return m_tagClose; }

    // --- Replacing, splitting, case and small helpers ---------------------

    // Replaces at most `count` non-overlapping matches of `find`, left to
    // right, seeking from character `start` (below 2: from the start). With
    // `compare` other than 0 case is ignored; unmatched text keeps its case.
    // An empty `find`, no match or a count of 0 or less returns `text`.
    QString Replace(const QString& text, const QString& find, const QString& replacement, int start = 1,
                    int count = 2147483647, int compare = 0) const;

    // The split members write items into `parts` from index 0. `parts` is a
    // caller-owned array of fixed capacity (its size); `maxCount` -1 means the
    // capacity. An item that would fall beyond the last slot raises error 9.
    // The delimiter is matched exactly; an empty delimiter or an empty text
    // gives 0 items; a trailing delimiter gives no empty last item; text after
    // the maxCount-th item is dropped. Returns the number of items written.
    int Split(const QString& text, QStringList& parts, const QString& delimiter, int maxCount = -1,
              bool eraseFirst = true) const;
    // As Split with the array always cleared; the last allowed item, when
    // reached after a delimiter, takes the whole rest of the text.
    int SplitRemainder(const QString& text, QStringList& parts, const QString& delimiter,
                       int maxCount = -1) const;
    // As SplitRemainder, but a delimiter whose first character follows a
    // backslash does not split; items keep their backslashes.
    int SplitEscaped(const QString& text, QStringList& parts, const QString& delimiter,
                     int maxCount = -1) const;
    // As Split with the array always cleared and each item trimmed of spaces.
    int SplitTrimmed(const QString& text, QStringList& parts, const QString& delimiter,
                     int maxCount = -1) const;
    // Splits at every character of `delimiters`; `parts` is resized to the
    // items. Without keepEmpty empty items are skipped; with it n delimiters
    // give n+1 items.
    int SplitOnAny(const QString& text, QStringList& parts, const QString& delimiters, bool keepEmpty) const;

    // One table lookup per character (simple one-to-one case mapping).
    QString LowerCase(const QString& text) const;
    QString UpperCase(const QString& text) const;

    // list becomes "list<separator>item"; an empty item leaves it alone, an
    // empty list becomes the item.
    void AppendDelimited(QString& list, const QString& item, const QString& separator) const;
    // prefix + text + suffix, or "" when text is empty.
    QString WrapIfNotEmpty(const QString& prefix, const QString& text, const QString& suffix) const;
    // Takes the part of `text` (in/out) before the first delimiter, trimmed
    // of spaces; `text` keeps what follows the delimiter, untrimmed. Without
    // a delimiter in text: the whole text, untrimmed, and text becomes "".
    // An empty delimiter returns "" and leaves text alone.
    QString PopField(QString& text, const QString& delimiter) const;
    // Runs of spaces become one space; leading and trailing spaces go.
    QString CollapseSpaces(const QString& text) const;
    // Drops every character whose code is at most maxCode.
    QString RemoveControlChars(const QString& text, int maxCode) const;
    bool BinaryEqual(const QString& a, const QString& b) const;
    QString PadEnd(const QString& text, int width) const;
    QString PadStart(const QString& text, int width) const;
    // Index of the first of the first `count` slots exactly equal to text;
    // -1 when none.
    int IndexOfString(const QStringList& items, int count, const QString& text) const;

    // Members over a DoubleBarList (items joined by "||").
    QString GetListItem(const QString& list, int index) const;
    int FindListItem(const QString& list, const QString& item, int defaultIndex) const;
    // Index among the first 129 items, case ignored; 0 when none.
    int ListItemIndex(const QString& list, const QString& item) const;
    // Index among all items, case ignored; 0 when none.
    int ListItemPosition(const QString& list, const QString& item) const;

    // --- Markup, escaping and encoders ------------------------------------

    // Drops "{...}" groups (nested); a space right after a closed group goes
    // too. When anything was dropped the result is trimmed of spaces.
    QString RemoveBraces(const QString& text) const;
    // As RemoveBraces; a backslash makes the next character plain text.
    QString RemoveBracesEscaped(const QString& text) const;
    // Codes of the first `count` characters in upper-case hex, each followed
    // by a space: two digits below 256, four otherwise.
    QString HexDump(const QString& text, int count) const;
    QString TranslateCharacters(const QString& text, const CharTable& table) const;
    // Every character inside tags plus the first `count` characters outside.
    QString LeftHTML(const QString& text, int count) const;
    QString RemoveSuperscriptNumbers(const QString& text) const;
    QString RemoveTags(const QString& text) const;
    QString SubstituteCharacters(const QString& text, const CharTable& table) const;
    // "&#65;" style references; a number above 32767 raises error 6.
    QString DecodeDecimalEntities(const QString& text) const;
    QString ExtractBody(const QString& html) const;
    bool LooksLikeHTML(const QString& text) const;
    QString EscapeAngleBrackets(const QString& text) const;
    QString MakeAttribute(const QString& name, const QString& value) const;
    // Spaces as "%20", "%" as "%25". More than 32767 characters raise error 6.
    QString EncodeURLSpaces(const QString& text) const;
    // Decimal and hexadecimal references; never raises: an unusable reference
    // ends the decoding.
    QString DecodeNumericEntities(const QString& text) const;
    QString XMLEncode(const QString& text) const;
    QString URLEncode(const QString& text) const;
    // The UTF-8 bytes of `character` as "%XX" each. A surrogate pair passed
    // as one text gives its four bytes.
    QString PercentEncodeChar(const QString& character) const;
    QString HTMLEncode(const QString& text, bool quotes) const;
    QString JavaScriptEscape(const QString& text) const;
    // Distinct "[name]" names (case ignored), joined by `separator`.
    QString CollectBracketNames(const QString& text, const QString& separator) const;
    QString TextToHTML(const QString& text, bool keepLineEnds) const;

    // --- Scanners, numbers and the text hash ------------------------------
    // Every `start` must be at least 1 (error 5 otherwise); a start beyond the
    // end gives "" or 0.

    int GetLeadingNumber(const QString& text) const;
    int GetLastNumber(const QString& text) const;
    int GetDigitsValue(const QString& text) const;
    // TextHashCode: 8 characters.
    QString TextHash(const QString& text) const;
    int CharCodeSum(const QString& text, int modulus) const;
    // `position` (in/out) moves right after the word.
    QString GetNextWord(const QString& text, int& position) const;
    QString GetLetters(const QString& text, int start) const;
    QString GetDigitsOrLetters(const QString& text, int start) const;
    QString GetSameClass(const QString& text, int start) const;
    int FindNonBlank(const QString& text, int start) const;
    int FindNonSpace(const QString& text, int start) const;
    int FindSpace(const QString& text, int start) const;
    int FindCode(const QString& text, int start, char16_t code) const;
    int FindAlphanumeric(const QString& text, int start) const;
    bool IsEnclosedBy(const QString& text, const QString& character) const;

    // --- Path parts -------------------------------------------------------
    // ":", "/" and "\" separate parts; the first character of a path never
    // counts as a separator or dot.

    QString GetExtension(const QString& path) const;
    QString GetBaseName(const QString& path) const;
    QString GetFileName(const QString& path) const;
    QString GetParentFolder(const QString& path) const;
    QString GetFolder(const QString& path) const;
    // A path is absolute with a drive ("C:..."), as a network path ("\\...")
    // or from the root ("/..."). An empty base makes every path absolute.
    bool IsRelativePath(const QString& path, const QString& base) const;
    // base + separator + path for a relative path; the platform separator is
    // added only when base does not end with "/" or "\".
    QString MakeAbsolutePath(const QString& path, const QString& base) const;

  private:
    enum class SplitMode { Plain, Remainder, Escaped, Trimmed };
    int SplitCore(const QString& text, QStringList& parts, const QString& delimiter, int maxCount,
                  SplitMode mode) const;
    QString RemoveBracesCore(const QString& text, bool escapes) const;
    bool ParseDecimalEntity(const QString& text, qsizetype& position, int& code) const;
    QString ReplaceBuffered(const QString& text, const QString& searchText, const QString& searchFind,
                            qsizetype firstMatch, const QString& replacement, int count) const;
    // The case tables, XML escape flags and character classes never change
    // after construction, so all instances share one static copy.
    const char16_t* m_lower;
    const char16_t* m_upper;
    const std::array<bool, 256>* m_xmlEscape;
    const std::array<unsigned char, 256>* m_charClass;

    QRegularExpression m_superscriptPattern;
    QRegularExpression m_entityPattern;
    QString m_tagClose;

    // Reused by Replace between calls; its size is its capacity. Never shrunk.
    mutable QString m_replaceBuffer;
};
