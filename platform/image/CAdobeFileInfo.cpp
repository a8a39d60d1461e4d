/*
 * Reads the header of a Photoshop file and the caption values kept among its image resources.
 * ReadPhotoshopFile takes the fixed header in file order, then ReadImageResources steps from
 * resource to resource and passes caption data down through ReadIPTCRecord and ReadIPTCTag to
 * ReadIPTCDataset, which fills the fields. All of them share the one file position. Resources and
 * datasets therefore work out their own end from the stated size and move there, whatever was read
 * inside them.
 */
#include "platform/image/CAdobeFileInfo.h"

#include "core/ArbouError.h"
#include "core/CBinaryFile.h"

#include <QDate>

#include <limits>

namespace
{
constexpr qint32 IptcResourceId = 1028;
constexpr quint8 IptcTagMarker = 0x1C;
constexpr qint32 IptcApplicationRecord = 2;
// The program's own errors of this reader carry number 1.
constexpr int IptcErrorNumber = 1;

// Record 2 datasets that are read.
constexpr qint32 RecordVersion = 0;
constexpr qint32 Urgency = 10;
constexpr qint32 KeywordsDataset = 25;
constexpr qint32 SpecialInstructionsDataset = 40;
constexpr qint32 DateCreated = 55;
constexpr qint32 CaptionDataset = 120;
constexpr qint32 Writer = 122;

QString hexText(quint32 value)
{
    return QString::number(value, 16).toUpper();
}
} // namespace

void CAdobeFileInfo::Clear()
{
    Version = 0;
    Columns = 0;
    Rows = 0;
    ColorMode = QStringLiteral("0");
    Depth = 0;
    Caption.clear();
    Keywords.clear();
    Author.clear();
    PictureDate.clear();
    DateAccuracy = 0;
    SpecialInstructions.clear();
}

QString CAdobeFileInfo::ColorModeName(qint32 mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("Bitmap");
    case 1:
        return QStringLiteral("Grayscale");
    case 2:
        return QStringLiteral("Indexed");
    case 3:
        return QStringLiteral("RGB");
    case 4:
        return QStringLiteral("CMYK");
    case 7:
        return QStringLiteral("Multichannel");
    default:
        return QString::number(mode);
    }
}

QString CAdobeFileInfo::FormatHexValue(qint32 value, qint32 byteCount)
{
    // A negative byteCount counts as 0 and leaves no digits. Long values are cut: 4660 with one
    // byte gives "4660 (&h34)", and -1 with two bytes gives "-1 (&hFFFF)".
    const qint32 digits = qMax(0, byteCount) * 2;
    QString hex = hexText(static_cast<quint32>(value));
    if (hex.size() < digits)
        hex = QString(digits - hex.size(), u'0') + hex;
    return QString::number(value) + QStringLiteral(" (&h") + hex.right(digits) + u')';
}

void CAdobeFileInfo::MoveTo(CBinaryFile& file, qint64 position)
{
    // The bounds are worked out in 64 bits, so a position plus a 32-bit size can't wrap before it
    // is brought into range.
    const qint64 end = qint64(file.Length()) + 1;
    file.SetPosition(static_cast<qint32>(qBound<qint64>(1, position, end)));
}

void CAdobeFileInfo::Skip(CBinaryFile& file, qint64 count)
{
    // Position is the number of the last byte read: after 4 bytes, skipping 6 makes byte 11 the
    // next one. A negative count moves nothing.
    MoveTo(file, qint64(file.Position()) + 1 + qMax<qint64>(0, count));
}

void CAdobeFileInfo::ReadPhotoshopFile(const QString& path)
{
    Clear();
    CBinaryFile file;
    try {
        file.OpenFile(path);
        // Selects big-endian order, which ReadImageResources relies on but does not set itself.
        file.SetByteOrder(0);
        (void)file.ReadFixedString(4); // signature
        Version = file.ReadInteger();
        Skip(file, 6);
        (void)file.ReadInteger(); // channels
        Rows = file.ReadLong();
        Columns = file.ReadLong();
        Depth = file.ReadInteger();
        ColorMode = ColorModeName(file.ReadInteger());
        // Taken as unsigned, because a length with its top bit set would otherwise be negative and
        // Skip would not move.
        Skip(file, static_cast<quint32>(file.ReadLong()));
        const qint64 resources = static_cast<quint32>(file.ReadLong());
        ReadImageResources(file, resources);
        file.CloseFile();
    } catch (...) {
        file.CloseFile();
        throw;
    }
}

