#include "loaders/CArboExtExhibitLoader.h"

#include "core/ArbouError.h"
#include "core/CSetLongSequence.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"
#include "loaders/CArboExhibitLoader.h"
#include "platform/image/CImageUtility.h"
#include "platform/image/ImageInformation.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"

namespace
{

// The link codes in the order they are sought, with their link mode
// (0 leave out, 1 link, 2 embed) and alignment.
struct WebCode {
    const char* code;
    qint32 mode;
    const char* alignment;
};
// Each code is sought with its closing ":]", so the plain embed code is not found inside the left,
// center or right ones. ParseWebCodes treats the first row specially, so it must stay first.
const WebCode kLinkCodes[] = {
    {"[:WL-IGNORE:]", 0, ""},
    {"[:WL-LINK:]", 1, ""},
    {"[:WL-EMBED:]", 2, ""},
    {"[:WL-EMBED-LEFT:]", 2, "left"},
    {"[:WL-EMBED-CENTER:]", 2, "center"},
    {"[:WL-EMBED-RIGHT:]", 2, "right"},
};

QString trimmed(const QString& text)
{
    return VbFormat::Trim(text);
}

QString excluded(QString value)
{
    return Arbo_Utilities::ApplyExclusions(value);
}

} // namespace

CArboExtExhibitLoader::CArboExtExhibitLoader() = default;

void CArboExtExhibitLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_i = openLoaderTable(QStringLiteral("I"));
    m_xName = requiredField(m_i, QStringLiteral("XName"));
    m_descript = requiredField(m_i, QStringLiteral("Descript"));
    m_rlType = requiredField(m_i, QStringLiteral("RLType"));
    m_rlNum = requiredField(m_i, QStringLiteral("RLNum"));
    m_rlPer1 = requiredField(m_i, QStringLiteral("RLPer1"));
    m_rlPer2 = requiredField(m_i, QStringLiteral("RLPer2"));
    m_primary = requiredField(m_i, QStringLiteral("Primary"));
    m_iFilename = requiredField(m_i, QStringLiteral("IFileName"));
    m_aFilename = requiredField(m_i, QStringLiteral("AFileName"));
    m_tFilename = requiredField(m_i, QStringLiteral("TFileName"));
    m_text = requiredField(m_i, QStringLiteral("Text"));
    // Tables older than structure 5 keep no picture or sound memo of their
    // own; the type is then told from the file names alone.
    m_image = optionalField(m_i, QStringLiteral("Image"));
    m_audio = optionalField(m_i, QStringLiteral("Audio"));
    m_vFilename = optionalField(m_i, QStringLiteral("VFilename"));
    m_video = optionalField(m_i, QStringLiteral("Video"));
    m_exhType = optionalField(m_i, QStringLiteral("ExhType"));
    m_caption = optionalField(m_i, QStringLiteral("Caption"));
    m_idExhibit = optionalField(m_i, QStringLiteral("IDExhibit"));
    m_sortExh = optionalField(m_i, QStringLiteral("SortExh"));
    m_walkState = 1;
}

void CArboExtExhibitLoader::setImageDirectory(const QString& folder)
{
    const QString text = trimmed(folder);
    m_imageDirectory = text.isEmpty() ? text : FileFunctions::AddTrailingBackslash(text);
}

QString CArboExtExhibitLoader::GetTypeName() const
{
    // The index is the type number the whole class works with: 1 text, 2 image, 3 audio, 4 OLE, 5
    // video. Other numbers give "".
    static const char* names[] = {"", "Text", "Image", "Audio", "OLE", "Video"};
    return ExhType >= 0 && ExhType <= 5 ? QString::fromLatin1(names[ExhType]) : QString();
}

// Clears only what a load may leave unset. When LoadExhibit then refuses the record, RecNo is 0
// while the texts still hold the previous exhibit.
void CArboExtExhibitLoader::ResetExhibit()
{
    Where = 1;
    m_fileMissing = false;
    RecNo = 0;
    ID = 0;
    MinWidth = 0;
    Width = 0;
    Height = 0;
}

bool CArboExtExhibitLoader::goRecord(qint32 recNo)
{
    // The range is tested first, so a number outside 1 to the record count never reaches the
    // engine and the cursor stays where it was.
    if (recNo < 1 || recNo > d4recCount(m_i->data))
        return false;
    return checkMove(CodeBase::GoRecord(m_i->data, recNo), m_i, QStringLiteral("going to a record of")) == 0;
}

