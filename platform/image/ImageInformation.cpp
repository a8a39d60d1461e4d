#include "platform/image/ImageInformation.h"

#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Windows1252.h"

#include "platform/image/ImageHeader.h"
#include "platform/image/ImageInformationCache.h"
#include "platform/image/PngText.h"
#include "platform/image/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace
{

// Metadata text: UTF-8 when it is valid UTF-8, else the single-byte code page.
QString decodeText(const std::string& bytes)
{
    std::string text = bytes;
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArray::fromStdString(text));
    if (!utf8.hasError())
        return decoded;
    return Windows1252::decode(text.data(), qsizetype(text.size()));
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString exifValue(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? QString() : decodeText(it->toString());
}

// "0230" gives "2.30".
QString exifVersion(const Exiv2::ExifData& exif)
{
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.ExifVersion"));
    if (it == exif.end() || it->size() != 4)
        return QStringLiteral("2.2");
    std::string digits(4, '0');
    for (long i = 0; i < 4; ++i)
        digits[size_t(i)] = char(it->toLong(i));
    QString version = QString::fromLatin1(digits.data(), 4);
    while (version.startsWith(QLatin1Char('0')) && version.size() > 3)
        version.remove(0, 1);
    return version.left(version.size() - 2) + QLatin1Char('.') + version.right(2);
}

QString exifText(const Exiv2::ExifData& exif)
{
    if (exif.empty())
        return QString();
    const struct {
        const char* name;
        const char* key;
    } tags[] = {
        {"Description", "Exif.Image.ImageDescription"},
        {"Make", "Exif.Image.Make"},
        {"Model", "Exif.Image.Model"},
        {"DateTime", "Exif.Image.DateTime"},
        {"DateTimeOriginal", "Exif.Photo.DateTimeOriginal"},
        {"Artist", "Exif.Image.Artist"},
        {"Copyright", "Exif.Image.Copyright"},
    };
    QString text = QStringLiteral("EXIF V") + exifVersion(exif) + QStringLiteral("\r\n");
    for (const auto& tag : tags) {
        const QString value = exifValue(exif, tag.key);
        if (!value.isEmpty())
            text += QLatin1String(tag.name) + QStringLiteral(":\t") + oneLine(value) + QStringLiteral("\r\n");
    }
    return text;
}

QStringList iptcValues(const Exiv2::IptcData& iptc, const char* key)
{
    QStringList values;
    const Exiv2::IptcKey wanted(key);
    for (const Exiv2::Iptcdatum& datum : iptc) {
        if (datum.record() == wanted.record() && datum.tag() == wanted.tag())
            values << decodeText(datum.toString());
    }
    return values;
}

QString iptcValue(const Exiv2::IptcData& iptc, const char* key)
{
    const QStringList values = iptcValues(iptc, key);
    return values.isEmpty() ? QString() : values.first();
}

} // namespace

void ImageInformation::Clear()
{
    *this = ImageInformation();
}

QString ImageInformation::Byline(qint32 index) const
{
    return index >= 0 && index < Bylines.size() ? Bylines.at(index) : QString();
}

bool ImageInformation::Read(const QString& path)
{
    ImageInformationCache* cache = ImageInformationCache::Active();
    bool read = false;
    if (cache && cache->Find(path, *this, read))
        return read;
    read = readFile(path);
    if (cache)
        cache->Keep(path, *this, read);
    return read;
}

bool ImageInformation::readFile(const QString& path)
{
    Clear();
    if (path.isEmpty())
        return false;
    const QString resolved = Module1::FileSystem().ResolvePath(path);
    QFile file;
    if (!RegularFile::Open(resolved, file))
        return false;
    ImageHeader header;
    if (!header.Read(file, QFileInfo(resolved).suffix()))
        return false;
    FormatCode = header.FormatCode;
    Width = header.Width;
    Height = header.Height;
    BitsPerPixel = header.BitsPerPixel;
    const bool png = FormatCode == 11;
    if (png) {
        PngText texts;
        texts.Read(file);
        Description = texts.Description;
        Comments = texts.Comment;
    }
    file.close();

    static const bool muted = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)muted;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(resolved).toStdString());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const Exiv2::IptcData& iptc = image->iptcData();
        ExifText = exifText(exif);
        if (Description.isEmpty())
            Description = exifValue(exif, "Exif.Image.ImageDescription");
        // exiv2 gives a PNG's description as its comment.
        if (!png)
            Comments = decodeText(image->comment());
        SpecialInstructions = iptcValue(iptc, "Iptc.Application2.SpecialInstructions");
        DateCreated = iptcValue(iptc, "Iptc.Application2.DateCreated");
        Bylines = iptcValues(iptc, "Iptc.Application2.Byline");
        Copyright = iptcValue(iptc, "Iptc.Application2.Copyright");
        Caption = iptcValue(iptc, "Iptc.Application2.Caption");
        Writer = iptcValue(iptc, "Iptc.Application2.Writer");
    } catch (const std::exception&) {
        // The picture was readable; metadata exiv2 cannot read is left empty.
    }
    return true;
}

#pragma GCC diagnostic pop
