#include "core/Utility.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"

#include <limits>
#include <utility>

namespace Utility
{
namespace
{

template <typename T> T& at(std::span<T> array, qint64 index)
{
    if (index < 0 || index >= static_cast<qint64>(array.size()))
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return array[static_cast<size_t>(index)];
}

qint32 toLong(const QVariant& value)
{
    if (!value.isValid())
        return 0; // an Empty variant converts to 0
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qint64 v = value.toLongLong();
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            RunTimeError::raise(RunTimeError::Overflow);
        return static_cast<qint32>(v);
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 v = value.toULongLong();
        if (v > static_cast<quint64>(std::numeric_limits<qint32>::max()))
            RunTimeError::raise(RunTimeError::Overflow);
        return static_cast<qint32>(v);
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return VbFormat::CLng(value.toDouble());
    case QMetaType::QString:
        return VbFormat::CLng(value.toString());
    default:
        RunTimeError::raise(RunTimeError::TypeMismatch);
    }
}

// (low + high) / 2 rounded half to even, as the run time's integer conversion
// of the midpoint does.
qint64 midpoint(qint64 low, qint64 high)
{
    const qint64 sum = low + high;
    qint64 half = sum / 2;
    if (sum % 2 != 0) {
        if (sum < 0)
            --half; // floor for negative odd sums
        if (half % 2 != 0)
            ++half;
    }
    return half;
}

} // namespace

QString ErrorSource(const QString& className, const QString& methodName, const QString& extra)
{
    QString source = QLatin1Char('[') + className + QLatin1Char('.') + methodName + QLatin1Char(']');
    if (!extra.isEmpty())
        source += QLatin1Char(' ') + extra;
    return source;
}

qint32 DigitCount(qint32 n)
{
    return static_cast<qint32>(QString::number(n).size());
}

QString GetExifValue(const QString& exifText, const QString& tag)
{
    if (!exifText.startsWith(QLatin1String("EXIF V")))
        return QString();

    // The string library lower-cases one code unit at a time, so positions
    // found in the lower-cased text are positions in exifText as well.
    const CStrings& strings = Module1::Strings();
    QString key = strings.LowerCase(VbFormat::Trim(tag));
    if (!key.endsWith(QLatin1Char(':')))
        key += QLatin1Char(':');
    key += QLatin1Char('\t');

    const qsizetype found = strings.LowerCase(exifText).indexOf(key);
    if (found < 0)
        return QString();
    const qsizetype start = found + key.size();
    qsizetype end = exifText.indexOf(QLatin1Char('\r'), start);
    if (end < 0)
        end = exifText.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        return QString();
    return VbFormat::Trim(exifText.mid(start, end - start));
}

qint32 HexValue(const QString& hex)
{
    static const QString digits = QStringLiteral("0123456789abcdef");
    qint64 value = 0;
    for (const QChar c : hex) {
        const qsizetype digit = digits.indexOf(c.toLower());
        value = value * 16 + (digit < 0 ? 0 : digit);
        if (value > std::numeric_limits<qint32>::max())
            RunTimeError::raise(RunTimeError::Overflow);
    }
    return static_cast<qint32>(value);
}

