/*
 * Parses one role entry into name, consistency marker and sentence, and writes it back in that
 * order. LoadRole strips the role header, then takes the marker off the front of what is left.
 * OwnerLanguage is set by the caller and steers CopyRole and MemoText, but LoadRole ignores it: a
 * marker read in another language stays in memory and is left out of the written text.
 */
#include "loaders/CArboSentenceRole.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "core/VbFormat.h"

namespace
{
const QString kEnglish = QStringLiteral("ENGLISH");
const QString kMarker = QStringLiteral("[C=");
const QString kFieldDelimiter = QStringLiteral("$!&");
} // namespace

void CArboSentenceRole::LoadRole(const QString& role, const QString& text)
{
    try {
        Role = role;
        // The 4 counts "[R=" and "]", so for a role of 7 letters the content starts at 11.
        const QString content = VbFormat::Trim(role.isEmpty() ? text : text.mid(role.size() + 4));
        Consistency.clear();
        Sentence.clear();
        if (content.isEmpty())
            return;
        const qsizetype marker = content.indexOf(kMarker);
        const qsizetype close = content.indexOf(QLatin1Char(']'));
        qsizetype start = 0;
        // The marker counts only if it begins before the first "]". "[C=abc]Hello" has marker 0
        // and close 6, giving "[C=abc]" and "Hello"; in "[D] was [C=x]" it stays part of the
        // sentence.
        if (marker >= 0 && marker < close) {
            Consistency = content.mid(marker, close - marker + 1);
            start = close + 1;
        }
        Sentence = content.mid(start);
        // Further leading markers are dropped, so only the first is kept. The test for "]"
        // matters: without it an unclosed "[C=" would leave Sentence unchanged and the loop would
        // never end.
        while (Sentence.startsWith(kMarker) && Sentence.contains(QLatin1Char(']')))
            Sentence = Sentence.mid(Sentence.indexOf(QLatin1Char(']')) + 1);
        // Just one delimiter is removed, even if several follow each other.
        if (Sentence.endsWith(kFieldDelimiter))
            Sentence.chop(kFieldDelimiter.size());
    } catch (const ArbouError& e) {
        throw e.withOuterSource(
            Utility::ErrorSource(QStringLiteral("CArboSentenceRole"), QStringLiteral("LoadRole")));
    }
}

void CArboSentenceRole::CopyRole(const CArboSentenceRole& other)
{
    Role = other.Role;
    Sentence = other.Sentence;
    // The comparison is exact, so an owner spelled "English" gets no marker.
    Consistency = OwnerLanguage == kEnglish ? other.Consistency : QString();
}

QString CArboSentenceRole::MemoText() const
{
    QString text;
    if (!Role.isEmpty())
        text = QStringLiteral("[R=") + Role + QLatin1Char(']');
    if (OwnerLanguage == kEnglish && !Consistency.isEmpty())
        text += Consistency;
    return text + Sentence;
}

QString CArboSentenceRole::DebugDump(int indent) const
{
    const QString crlf = QStringLiteral("\r\n");
    const QString inner(indent + 1, QLatin1Char(' '));
    QString dump = QString(indent, QLatin1Char(' ')) + QStringLiteral("Role=") + Role + crlf;
    if (!Consistency.isEmpty())
        dump += inner + QStringLiteral("Consistency='") + Consistency + QLatin1Char('\'') + crlf;
    return dump + inner + QStringLiteral("Sentence='") + Sentence + QLatin1Char('\'') + crlf;
}