void CAdobeFileInfo::ReadImageResources(CBinaryFile& file, qint64 length)
{
    while (length > 0) {
        const qint64 start = file.Position();
        if (file.ReadFixedString(4) != QLatin1String("8BIM") || file.Eof())
            return;
        const qint32 id = file.ReadWord();
        const quint8 nameLength = file.ReadByte();
        (void)file.ReadFixedString(nameLength);
        // The length byte counts too: a 4-letter name takes 5 bytes and needs the pad byte, a
        // 3-letter name takes 4 and needs none.
        if (nameLength % 2 == 0)
            Skip(file, 1);
        const qint64 size = static_cast<quint32>(file.ReadLong());
        if (size > length || file.Eof())
            return;
        // With dataStart 101 and size 5, the data fills bytes 101 to 105, byte 106 is padding and
        // the next resource starts at 107.
        const qint64 dataStart = qint64(file.Position()) + 1;
        if (id == IptcResourceId && size > 0)
            ReadIPTCRecord(file, size);
        // A record that claims more than its resource holds is cut there.
        MoveTo(file, dataStart + size + (size % 2));
        if (file.Position() >= file.Length())
            return;
        length -= file.Position() - start;
    }
}

void CAdobeFileInfo::ReadIPTCRecord(CBinaryFile& file, qint64 length)
{
    do {
        // A tag reports at least 1 byte, so length falls on every pass and the loop must end.
        length -= ReadIPTCTag(file);
    } while (length > 0 && !file.Eof() && file.Position() < file.Length());
}

qint64 CAdobeFileInfo::ReadIPTCTag(CBinaryFile& file)
{
    const qint64 start = file.Position();
    const quint8 marker = file.ReadByte();
    if (marker == 0)
        return 1;
    if (marker != IptcTagMarker)
        throw ArbouError(IptcErrorNumber, QStringLiteral("ReadIPTCTag"),
                         QStringLiteral("Invalid Tag Marker ") + hexText(marker) +
                             QStringLiteral(" (expected 1C) in file ") + file.Path());
    const qint32 record = file.ReadByte();
    const qint32 dataset = file.ReadByte();
    const qint64 length = ReadOctetCount(file);
    if (record == IptcApplicationRecord)
        ReadIPTCDataset(file, dataset, length);
    else
        Skip(file, length);
    return qMax<qint64>(1, file.Position() - start);
}

qint64 CAdobeFileInfo::ReadOctetCount(CBinaryFile& file)
{
    // Below 0x8000 the count is the length itself. 0x8004 announces a 4-byte length; sizes other
    // than 2 and 4 raise an error, as the start of the data is then unknown.
    const qint32 count = file.ReadWord();
    if ((count & 0x8000) == 0)
        return count;
    switch (count & 0x7FFF) {
    case 2:
        return file.ReadWord();
    case 4:
        return static_cast<quint32>(file.ReadLong());
    default:
        throw ArbouError(IptcErrorNumber, QStringLiteral("ReadOctetCount"),
                         QStringLiteral("Unexpected octet count length in file ") + file.Path());
    }
}

void CAdobeFileInfo::ReadIPTCDataset(CBinaryFile& file, qint32 dataset, qint64 length)
{
    // Fixed before anything is read, so the closing MoveTo does not depend on how much a case
    // consumes.
    const qint64 dataStart = qint64(file.Position()) + 1;
    // No text is longer than the file that holds it.
    const auto text = [&] {
        return file.ReadFixedString(static_cast<qint32>(qMin<qint64>(length, file.Length())));
    };
    switch (dataset) {
    case RecordVersion:
        (void)file.ReadInteger();
        break;
    case Urgency:
        (void)file.ReadByte();
        break;
    case KeywordsDataset: {
        const QString keyword = text();
        Keywords = Keywords.isEmpty() ? keyword : Keywords + QStringLiteral(", ") + keyword;
        break;
    }
    case SpecialInstructionsDataset:
        SpecialInstructions = text();
        break;
    case DateCreated: {
        qint64 day = 0;
        if (dayNumber(text(), day)) {
            DateAccuracy = 0;
            PictureDate = QString::number(day);
        }
        break;
    }
    case CaptionDataset:
        Caption = text();
        break;
    case Writer:
        Author = text();
        break;
    default:
        break;
    }
    MoveTo(file, dataStart + length);
}

bool CAdobeFileInfo::dayNumber(const QString& text, qint64& day)
{
    bool yearOk = false, monthOk = false, dayOk = false;
    const qint64 year = text.mid(0, 4).trimmed().toLongLong(&yearOk);
    const qint64 month = text.mid(4, 2).trimmed().toLongLong(&monthOk);
    const qint64 dayOfMonth = text.mid(6, 2).trimmed().toLongLong(&dayOk);
    if (!yearOk || !monthOk || !dayOk)
        return false;
    // Months and days beyond their range carry into the next month or year
    // (and below it, back into the one before).
    const qint64 months = year * 12 + (month - 1);
    // Rounds down, also below zero. "20241301" gives 24300 months, so year 2025 and month 1;
    // "20240001" gives 24287, so year 2023 and month 12.
    const qint64 y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    // One year beyond each limit passes here, since the days can still carry the date into range:
    // day 32 of December 99 is 1 January 100. The exact limits are tested afterwards.
    if (y < 99 || y > 10000)
        return false;
    // Counting from the first of the month turns 30 February 2024 into 1 March 2024, and day 0
    // into the last day of the month before.
    const QDate date = QDate(static_cast<int>(y), m, 1).addDays(dayOfMonth - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return false;
    day = QDate(1899, 12, 30).daysTo(date);
    return true;
}