bool CArboExtExhibitLoader::LoadExhibit(qint32 recNo)
{
    ResetExhibit();
    if (!goRecord(recNo) || d4deleted(m_i->data))
        return false;
    return LoadCurrentExhibit();
}

// Reads the row under the cursor without moving it. ReadExhibitRecord must run first, since it
// sets ExhType, FilePath and Where, on which the later steps depend. False comes back only when
// the row names a file that is not found; the variables then still describe the row, with
// m_fileMissing set.
bool CArboExtExhibitLoader::LoadCurrentExhibit()
{
    ReadExhibitRecord();
    ReadExhibitDetails();
    if (Where == 3) {
        if (!LocateExhibitFile()) {
            m_fileMissing = true;
            return false;
        }
        if (ExhType == 2) {
            ReadImageInfo(FilePath);
            return true;
        }
        if (ExhType != 1)
            return true;
        // A text exhibit whose extension is not among the known text ones is a document to link
        // to, so its content is not read.
        if (IsDocument) {
            Text.clear();
            return true;
        }
        Text = FileFunctions::ReadTextFile(FilePath);
    } else if (ExhType != 1) {
        return true;
    }
    // Only text exhibits get here, whether their text came from the table or from a file. The
    // content is examined only when the extension has not already settled the question.
    if (!IsHTML)
        IsHTML = Module1::Strings().LooksLikeHTML(Text);
    return true;
}

void CArboExtExhibitLoader::ReadExhibitRecord()
{
    IsHTML = false;
    Primary = readLogical(m_primary);
    RecNo = qint32(d4recNo(m_i->data));
    ID = m_idExhibit ? readLong(m_idExhibit) : RecNo;
    IsDocument = false;
    LinkDocument.clear();
    LinkText.clear();
    IsAlternate = false;

    ExhType = recordType(&FilePath);

    const CStrings& strings = Module1::Strings();
    const QString extension =
        FilePath.isEmpty() ? QString() : strings.LowerCase(strings.GetExtension(FilePath));
    // The bars make the search match whole extensions: "jp" becomes "|jp|", which is not found in
    // "|jpg|png|".
    const QString bracketed = QLatin1Char('|') + extension + QLatin1Char('|');
    if (ExhType == 1 && !FilePath.isEmpty()) {
        IsDocument = !m_documentExtensions.contains(bracketed, Qt::CaseInsensitive);
        IsHTML = extension == QLatin1String("htm") || extension == QLatin1String("html");
    } else if (ExhType == 2 && !FilePath.isEmpty()) {
        IsDocument = !m_imageExtensions.contains(bracketed, Qt::CaseInsensitive);
    }
    InputPath = FilePath;
    // 2 means the content is in the table row, 3 that it is in an outside file. Types without a
    // path, such as 4, therefore count as 2.
    Where = FilePath.isEmpty() ? 2 : 3;
}

// The order matters. The image texts are cleared before ParseWebCodes, which may set ImageCreator;
// the codes are cut from Descript before ReadCaption searches it; and XName is read earlier
// because it is the last resort for the caption.
void CArboExtExhibitLoader::ReadExhibitDetails()
{
    ImageCreator.clear();
    ImageWriter.clear();
    ImageDate.clear();
    ImageCopyright.clear();
    ImageSpecialInstructions.clear();
    AltText.clear();
    XName = readTrimmed(m_xName);
    Descript = excluded(readMemoTrimmed(m_descript));
    ParseWebCodes();
    ReadCaption();
    MapHTML.clear();
    MapName.clear();
    // The caption is searched for a map only when the description holds no complete one.
    if (!ExtractImageMap(Descript))
        ExtractImageMap(Caption);
    if (ExhType == 1 && Where == 2)
        Text = excluded(readMemo(m_text));
    RLType = readText(m_rlType);
    RlNum = readLong(m_rlNum);
    RlPer1 = readLong(m_rlPer1);
    RlPer2 = readLong(m_rlPer2);
}

