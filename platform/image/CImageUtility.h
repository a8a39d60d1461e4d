#pragma once

#include <QString>
#include <QtGlobal>

// The program-wide image helper: the extension of every image format code,
// the counter that names image maps, the side files beside an external image
// and a reader of an image's size, format and metadata with an HTML image tag
// built from them.
//
// ImageMapFile: the side files of an image lie beside it under its base name
// (the path without its last extension): "<base>.map" holds the image map
// the image-map editor wrote, "<base>.txt", ".htm" or ".html" (sought in
// that order) a text for the image. Side files are read only when they are
// regular files of at most 16 MiB; any other counts as unreadable (empty).
class CImageUtility
{
  public:
    // What LoadImageInfo read of the last image; MapHTML and MapName the map
    // last read by ReadMapFile or ExtractMap.
    qint32 ID = 0;
    QString AltText;
    qint16 BitsPerPixel = 0;
    // The IPTC caption, else the EXIF description.
    QString Caption;
    QString Copyright;
    // The first IPTC By-line.
    QString Creator;
    // Cleared by each read; nothing fills it.
    QString Description;
    QString FilePath;
    qint32 Height = 0;
    QString ImageComments;
    QString ImageDate;
    QString ImageDescription;
    qint32 ImageFormatType = 0;
    bool IsDocument = true;
    bool IsExhibit = false;
    bool IsHTML = false;
    QString MapHTML;
    QString MapName;
    // The file's base name.
    QString Name;
    QString SpecialInstructions;
    // The side text.
    QString Text;
    qint32 Width = 0;
    qint32 MinWidth = 0;
    QString Writer;
    bool UseSpecialInstructionsAsAlt = false;
    bool IncludeCreator = false;
    QString CreatorPrefix;

    CImageUtility() = default;
    CImageUtility(const CImageUtility&) = delete;
    CImageUtility& operator=(const CImageUtility&) = delete;

    // BuildImageTag without and with scaling.
    QString ImageTag() const { return BuildImageTag(false); }
    QString ScaledImageTag() const { return BuildImageTag(true); }
    const QString& TitleText() const { return m_titleText; }
    // Double quotes become apostrophes.
    void SetTitleText(const QString& text);
    QString GetBackLinks() const { return QString(); }
    // The image map (when there is one) and an <img> tag for the image last
    // read; scaled, the tag has no height and links to the image. Every text
    // taken from the image is escaped for markup.
    QString BuildImageTag(bool scaled) const;

    // Fills the fields from an image file; False when it cannot be read.
    // WithMap reads its map file, WithText its side text.
    bool LoadImageInfo(const QString& path, bool withMap, bool withText);
    // False for the web image formats (jpg, png, gif: 4, 5, 11, 12, 66, 67).
    static bool IsDocumentFormat(qint32 code);
    // The map of the image's map file into MapHTML and MapName, or both
    // empty.
    void ReadMapFile(const QString& path);
    // The text from the first "<map" through the first "</map>" after it
    // (case ignored) into MapHTML with the next map name; else both empty
    // and no name is used up.
    void ExtractMap(const QString& text);
    // "map000001", "map000002", ...: unique for the program run.
    QString NextMapName();
    // The first side text of the image that exists; "" when none does.
    QString ReadSideText(const QString& path) const;
    // The image's width and height; False when it cannot be read.
    bool ProbeImage(const QString& path, qint32& width, qint32& height) const;
    // The lower-case extension of a format code; "unknown" and the code for
    // a code without one.
    static QString GetFormatExtension(qint32 code);
    // The map-name counter and ID back to 0.
    void Reset();

    // The path of the image's side files without their extension: beside the
    // image, also when the path names no folder.
    static QString SideFileBase(const QString& path);

  private:
    void ClearImageInfo();

    QString m_titleText;
    qint32 m_mapCounter = 0;
};

namespace Module1
{
// The one image helper of the program, made on first use.
CImageUtility& ImageUtility();
} // namespace Module1
