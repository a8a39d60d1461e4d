#pragma once

#include "loaders/CArboLoader.h"

#include <QString>

class CSetLongSequence;

// One exhibit of the project (table I) with what web output and the
// image-map editor need: its type and place (kept in the project or an
// external file, found at its stored path or in the image folder), the size
// and IPTC metadata of an external image, the description with its
// web-publishing codes read and removed, the image map cut out of the
// description or caption, the caption, and the text of a text exhibit or
// the side text of an external file. It also writes a new description.
//
// LoadExhibit tests the deleted mark only; callers test the data set.
class CArboExtExhibitLoader : public CArboLoader
{
  public:
    QString XName;
    QString FilePath;
    QString FilePaths;
    QString Descript; // trimmed, web codes and the image map removed
    QString RLType;   // full width
    qint32 RlNum = 0;
    qint32 RlPer1 = 0;
    qint32 RlPer2 = 0;
    bool Primary = false;
    QString Caption;
    qint32 ExhType = 0; // 0 none, 1 text, 2 image, 3 audio, 4 OLE object, 5 video
    qint32 Where = 1;   // 1 nothing loaded, 2 kept in the project, 3 external file
    bool IsDocument = false;
    QString LinkDocument;
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 MinWidth = 0;
    QString SubFormat;
    QString ImageCreator;
    QString ImageWriter;
    QString ImageDate;
    QString ImageCopyright;
    QString ImageSpecialInstructions;
    bool UseSpecialInstructionsAsAlt = false;
    QString AltText;
    QString MapHTML;
    QString MapName;
    QString Text;
    bool IsHTML = false;
    qint32 ID = 0;
    qint32 RecNo = 0;
    bool IsAlternate = false;
    QString InputPath;
    // Whether the ignore code ends the search for a link code.
    bool WLIgnore = true;
    QString LinkText;

    CArboExtExhibitLoader();

    // "Text", "Image", "Audio", "OLE" or "Video" for types 1 to 5, else "".
    QString GetTypeName() const;
    // False for a record that cannot be reached, a deleted one, and an
    // external file found nowhere (FileMissing then tells).
    bool LoadExhibit(qint32 recNo);
    void ResetExhibit();
    bool FileMissing() const { return m_fileMissing; }
    bool LoadCurrentExhibit();
    // The link mode and alignment of the link code found, else the default.
    qint32 LinkMode(qint32 defaultMode) const { return m_linkMode < 0 ? defaultMode : m_linkMode; }
    QString LinkAlignment(const QString& defaultAlignment) const
    {
        return m_linkMode < 0 ? defaultAlignment : m_linkAlignment;
    }

    void OpenTable(CArboDB& db);

    // Kinds of record 1 to 6: person, event, source, citation, repository,
    // place ("_GMSRP").
    // Starts a walk over the subject's exhibits; False when it has none (a
    // number of 0 has none).
    bool GoToTopBySubject(qint32 kind, qint32 number);
    // The next exhibit of the walk that is not deleted and is either kept in
    // the project (not an image) or external with its file found.
    bool GetNextExhibit();
    // The same of one type: texts in either place, other types external.
    bool GetNextExhibitOfType(qint32 exhType);
    // Record numbers of the subject's live exhibits of the data set, of the
    // type (0 any; images only when external), a person's primary one alone
    // with primaryOnly; in SortExh order, a person's primary exhibit first.
    CSetLongSequence GetExhibitList(qint32 kind, qint32 number, qint32 exhType, bool primaryOnly);
    // The ID of the first live exhibit of that name; -1 when none.
    qint32 FindExhibitID(const QString& name);
    bool LoadExhibitByName(const QString& name);
    // The person's first primary external image whose file is found.
    bool LoadPersonImage(qint32 perNo);
    // " " and a link to href made of LinkText ("text" or "before;text;after").
    QString LinkTextHTML(const QString& href) const;

    QString IndexTag() const { return m_indexTag; }
    void setIndexTag(const QString& tagName);
    void AddDocumentExtension(const QString& extension) { addExtension(m_documentExtensions, extension); }
    void ClearDocumentExtensions() { m_documentExtensions.clear(); }
    void AddImageExtension(const QString& extension) { addExtension(m_imageExtensions, extension); }
    void ClearImageExtensions() { m_imageExtensions.clear(); }

    QString DocumentExtensions() const { return m_documentExtensions; }
    void setDocumentExtensions(const QString& list) { m_documentExtensions = list; }
    QString ImageExtensions() const { return m_imageExtensions; }
    void setImageExtensions(const QString& list) { m_imageExtensions = list; }
    QString ImageDirectory() const { return m_imageDirectory; }
    // Stored trimmed, with a separator added when not empty.
    void setImageDirectory(const QString& folder);

    // Writes the text as the record's description memo; a record that
    // cannot be reached is left alone.
    void SetDescription(qint32 recNo, const QString& text);
    // The description memo of the record as stored, web codes, braced text
    // and image map included: what a new description is built from, since
    // Descript has lost them. "" when the record cannot be reached.
    QString StoredDescription(qint32 recNo);

  private:
    static void addExtension(QString& list, const QString& extension);
    // The type and external path of the current record as ReadExhibitRecord
    // tells them, without loading it.
    qint32 recordType(QString* path) const;
    int seekKey(const QString& key);
    bool walkStep(qint32 exhType);
    void ReadExhibitRecord();
    void ReadExhibitDetails();
    void ParseWebCodes();
    QString ExtractCodeValue(const QString& name);
    void ReadCaption();
    bool ExtractImageMap(QString& text);
    bool LocateExhibitFile();
    void ReadImageInfo(const QString& path);
    bool goRecord(qint32 recNo);

    Table* m_i = nullptr;
    bool m_fileMissing = false;
    QString m_indexTag;
    QString m_walkKey;
    int m_walkState = 1;
    long m_walkRecNo = 0;
    bool m_ownCaption = false;
    qint32 m_linkMode = -1;
    QString m_linkAlignment;
    QString m_imageDirectory;
    QString m_imageExtensions = QStringLiteral("|jpg|jpeg|gif|png|");
    QString m_documentExtensions = QStringLiteral("|txt|htm|html|");

    FIELD4* m_xName = nullptr;
    FIELD4* m_descript = nullptr;
    FIELD4* m_rlType = nullptr;
    FIELD4* m_rlNum = nullptr;
    FIELD4* m_rlPer1 = nullptr;
    FIELD4* m_rlPer2 = nullptr;
    FIELD4* m_primary = nullptr;
    FIELD4* m_iFilename = nullptr;
    FIELD4* m_image = nullptr;
    FIELD4* m_aFilename = nullptr;
    FIELD4* m_audio = nullptr;
    FIELD4* m_tFilename = nullptr;
    FIELD4* m_text = nullptr;
    FIELD4* m_vFilename = nullptr;
    FIELD4* m_video = nullptr;
    FIELD4* m_exhType = nullptr;
    FIELD4* m_caption = nullptr;
    FIELD4* m_idExhibit = nullptr;
    FIELD4* m_sortExh = nullptr;
};