// Takes the link codes out of Descript and keeps their meaning in variables. A link mode of -1
// means that no code applied. Without a "[" it returns early, and MinWidth and LinkText keep the 0
// and "" set before the call.
void CArboExtExhibitLoader::ParseWebCodes()
{
    m_linkMode = -1;
    m_linkAlignment.clear();
    if (!Descript.contains(QLatin1Char('[')))
        return;
    bool first = true;
    for (const WebCode& row : kLinkCodes) {
        const QString code = QString::fromLatin1(row.code);
        if (Descript.contains(code, Qt::CaseInsensitive)) {
            Descript.replace(code, QString(), Qt::CaseInsensitive);
            // The ignore code is cut from the text in either case but decides the mode only when
            // WLIgnore is set; otherwise the search goes on. With both the ignore and the link
            // code present, the mode is 0 with WLIgnore and 1 without it. The first code that
            // decides ends the loop.
            if (!first || WLIgnore) {
                m_linkMode = row.mode;
                m_linkAlignment = QString::fromLatin1(row.alignment);
                break;
            }
        }
        first = false;
    }
    const QString minWidth = ExtractCodeValue(QStringLiteral("WL-MIN-WIDTH"));
    try {
        // The leading zero turns a missing value into "0" and leaves a number as it is: "300" is
        // converted as "0300", giving 300. Text that CLng refuses ends as 0 instead of stopping
        // the load.
        MinWidth = VbFormat::CLng(QLatin1Char('0') + minWidth);
    } catch (const ArbouError&) {
        MinWidth = 0;
    }
    LinkText = ExtractCodeValue(QStringLiteral("WL-LINK-TEXT"));
    const QString credit = ExtractCodeValue(QStringLiteral("WL-IMAGE-CREDIT"));
    // A credit given here wins over the byline in the picture file, because ReadImageInfo fills
    // ImageCreator only when it is empty.
    if (!credit.isEmpty())
        ImageCreator = credit;
}

// The two marks differ in where the colon stands: "[WL-MIN-WIDTH:]300[:WL-MIN-WIDTH]" returns
// "300", and the whole stretch leaves Descript. If either mark is missing, the result is "" and
// Descript stays unchanged.
QString CArboExtExhibitLoader::ExtractCodeValue(const QString& name)
{
    const QString opening = QLatin1Char('[') + name + QStringLiteral(":]");
    const QString closing = QStringLiteral("[:") + name + QLatin1Char(']');
    const qsizetype open = Descript.indexOf(opening, 0, Qt::CaseInsensitive);
    if (open < 0)
        return QString();
    const qsizetype start = open + opening.size();
    const qsizetype close = Descript.indexOf(closing, start, Qt::CaseInsensitive);
    if (close < 0)
        return QString();
    const QString value = Descript.mid(start, close - start);
    Descript.replace(opening + value + closing, QString(), Qt::CaseInsensitive);
    return value;
}

