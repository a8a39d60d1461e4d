#include "projectdb/Arbo_Utilities.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FindAndReplace.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "platform/xbase/CdxApi.h"

#include <memory>

namespace Arbo_Utilities
{

qint16 ExclusionMode = 4;

namespace
{

const QString kPackDelimiter = QStringLiteral("$!&");
const QString kListDelimiter = QStringLiteral("||");
constexpr int kPackedPartCount = 9;
constexpr int kMaxListItems = 64;

void requireNineParts(const QStringList& parts)
{
    if (parts.size() < kPackedPartCount)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
}

QString joinTrimmed(const QStringList& parts, const QString& terminator)
{
    requireNineParts(parts);
    QString result;
    for (int i = 0; i < kPackedPartCount; ++i)
        result += VbFormat::Trim(parts.at(i)) + terminator;
    return result;
}

// The matcher behind StripCodes and StripHiddenText, made at the first call
// and kept for the program's life. Each pattern has a matcher of its own so
// that it is compiled once, not again at every call.
struct CodeMatcherSet {
    FindAndReplace braced;
    FindAndReplace hidden;
    FindAndReplace codes;
};

void usePattern(FindAndReplace& matcher, const QString& pattern)
{
    matcher.setUseRegExp(true);
    matcher.setMatchCase(true);
    matcher.setWholeWord(false);
    matcher.setPattern(pattern);
}

CodeMatcherSet& CodeMatcher()
{
    static const std::unique_ptr<CodeMatcherSet> matchers = [] {
        auto set = std::make_unique<CodeMatcherSet>();
        // From a "{" to the last "}" of the same line.
        usePattern(set->braced, QStringLiteral("[{].*[}]"));
        // From "[HID:]" to the nearest "[:HID]" of the same line.
        usePattern(set->hidden, QStringLiteral("\\[HID\\:\\].*?\\[\\:HID\\]"));
        // Letters or digits between "[" and "]" with a colon before, after or both.
        usePattern(set->codes, QStringLiteral("\\[(:[a-zA-Z0-9]+:|:[a-zA-Z0-9]+|[a-zA-Z0-9]+:)\\]"));
        return set;
    }();
    return *matchers;
}

} // namespace

QString ApplyExclusions(QString& value)
{
    const int mode = ExclusionMode;
    if (mode == 4)
        return value;

    if (mode == 3) {
        value.remove(u'{');
        value.remove(u'}');
    } else if (value.contains(u'}')) {
        value = Module1::Strings().RemoveBracesEscaped(value);
    }

    if (value.size() >= 2) {
        if (value.at(0) != u'-')
            return value;
        if (mode == 0)
            return QString();
        const bool doubleMarker = value.at(1) == u'-';
        if (mode == 1)
            return doubleMarker ? QString() : value.mid(1);
        return value.mid(doubleMarker ? 2 : 1);
    }
    if (mode >= 2)
        return value;
    return value == QStringLiteral("-") ? QString() : value;
}

QString ApplyExclusionsToList(QString& value)
{
    if (!value.contains(kListDelimiter))
        return ApplyExclusions(value);

    QStringList items(kMaxListItems);
    const int count = Module1::Strings().Split(value, items, kListDelimiter, kMaxListItems);
    QString result;
    bool anyText = false;
    for (int i = 0; i < count; ++i) {
        QString& item = items[i];
        if (!item.isEmpty()) {
            const QString shown = ApplyExclusions(item);
            if (!shown.isEmpty()) {
                result += shown;
                anyText = true;
            }
        }
        if (i < count - 1)
            result += kListDelimiter;
    }
    return anyText ? result : QString();
}

QString JoinParts(const QStringList& parts)
{
    return joinTrimmed(parts, QStringLiteral("|"));
}

QString PackParts(const QStringList& parts)
{
    return joinTrimmed(parts, kPackDelimiter);
}

void UnpackParts(const QString& packed, QStringList& parts)
{
    requireNineParts(parts);
    qsizetype start = 0;
    for (int i = 0; i < kPackedPartCount; ++i) {
        const qsizetype found = start < packed.size() ? packed.indexOf(kPackDelimiter, start) : -1;
        parts[i] = found > start ? packed.mid(start, found - start) : QString();
        if (found >= 0)
            start = found + kPackDelimiter.size();
    }
}

QString StripCodes(const QString& text)
{
    CodeMatcherSet& matcher = CodeMatcher();
    QString result = matcher.braced.ReplaceAll(text, QString());
    if (result.contains(u'[')) {
        result = matcher.hidden.ReplaceAll(result, QString());
        result = matcher.codes.ReplaceAll(result, QString());
    }
    return VbFormat::Trim(result);
}

QString StripHiddenText(const QString& text)
{
    if (!text.contains(u'[') && !text.contains(u'{'))
        return text;
    CodeMatcherSet& matcher = CodeMatcher();
    const CStrings& strings = Module1::Strings();
    constexpr int kIgnoreCase = 1;
    QString result = matcher.braced.ReplaceAll(text, QString());
    result = strings.Replace(result, QStringLiteral("[WL:]"), QStringLiteral("[:HID]"), 1, 2147483647,
                             kIgnoreCase);
    result = strings.Replace(result, QStringLiteral("[:WL]"), QStringLiteral("[HID:]"), 1, 2147483647,
                             kIgnoreCase);
    return matcher.hidden.ReplaceAll(result, QString());
}

qint32 GetLastKeyValue(DATA4* table, FIELD4* field, const QString& tagName, FIELD4* dataSetField,
                       qint32 dataSet)
{
    d4tagSelect(table, d4tag(table, Windows1252::encode(tagName).constData()));
    // A code an earlier failure left is not this walk's.
    CODE4* code = table ? &table->context() : nullptr;
    const int earlier = code ? code4errorCode(code, 0) : 0;
    // Only the ends of the table stop the walk quietly: a record that cannot
    // be read must not pass for an empty table, whose next number is 1.
    const auto failed = [&](int answer) {
        const int pending = code ? code4errorCode(code, -5) : 0;
        const int reported = pending != 0 ? pending : (answer < 0 ? answer : XbError::e4read);
        QString description = QStringLiteral("Error (") + QString::number(reported) + QStringLiteral(") ") +
                              QString::fromLatin1(error4text(code, reported)).left(256) +
                              QStringLiteral(" reading the last record of ") +
                              QString::fromLatin1(table ? d4alias(table) : "");
        if (code && !code->errorDetail().isEmpty())
            description += QStringLiteral("\r\n") + code->errorDetail();
        throw ArbouError(
            -1, Utility::ErrorSource(QStringLiteral("Arbo_Utilities"), QStringLiteral("GetLastKeyValue")),
            description);
    };
    const auto pendingError = [&] { return code && code4errorCode(code, -5) != 0; };
    int answer = d4bottom(table);
    if (answer == XbError::r4eof && !pendingError()) {
        code4errorCode(code, earlier);
        return 0;
    }
    if (answer != 0 || pendingError())
        failed(answer);
    const qint32 lastOfTable = static_cast<qint32>(f4long(field));
    // The last record itself counts: it may well be the data set's own last.
    while (answer == 0) {
        if (!d4deleted(table) && (!dataSetField || f4long(dataSetField) == dataSet)) {
            code4errorCode(code, earlier);
            return static_cast<qint32>(f4long(field));
        }
        answer = d4skip(table, -1);
    }
    if (answer != XbError::r4bof || pendingError())
        failed(answer);
    code4errorCode(code, earlier);
    return lastOfTable;
}

} // namespace Arbo_Utilities
