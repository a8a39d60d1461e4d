/*
 * Reads the template elements of table U into memory and expands citation templates with them.
 * LoadElements fills two parallel stores, a list of tokens with their groups and one long
 * upper-cased text of fixed-width entries; ElementGroup searches the text and turns the position
 * found into a list index. ExpandTemplate splits a template into places and plain text, and
 * expandPlace turns each place into its replacement. LoadElements has to run first, since without
 * elements no token has a group.
 */
#include "loaders/CArboSourceElements.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FindAndReplace.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

namespace
{

// A place is a whole "<...>" segment or a lone token. A segment starts before the token inside it,
// so both are matched together as one place.
const QString kPlacePattern = QStringLiteral("\\<[^>]+\\>|\\[[-a-zA-Z0-9 ]+\\]");
const QString kTokenPattern = QStringLiteral("\\[[-a-zA-Z0-9 ]+\\]");

// Groups whose value holds "||" pieces: the source text, the citation
// detail, the citation memo and the repository memo.
bool isPieceGroup(qint32 group)
{
    return group == 28 || group == 29 || group == 31 || group == 32;
}

// The piece a token selects by its last character before "]": "1" to "9"
// the first to the ninth, "0" the tenth (never present), any other the first.
QString selectPiece(const QString& value, const QString& token)
{
    // With "a || b || c" a token ending in "2]" gives index 1 and so "b", one ending in a letter
    // gives "a". An index past the pieces found gives the empty text.
    QStringList pieces(9);
    const int count = Module1::Strings().SplitRemainder(value, pieces, QStringLiteral("||"), 9);
    const QChar last = token.size() >= 2 ? token.at(token.size() - 2) : QChar();
    int index = 0;
    if (last == QLatin1Char('0'))
        index = 9;
    else if (last >= QLatin1Char('1') && last <= QLatin1Char('9'))
        index = last.digitValue() - 1;
    return index < count ? VbFormat::Trim(pieces.at(index)) : QString();
}

RegExpMatches findAll(const QString& pattern, const QString& text)
{
    FindAndReplace finder;
    finder.setUseRegExp(true);
    finder.setMatchCase(true);
    finder.setPattern(pattern);
    return finder.FindAll(text);
}

} // namespace

CArboSourceElements::CArboSourceElements()
{
    m_elements.reserve(160);
}

// The four fields describe one read of the table and are reset together; LoadElements reads again
// only while the list is empty.
void CArboSourceElements::ClearElements()
{
    m_elements.clear();
    m_maxGroup = 0;
    m_lookup.clear();
    m_entryWidth = 0;
}

void CArboSourceElements::LoadElements(CArboDB& db)
{
    if (!m_elements.empty())
        return;
    const QString alias = db.NewAlias() + QLatin1Char('.');
    try {
        db.OpenTable(QStringLiteral("U"), alias);
        DATA4* data = db.GetTable(alias);
        FIELD4* element = db.GetField(alias + QStringLiteral("Element"));
        FIELD4* groupNum = db.GetField(alias + QStringLiteral("GroupNum"));
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral("DSID"));
        const int width = int(f4len_v(element));
        m_entryWidth = width + 2;
        const CStrings& strings = Module1::Strings();
        for (int rc = db.CheckError(d4top(data), alias); rc == 0;
             rc = db.CheckError(d4skip(data, 1), alias)) {
            if (d4deleted(data))
                continue;
            if (dsid) {
                const qint32 dataSet = qint32(f4long(dsid));
                if (dataSet != db.DSID && dataSet != 0)
                    continue;
            }
            const qint32 group = qint32(f4long(groupNum));
            // The value tables hold groups 1 to 48 only; an element of any
            // other group could never be expanded or exported.
            if (group < 1 || group > kGroupCount)
                continue;
            const QString token = VbFormat::Trim(CodeBase::FieldString(element));
            m_elements.push_back({token, group});
            if (m_elements.size() == m_elements.capacity())
                m_elements.reserve(m_elements.capacity() + 64);
            m_maxGroup = qMax(m_maxGroup, group);
            // Padding to the field width keeps entry n at n times m_entryWidth, in the order of
            // m_elements; an element added to one store must be added to the other.
            m_lookup += strings.UpperCase(token).leftJustified(width, QLatin1Char(' '), true);
            m_lookup += QStringLiteral("\r\n");
        }
    } catch (const ArbouError& error) {
        if (db.ShowErrorMessage)
            db.ShowErrorMessage(error);
        // Shown and done with: the engine must not hold it against the
        // tables opened next.
        code4errorCode(db.cb, 0);
    }
    // Reached after a caught error too, so the alias is closed on both paths.
    db.CloseTable(alias);
}

qint32 CArboSourceElements::ElementGroup(const QString& token) const
{
    // An empty token would be found at position 0 and pass for the first entry, and a zero width
    // would divide by zero below.
    if (m_entryWidth <= 0 || token.isEmpty())
        return -1;
    const qsizetype at = m_lookup.indexOf(Module1::Strings().UpperCase(token));
    if (at < 0)
        return -1;
    // With a field width of 10 the entries are 12 long, so a hit at 24 is index 2, the third
    // element.
    const qsizetype entry = at / m_entryWidth;
    return entry < qsizetype(m_elements.size()) ? m_elements[size_t(entry)].group : -1;
}

QString CArboSourceElements::expandPlace(const QString& place, const QStringList& values,
                                         const QStringList& placeholders) const
{
    const bool segment = place.startsWith(QLatin1Char('<'));
    QString token = place;
    if (segment) {
        const RegExpMatches tokens = findAll(kTokenPattern, place);
        // A segment without a token has nothing to stand for: it is copied.
        if (tokens.isEmpty())
            return place;
        token = tokens.first().Value;
    }
    const qint32 group = ElementGroup(token);
    QString value;
    if (group >= 1 && group <= kGroupCount) {
        const QString groupValue = values.value(group - 1);
        value = isPieceGroup(group) ? selectPiece(groupValue, token) : groupValue;
    }
    if (segment) {
        // An empty value or an unknown token drops the whole segment with its fixed text;
        // placeholders serve lone tokens only.
        if (value.isEmpty())
            return QString();
        QString inner = place.mid(1, place.size() - 2);
        return inner.replace(token, value, Qt::CaseSensitive);
    }
    if (group < 1)
        return token;
    if (!value.isEmpty())
        return value;
    const QString placeholder = placeholders.value(group);
    if (!placeholder.isEmpty())
        return placeholder;
    // Without its brackets and in lower case, "[Title]" becomes "unknown title".
    return QStringLiteral("unknown ") + Module1::Strings().LowerCase(token.mid(1, token.size() - 2));
}

// With "Census" for [Title] and nothing for [Page], "[Title]<, p. [Page]>" gives "Census"; with
// "12" for [Page] it gives "Census, p. 12". Inserted values are not searched for tokens again.
QString CArboSourceElements::ExpandTemplate(const QString& text, const QStringList& values,
                                            const QStringList& placeholders) const
{
    QString out;
    qsizetype p = 0;
    for (const RegExpMatch& match : findAll(kPlacePattern, text)) {
        out += text.mid(p, match.FirstIndex - p);
        out += expandPlace(match.Value, values, placeholders);
        p = match.FirstIndex + match.Length;
    }
    out += text.mid(p);
    return out;
}