// Finds the caption in the table's own field, else after "caption:" in the description, else in
// XName. m_ownCaption records whether the user's data supplied it, which keeps ReadImageInfo from
// replacing it.
void CArboExtExhibitLoader::ReadCaption()
{
    if (m_caption) {
        const QString stored = readMemo(m_caption);
        Caption = excluded(stored);
        // The stored text is tested, not the result of the exclusions: a caption emptied by them
        // still counts as the exhibit's own, so the picture's caption does not take its place.
        m_ownCaption = !stored.isEmpty();
        return;
    }
    const qsizetype at = Descript.indexOf(QStringLiteral("caption:"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        m_ownCaption = true;
        // 8 is the length of "caption:". The caption runs to the first semicolon or carriage
        // return, whichever comes sooner: "caption:The mill;1890" gives "The mill". Descript
        // itself keeps the passage.
        Caption = Descript.mid(at + 8);
        Caption = Caption.left(Caption.indexOf(QLatin1Char(';')) < 0 ? Caption.size()
                                                                     : Caption.indexOf(QLatin1Char(';')));
        const qsizetype cr = Caption.indexOf(QLatin1Char('\r'));
        if (cr >= 0)
            Caption.truncate(cr);
        return;
    }
    Caption = XName;
    m_ownCaption = false;
}

bool CArboExtExhibitLoader::ExtractImageMap(QString& text)
{
    const qsizetype start = text.indexOf(QStringLiteral("<map"), 0, Qt::CaseInsensitive);
    if (start < 0)
        return false;
    const QString endTag = QStringLiteral("</map>");
    const qsizetype end = text.indexOf(endTag, start, Qt::CaseInsensitive);
    if (end < 0)
        return false;
    // A name is drawn only once both tags are found, so texts without a complete map use none up.
    MapName = Module1::ImageUtility().NextMapName();
    MapHTML = text.mid(start, end + endTag.size() - start);
    text.remove(start, MapHTML.size());
    // Cutting the map can leave the pair of marks that enclosed it with nothing between them; such
    // empty pairs go too.
    text.replace(QStringLiteral("[HID:][:HID]"), QString(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("[HID:][WL:][:WL][:HID]"), QString(), Qt::CaseInsensitive);
    return true;
}

// Tries the stored path, then the same file name in the image folder. FilePath changes only when
// the second try succeeds, so after a failure it still shows the stored path.
bool CArboExtExhibitLoader::LocateExhibitFile()
{
    bool found = FileFunctions::FileExists(FilePath);
    if (!found && !m_imageDirectory.isEmpty()) {
        const QString inFolder = m_imageDirectory + Module1::Strings().GetFileName(FilePath);
        if (FileFunctions::FileExists(inFolder)) {
            FilePath = inFolder;
            found = true;
        }
    }
    if (ExhType != 1) {
        // Read after the path is settled, so that it goes by the place where the file was found.
        // For exhibits other than text, this replaces Text even when the file is missing.
        Text = Module1::ImageUtility().ReadSideText(FilePath);
        if (!IsHTML)
            IsHTML = Module1::Strings().LooksLikeHTML(Text);
    }
    if (found && (ExhType == 3 || ExhType == 5))
        FilePaths = FilePath;
    InputPath = FilePath;
    return found;
}

// A picture that cannot be read leaves Width and Height at the 0 set by ResetExhibit, and the load
// still succeeds.
void CArboExtExhibitLoader::ReadImageInfo(const QString& path)
{
    ImageInformation info;
    if (!info.Read(path))
        return;
    Width = info.Width;
    Height = info.Height;
    SubFormat = CImageUtility::GetFormatExtension(info.FormatCode);
    if (!info.Caption.isEmpty() && !m_ownCaption)
        Caption = info.Caption;
    if (ImageCreator.isEmpty())
        ImageCreator = info.Byline(0);
    ImageWriter = info.Writer;
    ImageDate = info.DateCreated;
    ImageCopyright = info.Copyright;
    ImageSpecialInstructions = info.SpecialInstructions;
    if (UseSpecialInstructionsAsAlt)
        AltText = ImageSpecialInstructions;
}

// Writes to the table only; the public Descript keeps what was loaded. A record number out of
// range changes nothing.
void CArboExtExhibitLoader::SetDescription(qint32 recNo, const QString& text)
{
    if (!goRecord(recNo))
        return;
    assignText(m_i, m_descript, text);
    writeRecord(m_i);
    goRecord(recNo);
}

// Gives the memo as stored, link codes included. Descript is no substitute when editing, since
// loading has cut codes and maps from it and applied the exclusions.
QString CArboExtExhibitLoader::StoredDescription(qint32 recNo)
{
    return goRecord(recNo) ? readMemo(m_descript) : QString();
}

// The type field decides alone when the table has one. Otherwise the first kind with a file name
// or content wins, in the order text, image, audio, video, so a row with both a text and a picture
// is type 1. The path returned is that of the chosen type, empty for types 0 and 4. Callers that
// need only the type pass a null path.
qint32 CArboExtExhibitLoader::recordType(QString* path) const
{
    const QString textFile = readMemoTrimmed(m_tFilename);
    const QString imageFile = readMemoTrimmed(m_iFilename);
    const QString audioFile = readMemoTrimmed(m_aFilename);
    const QString videoFile = readMemoTrimmed(m_vFilename);
    qint32 type = 0;
    if (m_exhType)
        type = readLong(m_exhType);
    else if (!textFile.isEmpty() || !readMemoTrimmed(m_text).isEmpty())
        type = 1;
    else if (!imageFile.isEmpty() || !readMemo(m_image).isEmpty())
        type = 2;
    else if (!audioFile.isEmpty() || !readMemo(m_audio).isEmpty())
        type = 3;
    else if (m_vFilename && (!videoFile.isEmpty() || !readMemo(m_video).isEmpty()))
        type = 5;
    if (path) {
        switch (type) {
        case 1:
            *path = textFile;
            break;
        case 2:
            *path = imageFile;
            break;
        case 3:
            *path = audioFile;
            break;
        case 5:
            *path = videoFile;
            break;
        default:
            path->clear();
            break;
        }
    }
    return type;
}

// Keeps a bar on both sides of each entry, as the search in ReadExhibitRecord needs: adding "jpg"
// and then "png" gives "|jpg|png|".
void CArboExtExhibitLoader::addExtension(QString& list, const QString& extension)
{
    if (list.isEmpty())
        list = QStringLiteral("|");
    list += extension + QLatin1Char('|');
}

void CArboExtExhibitLoader::setIndexTag(const QString& tagName)
{
    m_indexTag = tagName;
    selectTag(m_i, tagName);
}

int CArboExtExhibitLoader::seekKey(const QString& key)
{
    return checkMove(d4seek(m_i->data, Windows1252::encode(key).constData()), m_i, QStringLiteral("seeking"));
}

// Kinds 1 to 6 stand for the letters in their order here, so kind 2 with number 12 seeks "G" and
// the padded 12. A number of 0 or a kind out of range also ends any earlier walk, because the
// state is set to 1 before the test.
bool CArboExtExhibitLoader::GoToTopBySubject(qint32 kind, qint32 number)
{
    static const QString kinds = QStringLiteral("_GMSRP");
    setIndexTag(QStringLiteral("BYSUBJ"));
    m_walkState = 1;
    if (number == 0 || kind < 1 || kind > kinds.size())
        return false;
    m_walkKey = CArboExhibitLoader::ExhibitSubjectKey(kinds.at(kind - 1), number);
    m_walkState = seekKey(m_walkKey);
    m_walkRecNo = d4recNoLow(m_i->data);
    return m_walkState == 0;
}

bool CArboExtExhibitLoader::walkStep(qint32 exhType)
{
    while (m_walkState == 0) {
        // The record number alone is not enough: a search by name may stop on the same row but
        // leaves the name tag selected, and d4seekNext follows the selected tag.
        if (d4recNoLow(m_i->data) != m_walkRecNo || d4tagSelected(m_i->data) != d4tag(m_i->data, "BYSUBJ")) {
            setIndexTag(QStringLiteral("BYSUBJ"));
            checkMove(d4go(m_i->data, m_walkRecNo), m_i, QStringLiteral("going back to a record of"));
        }
        bool taken = false;
        if (!d4deleted(m_i->data)) {
            ResetExhibit();
            const bool loaded = LoadCurrentExhibit();
            // With type 0, any exhibit that loads is taken except a picture kept in the table.
            // With a given type, only text may come from the table; the others need an outside
            // file.
            if (exhType == 0)
                taken = loaded && (Where == 3 || ExhType != 2);
            else
                taken = loaded && ExhType == exhType && (exhType == 1 || Where == 3);
        }
        // The move comes before the result is returned, so the next call starts on a new row. Rows
        // passed over have already overwritten the public variables.
        m_walkState = checkMove(d4seekNext(m_i->data, Windows1252::encode(m_walkKey).constData()), m_i,
                                QStringLiteral("moving on in"));
        m_walkRecNo = d4recNoLow(m_i->data);
        if (taken)
            return true;
    }
    return false;
}

bool CArboExtExhibitLoader::GetNextExhibit()
{
    return walkStep(0);
}

bool CArboExtExhibitLoader::GetNextExhibitOfType(qint32 exhType)
{
    return walkStep(exhType);
}

// Collects record numbers without loading the exhibits, so the public variables stay as they are
// and no file is looked for on disk. An empty list comes back when the subject has no rows.
// primaryOnly counts for kind 1 only.
CSetLongSequence CArboExtExhibitLoader::GetExhibitList(qint32 kind, qint32 number, qint32 exhType,
                                                       bool primaryOnly)
{
    CSetLongSequence list;
    if (!GoToTopBySubject(kind, number))
        return list;
    for (int rc = 0; rc == 0;
         rc = checkMove(d4seekNext(m_i->data, Windows1252::encode(m_walkKey).constData()), m_i,
                        QStringLiteral("moving on in"))) {
        // Without a data set field every exhibit is of the data set.
        if (!qualifies(m_i, RecordFilter::DataSet))
            continue;
        QString path;
        const qint32 type = recordType(&path);
        if ((exhType != 0 && type != exhType) || (type == 2 && path.isEmpty()))
            continue;
        const bool primary = readLogical(m_primary);
        if (kind == 1 && primaryOnly && !primary)
            continue;
        // A primary exhibit of kind 1 gets -1 in place of its stored order, which puts it ahead of
        // orders from 0 up: stored orders 2, 5 (primary) and 1 are sorted as -1, 1, 2.
        list.Add(qint32(d4recNo(m_i->data)), kind == 1 && primary ? -1 : readLong(m_sortExh));
    }
    // The loop has used up the walk's cursor, so the walk is closed; GetNextExhibit returns False
    // until a new start.
    m_walkState = 1;
    list.SortBySequence();
    return list;
}

qint32 CArboExtExhibitLoader::FindExhibitID(const QString& name)
{
    setIndexTag(QStringLiteral("XNAME"));
    // Padding to the field width makes the seek compare the whole name; a shorter key would also
    // match longer names that begin with it. Longer names are cut to the width.
    const QString key = name.leftJustified(int(f4len_v(m_xName)), QLatin1Char(' '), true);
    for (int rc = seekKey(key); rc == 0;
         rc = checkMove(d4seekNext(m_i->data, Windows1252::encode(key).constData()), m_i,
                        QStringLiteral("moving on in"))) {
        if (!d4deleted(m_i->data))
            return m_idExhibit ? readLong(m_idExhibit) : qint32(d4recNo(m_i->data));
    }
    return -1;
}

// When several rows share the name, one whose file is missing is passed over and the next is
// tried. After False, the variables may hold the last row tried.
bool CArboExtExhibitLoader::LoadExhibitByName(const QString& name)
{
    setIndexTag(QStringLiteral("XNAME"));
    const QString key = name.leftJustified(int(f4len_v(m_xName)), QLatin1Char(' '), true);
    for (int rc = seekKey(key); rc == 0;) {
        const long at = d4recNoLow(m_i->data);
        if (!d4deleted(m_i->data)) {
            ResetExhibit();
            if (LoadCurrentExhibit())
                return true;
        }
        checkMove(d4go(m_i->data, at), m_i, QStringLiteral("going back to a record of"));
        rc = checkMove(d4seekNext(m_i->data, Windows1252::encode(key).constData()), m_i,
                       QStringLiteral("moving on in"));
    }
    return false;
}

// Replaces any walk in progress. The result of the start needs no test, because the loop runs only
// while the state is 0; person 0 therefore gives False at once.
bool CArboExtExhibitLoader::LoadPersonImage(qint32 perNo)
{
    GoToTopBySubject(1, perNo);
    while (m_walkState == 0) {
        // These tests read a few fields only, so the full load with its file access is kept for
        // primary pictures.
        const bool candidate = !d4deleted(m_i->data) && readLogical(m_primary) && recordType(nullptr) == 2;
        if (candidate) {
            ResetExhibit();
            if (LoadCurrentExhibit() && Where == 3) {
                // Closes the walk, so that a later GetNextExhibit does not go on through this
                // person's exhibits.
                m_walkState = 1;
                return true;
            }
            checkMove(d4go(m_i->data, m_walkRecNo), m_i, QStringLiteral("going back to a record of"));
        }
        m_walkState = checkMove(d4seekNext(m_i->data, Windows1252::encode(m_walkKey).constData()), m_i,
                                QStringLiteral("moving on in"));
        m_walkRecNo = d4recNoLow(m_i->data);
    }
    return false;
}

// LinkText holds up to three parts divided by semicolons. One part is the link itself; two are the
// link and the text after it; three are the text before, the link and the text after. "See;the
// deed;here" links only "the deed". Without parts the result is "".
QString CArboExtExhibitLoader::LinkTextHTML(const QString& href) const
{
    const CStrings& strings = Module1::Strings();
    QStringList parts(3);
    const int count = strings.SplitEscaped(LinkText, parts, QStringLiteral(";"), 3);
    // The parts are text: they are escaped for markup, and so is the address.
    const auto text = [&](int i) { return strings.TextToHTML(strings.HTMLEncode(parts.at(i), false), true); };
    const auto anchor = [&](const QString& inner) {
        return QStringLiteral("<a href=\"") + strings.HTMLEncode(href, true) + QStringLiteral("\">") + inner +
               QStringLiteral("</a>");
    };
    if (count >= 3)
        return QLatin1Char(' ') + text(0) + anchor(text(1)) + text(2);
    if (count >= 1)
        return QLatin1Char(' ') + anchor(text(0)) + (count == 2 ? text(1) : QString());
    return QString();
}
