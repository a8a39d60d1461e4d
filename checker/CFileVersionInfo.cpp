/*
 * Reads a file's version resource and turns it into display text. Setting the path triggers the
 * read, which first decodes the fixed binary block, then takes the first translation's language
 * and code page to build the path of a string block, and last looks up each named string in that
 * block. The predefined names, the lookup keys and the stored values share one index, with the
 * language at entry 0. Parts that are absent are skipped, without an error.
 */
#include "checker/CFileVersionInfo.h"

#include "platform/version/ByteView.h"
#include "platform/version/VersionResource.h"

namespace
{

// The string-table keys in the order of the predefined entries (entry 0,
// the language, is not a string-table value).
const char* const kValueKeys[] = {
    nullptr,          "Comments",       "CompanyName",     "FileDescription",  "FileVersion",
    "InternalName",   "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
    "ProductVersion", "PrivateBuild",   "SpecialBuild",    "LegalTrademarks1", "LegalTrademarks2",
};

// Parallel to kValueKeys and m_values: an entry added or moved here must change in both of those
// too, and kValueCount must match.
const char* const kNames[] = {
    "Language",        "Comments",        "Company Name",     "File Description",  "File Version",
    "Internal Name",   "Legal Copyright", "Legal Trademarks", "Original Filename", "Product Name",
    "Product Version", "Private Build",   "Special Build",    "LegalTrademarks1",  "LegalTrademarks2",
};

quint16 lowWord(quint32 value)
{
    return quint16(value & 0xFFFF);
}

quint16 highWord(quint32 value)
{
    return quint16(value >> 16);
}

QString padded(quint32 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// A missing string and an empty one both come back as empty text, which is what the choice of
// block in Refresh tests for.
QString queryString(const QByteArray& resource, const QString& path)
{
    const auto value = VersionResource::VerQueryValue(resource, path);
    if (!value || value->bytes.isEmpty())
        return QString();
    return value->text();
}

// Matches the whole 32-bit value, so a combination not listed, or the 0 used for an unreadable
// field, gives "Unknown".
QString osName(quint32 os)
{
    switch (os) {
    case 0x10001:
        return QStringLiteral("DOS-Win16");
    case 0x10004:
        return QStringLiteral("DOS-Win32");
    case 0x20002:
        return QStringLiteral("OS/2-16 PM-16");
    case 0x30003:
        return QStringLiteral("OS/2-16 PM-32");
    case 0x40004:
        return QStringLiteral("NT-Win32");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

void CFileVersionInfo::setFullPathName(const QString& path)
{
    const QString full = VersionResource::GetFullPathName(path);
    // A path that cannot be resolved leaves the previous name and values in place, and nothing is
    // read.
    if (full.isEmpty())
        return;
    m_fullPathName = full;
    Refresh();
}

QString CFileVersionInfo::PredefinedName(int index)
{
    if (index < 0 || index >= kValueCount)
        return QString();
    return QString::fromLatin1(kNames[index]);
}

QString CFileVersionInfo::PredefinedValue(int index) const
{
    if (index < 0 || index >= kValueCount)
        return QString();
    return m_values[index];
}

QString CFileVersionInfo::HexPadded(quint32 value, int width)
{
    // Padding never shortens, so the cut is a separate step. With width 4, 0x409 gives "0409" and
    // 0x12345 gives "2345".
    const QString hex = QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
    return hex.right(width);
}

QString CFileVersionInfo::VersionText(quint32 high, quint32 low)
{
    const QString head =
        QString::number(highWord(high)) + QLatin1Char('.') + padded(lowWord(high), 2) + QLatin1Char('.');
    if (highWord(low) == 0)
        return head + padded(lowWord(low), 4);
    return head + padded(highWord(low), 2) + padded(lowWord(low), 2);
}

void CFileVersionInfo::Refresh()
{
    if (VersionResource::GetFileVersionInfoSize(m_fullPathName) == 0) {
        m_available = false;
        return;
    }
    m_available = true;
    const QByteArray resource = VersionResource::GetFileVersionInfo(m_fullPathName);
    // The path of a single backslash names the root block, which holds the fixed information.
    const auto fixed = VersionResource::VerQueryValue(resource, QStringLiteral("\\"));
    if (fixed) {
        // The 52-byte fixed file information: signature, structure version,
        // file version high and low, product version high and low, flags
        // mask, flags, target system, file type, subtype, date high and low.
        const ByteView info(fixed->bytes);
        // A field that cannot be read counts as 0, so a short block still gives text for the
        // versions.
        const quint32 structure = info.u32(4).value_or(0);
        const quint32 flags = info.u32(28).value_or(0);
        const quint32 type = info.u32(36).value_or(0);
        const quint32 subtype = info.u32(40).value_or(0);
        m_verStructure =
            QString::number(highWord(structure)) + QLatin1Char('.') + QString::number(lowWord(structure));
        m_verFile = VersionText(info.u32(8).value_or(0), info.u32(12).value_or(0));
        m_verProduct = VersionText(info.u32(16).value_or(0), info.u32(20).value_or(0));

        static const char* const flagWords[] = {"Debug ",   "PreRel ", "Patched ",
                                                "Private ", "Info ",   "Special "};
        QString words;
        for (int bit = 0; bit < 6; ++bit) {
            // Each word carries its own trailing space, so they can be joined as they come. Bits 0
            // and 1 give "Debug PreRel " before trimming.
            if (flags & (1u << bit))
                words += QString::fromLatin1(flagWords[bit]);
        }
        m_fileFlags = words.trimmed();
        m_fileOS = osName(info.u32(32).value_or(0));

        switch (type) {
        case 1:
            m_fileType = QStringLiteral("Application");
            break;
        case 2:
            m_fileType = QStringLiteral("DLL");
            break;
        case 3: {
            m_fileType = QStringLiteral("Driver");
            static const char* const drivers[] = {
                "Unknown",     "Printer drv", "Keyboard drv", "Language drv", "Display drv", "Mouse drv",
                "Network drv", "System drv",  "Installable",  "Sound drv",    "Comm drv"};
            // The subtype is unsigned, so the upper bound alone keeps the index within the 11
            // entries. A larger one leaves the subtype text as it was.
            if (subtype <= 10)
                m_fileSubType = QString::fromLatin1(drivers[subtype]);
            break;
        }
        case 4: {
            m_fileType = QStringLiteral("Font");
            static const char* const fonts[] = {"Raster Font", "Vector Font", "TrueType Font"};
            // Font subtypes count from 1 and the array from 0. The lower bound also keeps subtype
            // 0 from wrapping around in the subtraction.
            if (subtype >= 1 && subtype <= 3)
                m_fileSubType = QString::fromLatin1(fonts[subtype - 1]);
            break;
        }
        case 5:
            m_fileType = QStringLiteral("VxD");
            break;
        case 7:
            m_fileType = QStringLiteral("Lib");
            break;
        default:
            m_fileType = QStringLiteral("Unknown");
            break;
        }
    }

    const auto translation =
        VersionResource::VerQueryValue(resource, QStringLiteral("\\VarFileInfo\\Translation"));
    // One translation takes four bytes. Without it there is no block to look in, so the language
    // and the strings keep their values.
    if (!translation || translation->bytes.size() < 4)
        return;
    // The language is the low word and the code page the high one: 0x04E40409 gives the block
    // \StringFileInfo\040904E4\. Further translations in the resource are not looked at.
    const quint32 first = ByteView(translation->bytes).u32(0).value_or(0);
    const quint16 language = lowWord(first);
    const quint16 codePage = highWord(first);
    m_values[0] = VersionResource::VerLanguageName(language);

    QString block = QStringLiteral("\\StringFileInfo\\") + HexPadded(language, 4) + HexPadded(codePage, 4) +
                    QLatin1Char('\\');
    m_values[2] = queryString(resource, block + QStringLiteral("CompanyName"));
    // The company name serves as the probe for the whole block. The English block, with the same
    // code page, replaces the first one only when it has a company name; otherwise the remaining
    // strings are still read from the first block.
    if (m_values[2].isEmpty()) {
        // Many files carry their strings only in the US English block.
        const QString english =
            QStringLiteral("\\StringFileInfo\\0409") + HexPadded(codePage, 4) + QLatin1Char('\\');
        const QString company = queryString(resource, english + QStringLiteral("CompanyName"));
        if (!company.isEmpty()) {
            m_values[2] = company;
            block = english;
        }
    }
    // Entry 0 has a null key and already holds the language, so the loop must not reach it. Entry
    // 2 was read by the probe above.
    for (int i = 1; i < kValueCount; ++i) {
        if (i != 2)
            m_values[i] = queryString(resource, block + QString::fromLatin1(kValueKeys[i]));
    }
}
