/*
 * Collects what is known about one image and turns it into HTML. LoadImageInfo clears the members,
 * fills them from ImageInformation and, on request, adds a text and an image map from files beside
 * the image; BuildImageTag then writes the tag from those members. The members describe one image
 * at a time, while the ID and the map counter run on from image to image until Reset.
 * Module1::ImageUtility hands out one shared object.
 */
#include "platform/image/CImageUtility.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "platform/image/ImageInformation.h"
#include "platform/image/RegularFile.h"

#include <limits>

namespace
{

// The imaging component's format codes and their extensions.
struct FormatRange {
    qint32 first;
    qint32 last;
    const char* extension;
};

// Both ends of a range count, and the ranges do not overlap, so their order is free. Codes in the
// gaps, such as 30, come out as "unknown30".
const FormatRange kFormatExtensions[] = {
    {0, 2, "bmp"},    {3, 3, "dcx"},    {4, 5, "jpg"},   {6, 6, "pcd"},   {7, 7, "pbm"},   {8, 8, "pcx"},
    {9, 9, "pgm"},    {10, 10, "pmp"},  {11, 12, "png"}, {13, 13, "ppm"}, {14, 14, "sfw"}, {15, 15, "rgb"},
    {16, 17, "tga"},  {18, 28, "tif"},  {29, 29, "emf"}, {31, 31, "psd"}, {32, 32, "ras"}, {33, 33, "pict"},
    {34, 34, "fpx"},  {36, 36, "cals"}, {37, 37, "brt"}, {38, 38, "lv"},  {39, 39, "fxd"}, {40, 40, "psp"},
    {41, 41, "wbmp"}, {42, 42, "ico"},  {43, 43, "xbm"}, {44, 44, "xpm"}, {45, 45, "xwd"}, {46, 46, "cam"},
    {47, 47, "nef"},  {48, 48, "dcs"},  {49, 49, "awd"}, {50, 51, "mbm"}, {53, 53, "dcr"}, {54, 54, "tif"},
    {66, 67, "gif"},
};

// Tried in this order; the first file that exists is used.
const char* const kSideTextExtensions[] = {"txt", "htm", "html"};

// Side files are texts a person wrote for one image; anything larger is not
// one, and is not read.
constexpr qint64 kMaxSideFile = 16 * 1024 * 1024;

// The whole text of a side file, or "" when it is not a regular file of a
// sensible size (a FIFO would block, a device never end).
QString readSideFile(const QString& path)
{
    const QString resolved = Module1::FileSystem().ResolvePath(path);
    if (!RegularFile::IsReadable(resolved, kMaxSideFile))
        return QString();
    return FileFunctions::ReadTextFile(path, 0);
}

QString attribute(const char* name, const QString& value)
{
    // The value goes in as it stands, so callers encode text first. The leading blank lets the
    // result follow a tag name or another attribute directly.
    return u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
}

} // namespace

QString CImageUtility::GetFormatExtension(qint32 code)
{
    for (const FormatRange& range : kFormatExtensions) {
        if (code >= range.first && code <= range.last)
            return QLatin1String(range.extension);
    }
    return QStringLiteral("unknown") + QString::number(code);
}

bool CImageUtility::IsDocumentFormat(qint32 code)
{
    // These are the codes that the table maps to jpg, png and gif. All others count as documents,
    // bmp and unknown codes included.
    switch (code) {
    case 4:
    case 5:
    case 11:
    case 12:
    case 66:
    case 67:
        return false;
    default:
        return true;
    }
}