QString PadRight(const QString& text, qint32 width)
{
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString FixedWidth(const QString& text, qint16 width)
{
    if (width < 0)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall);
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString ChooseString(qint32 index, const QString& text0, const QString& text1, const QString& text2)
{
    switch (index) {
    case 0:
        return text0;
    case 1:
        return text1;
    default:
        return text2;
    }
}

void QuickSortIndex(std::span<const QString> keys, std::span<qint32> index, qint32 low, qint32 high)
{
    // The right-hand part is sorted by the loop rather than by a second
    // recursive call; the partition steps come in the same order either way.
    qint64 lo = low;
    const qint64 hi = high;
    while (lo < hi) {
        const QString& pivot = at(keys, at(index, midpoint(lo, hi)));
        qint64 i = lo;
        qint64 j = hi;
        do {
            while (at(keys, at(index, i)) < pivot)
                ++i;
            while (pivot < at(keys, at(index, j)))
                --j;
            if (i > j)
                break;
            std::swap(at(index, i), at(index, j));
            ++i;
            --j;
        } while (i <= j);
        if (lo < j)
            QuickSortIndex(keys, index, static_cast<qint32>(lo), static_cast<qint32>(j));
        lo = i;
    }
}

void InsertionSortByKey(std::span<qint32> values, std::span<qint32> keys, qint32 low, qint32 high)
{
    if (low >= high)
        return;
    // Checked once here so that a bad range fails before anything moved.
    at(keys, low);
    at(keys, high);
    at(values, low);
    at(values, high);
    for (qint32 p = low + 1; p <= high; ++p) {
        const qint32 key = keys[p];
        const qint32 value = values[p];
        qint32 q = p - 1;
        while (q >= low && keys[q] > key) {
            keys[q + 1] = keys[q];
            values[q + 1] = values[q];
            --q;
        }
        keys[q + 1] = key;
        values[q + 1] = value;
    }
}

qint32 MaxLong(qint32 a, qint32 b)
{
    return b > a ? b : a;
}

qint32 CopyToLongArray(std::vector<qint32>& target, std::span<const QVariant> source, bool redimension)
{
    if (source.size() > static_cast<size_t>(std::numeric_limits<qint32>::max()))
        RunTimeError::raise(RunTimeError::Overflow);
    if (redimension)
        target.assign(source.size(), 0);
    for (size_t i = 0; i < source.size(); ++i) {
        if (i >= target.size())
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
        target[i] = toLong(source[i]);
    }
    return static_cast<qint32>(source.size());
}

QString UnQuote(const QString& text, bool strict)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first != QLatin1Char('"') && first != QLatin1Char('\''))
        return text;
    if (text.size() >= 2 && text.back() == first)
        return text.mid(1, text.size() - 2);
    if (strict)
        throw ArbouError(321, QStringLiteral("UnQuote"), QStringLiteral("No trailing quote"));
    return text.mid(1);
}

QString SystemErrorMessage(qint32 code)
{
    // The system's English texts of the codes the program meets.
    struct Message {
        qint32 code;
        const char* text;
    };
    static constexpr Message messages[] = {
        {0, "The operation completed successfully."},
        {1, "Incorrect function."},
        {2, "The system cannot find the file specified."},
        {3, "The system cannot find the path specified."},
        {4, "The system cannot open the file."},
        {5, "Access is denied."},
        {6, "The handle is invalid."},
        {8, "Not enough memory resources are available to process this command."},
        {13, "The data is invalid."},
        {14, "Not enough memory resources are available to complete this operation."},
        {15, "The system cannot find the drive specified."},
        {18, "There are no more files."},
        {32, "The process cannot access the file because it is being used by another process."},
        {33, "The process cannot access the file because another process has locked a portion of the file."},
        {50, "The request is not supported."},
        {80, "The file exists."},
        {87, "The parameter is incorrect."},
        {112, "There is not enough space on the disk."},
        {122, "The data area passed to a system call is too small."},
        {123, "The filename, directory name, or volume label syntax is incorrect."},
        {161, "The specified path is invalid."},
        {183, "Cannot create a file when that file already exists."},
        {206, "The filename or extension is too long."},
        {234, "More data is available."},
        {259, "No more data is available."},
        {1009, "The configuration registry database is corrupt."},
        {1010, "The configuration registry key is invalid."},
        {1011, "The configuration registry key could not be opened."},
        {1012, "The configuration registry key could not be read."},
        {1013, "The configuration registry key could not be written."},
        {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
        {1020, "Cannot create a symbolic link in a registry key that already has subkeys or values."},
        {1021, "Cannot create a stable subkey under a volatile parent key."},
        {1168, "Element not found."},
        {1223, "The operation was canceled by the user."},
    };
    for (const Message& m : messages) {
        if (m.code == code)
            return QString::fromLatin1(m.text) + QStringLiteral("\r\n");
    }
    return QString();
}

} // namespace Utility