QString CImageUtility::NextMapName()
{
    // Tested before the increment, because overflow of a signed integer is undefined.
    if (m_mapCounter == std::numeric_limits<qint32>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    ++m_mapCounter;
    // Six digits is a minimum: 1 gives "map000001", 1234567 gives "map1234567".
    return QStringLiteral("map") + QStringLiteral("%1").arg(m_mapCounter, 6, 10, QLatin1Char('0'));
}

void CImageUtility::Reset()
{
    // After this, map names and IDs given out earlier come again, so a page that still uses them
    // should not be continued.
    m_mapCounter = 0;
    ID = 0;
}

void CImageUtility::SetTitleText(const QString& text)
{
    // LoadImageInfo clears this text, so it has to be set after loading and before BuildImageTag.
    m_titleText = text;
    m_titleText.replace(QLatin1Char('"'), QLatin1Char('\''));
}

QString CImageUtility::SideFileBase(const QString& path)
{
    // The folder is kept as written, with its own separator; a path without
    // one names a file beside the image, never one at the root.
    const CStrings& strings = Module1::Strings();
    // Cutting the name off the end keeps the folder unchanged: "photos/boat.jpg" gives
    // "photos/boat", and "boat.jpg" gives "boat".
    const QString fileName = strings.GetFileName(path);
    return path.left(path.size() - fileName.size()) + strings.GetBaseName(path);
}

QString CImageUtility::ReadSideText(const QString& path) const
{
    const QString base = SideFileBase(path);
    for (const char* extension : kSideTextExtensions) {
        const QString sidePath = base + u'.' + QLatin1String(extension);
        // An existing file settles the search even if its text comes back empty; later extensions
        // are then not tried.
        if (FileFunctions::FileExists(sidePath))
            return readSideFile(sidePath);
    }
    return QString();
}

void CImageUtility::ReadMapFile(const QString& path)
{
    const QString mapPath = SideFileBase(path) + QStringLiteral(".map");
    if (FileFunctions::FileExists(mapPath)) {
        ExtractMap(readSideFile(mapPath));
        return;
    }
    MapName.clear();
    MapHTML.clear();
}

void CImageUtility::ExtractMap(const QString& text)
{
    static const QString kEnd = QStringLiteral("</map>");
    const qsizetype start = text.indexOf(QLatin1String("<map"), 0, Qt::CaseInsensitive);
    // A missing opening or closing tag gives -1 here, so one test covers both.
    const qsizetype end = start < 0 ? -1 : text.indexOf(kEnd, start + 1, Qt::CaseInsensitive);
    if (end < 0) {
        MapName.clear();
        MapHTML.clear();
        return;
    }
    // Taken only once a map is found, so images without one use up no number.
    MapName = NextMapName();
    MapHTML = text.mid(start, end + kEnd.size() - start);
}

bool CImageUtility::ProbeImage(const QString& path, qint32& width, qint32& height) const
{
    ImageInformation info;
    const bool read = info.Read(path);
    // Copied even when the read failed, so the result must be checked before the size is used. The
    // object's own members are not touched.
    width = info.Width;
    height = info.Height;
    return read;
}

void CImageUtility::ClearImageInfo()
{
    // Each load passes through here, so even an image that can't be read takes a new ID.
    ++ID;
    AltText.clear();
    Caption.clear();
    Copyright.clear();
    Creator.clear();
    Description.clear();
    FilePath.clear();
    ImageComments.clear();
    ImageDate.clear();
    ImageDescription.clear();
    MapHTML.clear();
    MapName.clear();
    Name.clear();
    Text.clear();
    Writer.clear();
    m_titleText.clear();
    Width = 0;
    Height = 0;
    BitsPerPixel = 0;
    IsDocument = true;
    IsHTML = false;
}

bool CImageUtility::LoadImageInfo(const QString& path, bool withMap, bool withText)
{
    ClearImageInfo();
    ImageInformation info;
    if (!info.Read(path))
        return false;
    ImageFormatType = info.FormatCode;
    Width = info.Width;
    Height = info.Height;
    BitsPerPixel = info.BitsPerPixel;
    ImageDescription = info.Description;
    ImageComments = info.Comments;

    const CStrings& strings = Module1::Strings();
    IsDocument = IsDocumentFormat(ImageFormatType);
    FilePath = path;
    Name = strings.GetBaseName(path);
    Caption = info.Caption;
    // The EXIF description only stands in when the image has no caption of its own.
    if (Caption.isEmpty())
        Caption = Utility::GetExifValue(info.ExifText, QStringLiteral("Description"));
    Writer = info.Writer;
    Creator = info.Byline(0);
    Copyright = info.Copyright;
    ImageDate = info.DateCreated;
    SpecialInstructions = info.SpecialInstructions;
    if (UseSpecialInstructionsAsAlt)
        AltText = SpecialInstructions;

    if (withMap)
        ReadMapFile(path);
    if (withText) {
        Text = ReadSideText(path);
        // Judged by the text, not by the extension, so a txt file holding HTML counts as HTML.
        IsHTML = strings.LooksLikeHTML(Text);
    }
    return true;
}

QString CImageUtility::BuildImageTag(bool scaled) const
{
    const CStrings& strings = Module1::Strings();
    QString tag;
    QString useMap;
    if (!MapHTML.isEmpty()) {
        // An image with a map is never shown scaled: the areas would miss.
        scaled = false;
        tag += MapHTML;
        useMap = attribute("usemap", u'#' + strings.HTMLEncode(MapName, true));
    }
    // Only the file name is used, so the link works from a page in the image's folder.
    const QString source = strings.HTMLEncode(strings.EncodeURLSpaces(strings.GetFileName(FilePath)), true);
    if (scaled)
        tag += QStringLiteral("<a") + attribute("href", source) + u'>';
    tag += QStringLiteral("<img") + attribute("alt", strings.HTMLEncode(AltText, true)) +
           attribute("src", source);
    if (Width > 0) {
        tag += attribute("width", QString::number(Width));
        // A scaled image gets its width alone, which leaves the browser to keep the proportions.
        if (!scaled)
            tag += attribute("height", QString::number(Height));
    }
    tag += useMap;
    if (!m_titleText.isEmpty())
        tag += attribute("title", strings.HTMLEncode(m_titleText, true));
    tag += Module1::TagClose;
    if (IncludeCreator && !Creator.isEmpty()) {
        tag += QStringLiteral("<div class=\"image-credit\">");
        // The prefix is inserted as HTML, while the creator's name is encoded as plain text.
        if (!CreatorPrefix.isEmpty())
            tag += CreatorPrefix + u' ';
        tag += strings.HTMLEncode(Creator, false) + QStringLiteral("</div>");
    }
    // Tests the same flag as the opening link, which a map has already turned off, so the two stay
    // paired. The credit lies inside the link.
    if (scaled)
        tag += QStringLiteral("</a>");
    return tag;
}

namespace Module1
{
CImageUtility& ImageUtility()
{
    // Created at the first call and kept until the program ends; a new load changes what all users
    // of the reference see.
    static CImageUtility utility;
    return utility;
}
} // namespace Module1
