/*
 * Reads place records from table P and turns each into display texts, geographic levels and a
 * derived country. The parts come either packed in one memo of P or, through PPV rows, as texts in
 * PD; each part is held as a raw text (place codes applied) and a display text (exclusions applied
 * as well). After OpenTable, GetNextPlace and LoadPlace both lead to ReadPlaceRecord, which fills
 * the parts before it derives the country. FormatPlace, JoinPlaceParts, PlaceSortKey and the level
 * templates work from that loaded state, and m_joinedCache spares repeated joins until it is
 * cleared.
 */
#include "loaders/CArboPlaceLoader.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"
#include "values/CArboStyleFormatter.h"

#include <QSet>

namespace
{

const QString kByRecNo = QStringLiteral("ByRecNo");
const QString kPackDelimiter = QStringLiteral("$!&");
const QString kListDelimiter = QStringLiteral("||");
const QString kNoMapLink = QStringLiteral("[:NO-PLACE-MAP-LINK:]");
const QString kMapLink = QStringLiteral("[:PLACE-MAP-LINK:]");
const QString kGeoOpen = QStringLiteral("[GEO-PLACE:]");
const QString kGeoClose = QStringLiteral("[:GEO-PLACE]");
constexpr int kIgnoreCase = 1;
constexpr int kAll = 2147483647;
constexpr int kMaxGeoItems = 6;
constexpr int kMaxLevelCodes = 12;
constexpr int kSubStyleOutput = 0;
constexpr int kSubStyleShortPlace = 2;

// The first "||" piece of a detail.
QString firstPiece(const QString& detail)
{
    // "Mill||Farm" gives "Mill"; a detail without "||" is returned whole.
    const qsizetype bar = detail.indexOf(kListDelimiter);
    return bar < 0 ? detail : detail.left(bar);
}

// Sets the process-wide exclusion mode for one call and puts the old one back
// on every way out.
class ExclusionModeScope
{
  public:
    ExclusionModeScope() : m_saved(Arbo_Utilities::ExclusionMode) {}
    ~ExclusionModeScope() { Arbo_Utilities::ExclusionMode = m_saved; }
    // A copy would write the saved mode back a second time, when its own life ends.
    ExclusionModeScope(const ExclusionModeScope&) = delete;
    ExclusionModeScope& operator=(const ExclusionModeScope&) = delete;

  private:
    qint16 m_saved;
};

// Taken by value so that ApplyExclusions works on a copy and the caller's part keeps its text.
QString excluded(QString value)
{
    return Arbo_Utilities::ApplyExclusions(value);
}

// Entries have the form in which GetDerivedCountry looks a state up: upper case, with spaces, dots
// and hyphens removed, so "N.Y." is sought as "NY". The list is split at spaces, so a new entry
// must be written as one word.
const QSet<QString>& unitedStates()
{
    static const QSet<QString> names = [] {
        const QStringList list =
            QStringLiteral(
                "ALABAMA ALA AL ALASKA AK ARIZONA ARIZ AZ ARKANSAS ARK AR CALIFORNIA CALIF CA COLORADO COLO "
                "CO "
                "CONNECTICUT CONN CT DELAWARE DEL DE DISTRICTOFCOLUMBIA DC FLORIDA FLA FL GEORGIA GA HAWAII "
                "HI "
                "IDAHO ID ILLINOIS ILL IL INDIANA IND IN IOWA IA KANSAS KANS KS KENTUCKY KY LOUISIANA LA "
                "MAINE ME "
                "MARYLAND MD MASSACHUSETTS MASS MA MICHIGAN MICH MI MINNESOTA MINN MN MISSISSIPPI MISS MS "
                "MISSOURI MO MONTANA MONT MT NEBRASKA NEBR NE NEVADA NEV NV NEWHAMPSHIRE NH NEWJERSEY NJ "
                "NEWMEXICO NM NEWYORK NY NORTHCAROLINA NC NORTHDAKOTA ND OHIO OH OKLAHOMA OKLA OK OREGON ORE "
                "OR "
                "PENNSYLVANIA PA PUERTORICO PR RHODEISLAND RI SOUTHCAROLINA SC SOUTHDAKOTA SD TENNESSEE TENN "
                "TN "
                "TEXAS TEX TX UTAH UT VERMONT VT VIRGINIA VA VIRGINISLANDS VI WASHINGTON WASH WA "
                "WESTVIRGINIA "
                "WVA WV WISCONSIN WIS WI WYOMING WYO WY")
                .split(QLatin1Char(' '));
        return QSet<QString>(list.begin(), list.end());
    }();
    return names;
}

// The lookup does not strip accents, so a spelling with them and one without are separate entries,
// as for Quebec.
const QSet<QString>& canada()
{
    static const QSet<QString> names = [] {
        const QStringList list =
            QStringLiteral(
                "AB ALBERTA BC BRITISHCOLUMBIA COLOMBIEBRITANNIQUE MB MANITOBA NB NEWBRUNSWICK "
                "NOUVEAUBRUNSWICK NL NEWFOUNDLANDANDLABRADOR NEWFOUNDLAND LABRADOR "
                "TERRENEUVEETLABRADOR TERRENEUVE NS NOVASCOTIA NOUVELLE\u00C9COSSE NT "
                "NORTHWESTTERRITORIES TERRITOIRESDUNORDOUEST NU NUNAVUT ON ONTARIO PE PEI "
                "PRINCEEDWARDISLAND \u00CELEDUPRINCE\u00C9DOUARD QC QUEBEC QU\u00C9BEC SK SASKATCHEWAN "
                "YT YTA YUKON")
                .split(QLatin1Char(' '));
        return QSet<QString>(list.begin(), list.end());
    }();
    return names;
}

// Searched after the other two sets, so an abbreviation added here that one of them also holds
// would not be reached.
const QSet<QString>& australia()
{
    static const QSet<QString> names = [] {
        const QStringList list = QStringLiteral("NEWSOUTHWALES NSW QUEENSLAND QLD SOUTHAUSTRALIA SA TASMANIA "
                                                "TAS VICTORIA VIC WESTERNAUSTRALIA")
                                     .split(QLatin1Char(' '));
        return QSet<QString>(list.begin(), list.end());
    }();
    return names;
}

} // namespace

CArboPlaceLoader::CArboPlaceLoader(std::shared_ptr<CArboStyleFormatter> formatter)
    : m_formatter(std::move(formatter))
{
    m_enabled.fill(true);
    m_hidden.fill(false);
    m_styleTypes.assign(kPartCount, 0);
    // Without a formatter from the caller the current factory's is used, and with no factory
    // either the loader makes its own.
    if (!m_formatter) {
        const auto factory = CFactory::Current();
        m_formatter = factory ? factory->StyleFormatter() : std::make_shared<CArboStyleFormatter>();
    }
}

CArboPlaceLoader::~CArboPlaceLoader()
{
    // The unique-place table goes before the loader's aliases close.
    UniquePlace_Release();
}

int CArboPlaceLoader::checkedPart(int index)
{
    if (index < 0 || index >= kPartCount)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return index;
}

void CArboPlaceLoader::setStyleID(qint32 styleId)
{
    m_styleId = styleId;
    m_joinedCache.clear();
}

QString CArboPlaceLoader::PartValue(int index) const
{
    if (index < 0)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    if (index < kPartCount)
        return m_display[size_t(index)];
    switch (index) {
    case kCommentIndex:
        return Comment;
    case kStartYearIndex:
        return QString::number(StartYear);
    case kEndYearIndex:
        return QString::number(EndYear);
    default:
        return QString();
    }
}

void CArboPlaceLoader::setPartValue(int index, const QString& value)
{
    if (index < 0)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    if (index < kPartCount) {
        m_display[size_t(index)] = value;
        return;
    }
    if (index == kCommentIndex) {
        Comment = value;
        return;
    }
    if (index != kStartYearIndex && index != kEndYearIndex)
        return;
    const QString text = VbFormat::Trim(value);
    // Starts true so that blank text passes as year 0; " 1850 " gives 1850, while "c1850" raises a
    // type mismatch before the year is changed.
    bool ok = true;
    const qint32 year = text.isEmpty() ? 0 : text.toInt(&ok);
    if (!ok)
        RunTimeError::raise(RunTimeError::TypeMismatch);
    (index == kStartYearIndex ? StartYear : EndYear) = year;
}

QString CArboPlaceLoader::DisplayPart(int index) const
{
    return m_display[size_t(checkedPart(index))];
}

void CArboPlaceLoader::setDisplayPart(int index, const QString& value)
{
    m_display[size_t(checkedPart(index))] = value;
}

QString CArboPlaceLoader::RawPart(int index) const
{
    return m_raw[size_t(checkedPart(index))];
}

void CArboPlaceLoader::CopyPlaceParts(QStringList& parts)
{
    while (parts.size() < kPartCount)
        parts.append(QString());
    for (int i = 0; i < kPartCount; ++i)
        parts[i] = m_display[size_t(i)];
    m_joinedCache.clear();
}

void CArboPlaceLoader::SetPlaceParts(const QStringList& parts)
{
    // value(i) yields an empty string past the end, so a short list blanks the remaining parts.
    for (int i = 0; i < kPartCount; ++i)
        m_display[size_t(i)] = parts.value(i);
}

// Packs the display texts, so exclusions are already applied. Parts "Mill" and "Dayton" begin the
// result as "Mill$!&Dayton$!&", and an empty part still adds its delimiter, which keeps the
// positions fixed for SetPackedPlace.
QString CArboPlaceLoader::PackedPlace() const
{
    QString packed;
    for (const QString& part : m_display)
        packed += part + kPackDelimiter;
    return packed;
}

void CArboPlaceLoader::SetPackedPlace(const QString& packed)
{
    qsizetype start = 0;
    bool more = true;
    for (int i = 0; i < kPartCount; ++i) {
        QString part;
        // A piece counts when a delimiter follows it; from the first missing delimiter on, the
        // remaining parts are set empty.
        if (more) {
            const qsizetype found = packed.indexOf(kPackDelimiter, start);
            if (found < 0) {
                more = false;
            } else {
                part = packed.mid(start, found - start);
                start = found + kPackDelimiter.size();
            }
        }
        // A disabled part still uses up its piece, so the parts after it keep their positions. The
        // raw texts are not touched.
        m_display[size_t(i)] = m_enabled[size_t(i)] ? excluded(part) : QString();
    }
    m_joinedCache.clear();
}

void CArboPlaceLoader::HidePart(int index)
{
    m_hidden[size_t(checkedPart(index))] = true;
    // Makes JoinPlaceParts bypass its cache, which holds the text with nothing hidden.
    m_hideParts = true;
}

void CArboPlaceLoader::ShowAllParts()
{
    m_hidden.fill(false);
    m_hideParts = false;
}

bool CArboPlaceLoader::PartEnabled(int index) const
{
    return m_enabled[size_t(checkedPart(index))];
}

void CArboPlaceLoader::setPartEnabled(int index, bool enabled)
{
    // Takes effect at the next load, SetPackedPlace or ReapplyExclusions; a display text already
    // filled stays as it is.
    m_enabled[size_t(checkedPart(index))] = enabled;
}

// ---------------------------------------------------------------------------
// Opening, walking and loading

void CArboPlaceLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_p = openLoaderTable(QStringLiteral("P"));
    selectTag(m_p, kByRecNo);
    m_recNo = requiredField(m_p, QStringLiteral("RecNo"));
    // The optional fields tell the table layouts apart: Place means packed parts, ShortPlace
    // brings the years and the comment with it, and StyleID brings the PPV and PD tables.
    m_place = optionalField(m_p, QStringLiteral("Place"));
    m_shortPlace = optionalField(m_p, QStringLiteral("ShortPlace"));
    if (m_shortPlace) {
        m_startYear = requiredField(m_p, QStringLiteral("StartYear"));
        m_endYear = requiredField(m_p, QStringLiteral("EndYear"));
        m_comment = requiredField(m_p, QStringLiteral("Comment"));
    }
    m_styleIdField = optionalField(m_p, QStringLiteral("StyleID"));
    if (!m_styleIdField) {
        // Without styles there are no data sets: every place counts.
        m_p->dsid = nullptr;
    } else {
        // PPV links a place number to a part number (Type) and a text number (UID); PD holds the
        // text for a UID.
        m_ppv = openLoaderTable(QStringLiteral("PPV"));
        selectTag(m_ppv, QStringLiteral("RecNo"));
        m_ppvRecNo = requiredField(m_ppv, QStringLiteral("RecNo"));
        m_ppvId = requiredField(m_ppv, QStringLiteral("ID"));
        m_ppvUid = requiredField(m_ppv, QStringLiteral("UID"));
        m_ppvType = requiredField(m_ppv, QStringLiteral("Type"));

        m_pd = openLoaderTable(QStringLiteral("PD"));
        selectTag(m_pd, QStringLiteral("UID"));
        m_pdValue = requiredField(m_pd, QStringLiteral("Value"));
        m_pdUid = requiredField(m_pd, QStringLiteral("UID"));
        m_pdSdx = requiredField(m_pd, QStringLiteral("Sdx"));
        m_dictionary = Dictionary{m_pd, m_pdUid, m_pdValue, {}, 0};
        // Kept texts are keyed by UID, and a UID from the database opened before may mean another
        // text in this one.
        m_partTexts.clear();
        m_pdChanges.Attach(m_pd->data);

        // P is opened a second time under its own handle, so that positioning it does not disturb
        // the walk on m_p.
        m_update = openLoaderTable(QStringLiteral("P"));
        selectTag(m_update, kByRecNo);
        m_updStyleId = requiredField(m_update, QStringLiteral("StyleID"));
        m_updStartYear = optionalField(m_update, QStringLiteral("StartYear"));
        m_updEndYear = optionalField(m_update, QStringLiteral("EndYear"));
        m_updComment = optionalField(m_update, QStringLiteral("Comment"));
    }
    m_walk = Walk{};
}

bool CArboPlaceLoader::GoToTop()
{
    selectTag(m_p, kByRecNo);
    startOrderWalk(m_p, m_walk);
    return !m_walk.atEnd();
}

bool CArboPlaceLoader::GetNextPlace()
{
    if (!skipToQualifying(m_p, m_walk, RecordFilter::DataSet))
        return false;
    ReadPlaceRecord();
    advance(m_p, m_walk);
    return true;
}

qint32 CArboPlaceLoader::PlaceCount()
{
    selectTag(m_p, kByRecNo);
    // A separate walk leaves m_walk unchanged. Counting goes record by record because the filter
    // must judge each one.
    Walk count;
    startOrderWalk(m_p, count);
    qint32 places = 0;
    while (skipToQualifying(m_p, count, RecordFilter::DataSet)) {
        ++places;
        advance(m_p, count);
    }
    return places;
}

bool CArboPlaceLoader::LoadPlace(qint32 recNo)
{
    if (recNo == RecNo)
        return true;
    ClearPlace();
    selectTag(m_p, kByRecNo);
    // Neither the deleted mark nor the data set is tested, but a live row
    // wins over a deleted one of the same number.
    if (!seekPreferringLive(m_p, recNo))
        return false;
    ReadPlaceRecord();
    return true;
}

void CArboPlaceLoader::ClearPlace()
{
    RecNo = 0;
    setStyleID(1);
    Comment.clear();
    ShortPlace.clear();
    StartYear = 0;
    EndYear = 0;
    m_loadedRecNo = 0;
}

void CArboPlaceLoader::ReadPlaceRecord()
{
    // These flags and the geo levels are set as side effects of ApplyPlaceCodes on the comment and
    // the parts, so they must be reset before either is read.
    SuppressLinks = false;
    AllowLinks = false;
    HaveGeoPlace = false;
    for (QString& level : m_geo)
        level.clear();

    RecNo = readLong(m_recNo);
    m_styleId = readLong(m_styleIdField, 1);
    m_storedComment.clear();
    if (m_comment) {
        m_storedComment = readMemo(m_comment);
        Comment = VbFormat::Trim(m_storedComment);
        if (!Comment.isEmpty())
            Comment = ApplyPlaceCodes(Comment);
    }
    if (m_shortPlace)
        ShortPlace = readMemo(m_shortPlace);
    if (m_startYear) {
        StartYear = readLong(m_startYear);
        EndYear = readLong(m_endYear);
    }
    if (m_place)
        UnpackPlace(readMemo(m_place));
    else
        LoadPlaceParts();

    // Records the number, display texts and comment as loaded, a baseline that later edits to the
    // display texts and Comment leave unchanged.
    m_loadedRecNo = RecNo;
    m_loadedDisplay = m_display;
    m_loadedComment = Comment;
    DeriveCountry();
    // m_styleId was assigned above without setStyleID, so the joined text of the previous place
    // has to be dropped here.
    m_joinedCache.clear();
}

// Index 1 is a "||" list and gets its exclusions from the list variant. The raw text is stored
// even for a disabled part, because DeriveCountry and GetMapPlace read raw texts; the display text
// of such a part stays as the caller cleared it.
void CArboPlaceLoader::setLoadedPart(int index, const QString& stored)
{
    const size_t i = size_t(index);
    m_raw[i] = ApplyPlaceCodes(stored);
    if (!m_enabled[i])
        return;
    QString raw = m_raw[i];
    m_display[i] =
        index == 1 ? Arbo_Utilities::ApplyExclusionsToList(raw) : Arbo_Utilities::ApplyExclusions(raw);
}

// Rebuilds the display texts from the raw ones without reading the tables, so a changed exclusion
// mode or enabled mark shows on the loaded place. Edits made to the display texts are overwritten,
// and the country is not derived again.
void CArboPlaceLoader::ReapplyExclusions()
{
    for (int index = 0; index < kPartCount; ++index) {
        const size_t i = size_t(index);
        m_display[i].clear();
        if (!m_enabled[i])
            continue;
        QString raw = m_raw[i];
        m_display[i] =
            index == 1 ? Arbo_Utilities::ApplyExclusionsToList(raw) : Arbo_Utilities::ApplyExclusions(raw);
        // Parts read from their own rows have their entities decoded; a
        // packed place's parts do not.
        if (!m_place && m_decodeEntities)
            m_display[i] = Module1::Strings().DecodeNumericEntities(m_display[i]);
    }
    m_loadedDisplay = m_display;
    m_joinedCache.clear();
}

namespace
{
// At most this many part texts are kept at once.
constexpr qsizetype kKeptPartTexts = 200000;
} // namespace

void CArboPlaceLoader::LoadPlaceParts()
{
    for (int i = 0; i < kPartCount; ++i) {
        m_raw[size_t(i)].clear();
        m_display[size_t(i)].clear();
    }
    m_loadedUid.fill(0);
    const bool keepTexts = m_pdChanges.Attached();
    // Kept texts are dropped when PD has changed since they were gathered or when too many have
    // piled up. The tests run once per place, before its parts are read.
    if (!keepTexts || m_partTextsChanges != m_pdChanges.Changes() || m_partTexts.size() > kKeptPartTexts) {
        m_partTexts.clear();
        m_partTextsChanges = m_pdChanges.Changes();
    }
    // Gives the text for a UID from the kept ones or from PD. A UID without a live row returns
    // false and is not remembered, so it is sought again next time.
    const auto partText = [&](qint32 uid, QString& text) {
        if (keepTexts) {
            const auto kept = m_partTexts.constFind(uid);
            if (kept != m_partTexts.constEnd()) {
                text = kept.value();
                return true;
            }
        }
        if (!seekQualifying(m_pd, QStringLiteral("UID"), uid, RecordFilter::Live))
            return false;
        text = readMemo(m_pdValue);
        if (keepTexts)
            m_partTexts.insert(uid, text);
        return true;
    };
    selectTag(m_pd, QStringLiteral("UID"));
    selectTag(m_ppv, QStringLiteral("RecNo"));
    Walk rows;
    startKeyWalk(m_ppv, rows, RecNo);
    QString text;
    while (skipToQualifying(m_ppv, rows, RecordFilter::Live)) {
        // Type counts the parts from 1, so Type 2 is index 1, the detail.
        const qint32 index = readLong(m_ppvType) - 1;
        const qint32 uid = readLong(m_ppvUid);
        // A Type out of range is skipped without a text lookup. If two rows have the same Type,
        // the later one replaces the earlier.
        if (index >= 0 && index < kPartCount && partText(uid, text)) {
            setLoadedPart(index, text);
            // Decoded after the exclusions, so those see the entities still encoded; m_raw keeps
            // them encoded too.
            if (m_decodeEntities && m_enabled[size_t(index)])
                m_display[size_t(index)] = Module1::Strings().DecodeNumericEntities(m_display[size_t(index)]);
            m_loadedUid[size_t(index)] = uid;
        }
        advance(m_ppv, rows);
    }
}

void CArboPlaceLoader::UnpackPlace(const QString& packed)
{
    for (int i = 0; i < kPartCount; ++i) {
        m_raw[size_t(i)].clear();
        m_display[size_t(i)].clear();
    }
    m_loadedUid.fill(0);
    qsizetype start = 0;
    for (int i = 0; i < kPartCount; ++i) {
        const qsizetype found = packed.indexOf(kPackDelimiter, start);
        // Text without a closing delimiter is not taken as a part; the parts from here on stay
        // empty.
        if (found < 0)
            break;
        setLoadedPart(i, packed.mid(start, found - start));
        start = found + kPackDelimiter.size();
    }
}

// ---------------------------------------------------------------------------
// Place codes

QString CArboPlaceLoader::ApplyPlaceCodes(const QString& text)
{
    QString result = text;
    // IgnorePlaceCodes skips the code handling and leaves the flags as they are, but hidden text
    // is still stripped below.
    if (!IgnorePlaceCodes && result.contains(QLatin1Char('['))) {
        const CStrings& strings = Module1::Strings();
        if (result.contains(kNoMapLink, Qt::CaseInsensitive)) {
            // "[:NO-PLACE-MAP-LINK:]Mill" becomes "Mill" and sets SuppressLinks, whatever the case
            // of the code's letters.
            result = strings.Replace(result, kNoMapLink, QString(), 1, kAll, kIgnoreCase);
            SuppressLinks = true;
        }
        if (result.contains(kMapLink, Qt::CaseInsensitive)) {
            result = strings.Replace(result, kMapLink, QString(), 1, kAll, kIgnoreCase);
            AllowLinks = true;
        }
        if (result.contains(kGeoOpen, Qt::CaseInsensitive))
            result = ExtractGeoPlace(result);
    }
    return Arbo_Utilities::StripHiddenText(result);
}

// Takes the first list out of the text: "Mill[GEO-PLACE:]Ohio,USA[:GEO-PLACE]" returns "Mill" and
// hands "Ohio,USA" to SetGeoParts. Without a closing mark the text comes back unchanged.
QString CArboPlaceLoader::ExtractGeoPlace(const QString& text)
{
    const qsizetype open = text.indexOf(kGeoOpen, 0, Qt::CaseInsensitive);
    if (open < 0)
        return text;
    const qsizetype listStart = open + kGeoOpen.size();
    const qsizetype close = text.indexOf(kGeoClose, listStart, Qt::CaseInsensitive);
    if (close < 0)
        return text;
    SetGeoParts(text.mid(listStart, close - listStart));
    return text.left(open) + text.mid(close + kGeoClose.size());
}

void CArboPlaceLoader::SetGeoParts(const QString& list)
{
    for (QString& level : m_geo)
        level.clear();
    QStringList items(kMaxGeoItems);
    const int count = Module1::Strings().SplitEscaped(list, items, QStringLiteral(","), kMaxGeoItems);
    if (count <= 0)
        return;
    // Geo levels for one to six items, largest last.
    static constexpr int kLevels[kMaxGeoItems][kMaxGeoItems] = {
        {5}, {4, 5}, {2, 4, 5}, {2, 3, 4, 5}, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}};
    // Row count - 1 gives the target levels. "Dayton, Ohio, USA" has three items, so row {2, 4, 5}
    // puts Dayton in level 2, Ohio in 4 and USA in 5, leaving level 3 empty.
    for (int k = 0; k < count; ++k)
        m_geo[size_t(kLevels[count - 1][k])] = VbFormat::Trim(items[k]);
    HaveGeoPlace = true;
}

// ---------------------------------------------------------------------------
// The derived country

void CArboPlaceLoader::DeriveCountry()
{
    ExclusionModeScope scope;
    try {
        // With an explicit geo list the levels are already filled and get the exclusions of the
        // mode in force. Otherwise they are filled from the parts: display texts for indexes 0 and
        // 1, and from 2 on the raw texts with exclusions applied under mode 1, so that a disabled
        // state or country part still counts.
        if (HaveGeoPlace) {
            for (int i = 0; i <= 5; ++i)
                if (!m_geo[size_t(i)].isEmpty())
                    m_geo[size_t(i)] = Arbo_Utilities::ApplyExclusions(m_geo[size_t(i)]);
        } else {
            Arbo_Utilities::ExclusionMode = 1;
            for (int i = 0; i < kPartCount; ++i) {
                const QString& source = i < 2 ? m_display[size_t(i)] : m_raw[size_t(i)];
                if (!source.isEmpty())
                    m_geo[size_t(i)] = i < 2 ? source : excluded(source);
            }
        }
        DerivedCountry = GetDerivedCountry(m_geo[4], m_geo[5]);
    } catch (const ArbouError&) {
        // A country that cannot be derived leaves the one before.
    }
}

// A country text decides if there is one; the state is looked at when it is empty. So country "CA"
// gives CANADA, while state "CA" with no country gives USA.
QString CArboPlaceLoader::GetDerivedCountry(const QString& state, const QString& country)
{
    const CStrings& strings = Module1::Strings();
    QString c = strings.UpperCase(country);
    c.remove(QLatin1Char('.'));
    c.remove(QLatin1Char('-'));
    // Has to run while the spaces are still there: "United States of America" becomes "UNITED
    // STATES AMERICA" and then "UNITEDSTATESAMERICA", the listed form.
    c.replace(QStringLiteral(" OF "), QStringLiteral(" "));
    c.remove(QLatin1Char(' '));
    if (!c.isEmpty()) {
        static const QStringList usa{QStringLiteral("USA"), QStringLiteral("AMERICA"),
                                     QStringLiteral("UNITEDSTATES"), QStringLiteral("UNITEDSTATESAMERICA"),
                                     QStringLiteral("US")};
        static const QStringList can{QStringLiteral("CAN"), QStringLiteral("CANADA"), QStringLiteral("CA")};
        static const QStringList uk{QStringLiteral("UNITEDKINGDOM"), QStringLiteral("UK"),
                                    QStringLiteral("GB"), QStringLiteral("GREATBRITAIN"),
                                    QStringLiteral("BRITAIN")};
        static const QStringList aus{QStringLiteral("AUS"), QStringLiteral("AUSTRALIA"),
                                     QStringLiteral("AU")};
        static const QStringList mex{QStringLiteral("MEX"), QStringLiteral("MEXICO"), QStringLiteral("MX")};
        if (usa.contains(c))
            return QStringLiteral("USA");
        if (can.contains(c))
            return QStringLiteral("CANADA");
        if (uk.contains(c))
            return QStringLiteral("UK");
        if (aus.contains(c))
            return QStringLiteral("AUSTRALIA");
        if (mex.contains(c))
            return QStringLiteral("MEXICO");
        // An unlisted country is returned in its squeezed form: "New Zealand" gives "NEWZEALAND".
        return c;
    }
    QString s = strings.UpperCase(state);
    // Also needs the spaces: "Commonwealth of Virginia" ends up as "VIRGINIA".
    s.remove(QStringLiteral("COMMONWEALTH OF"));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char(' '));
    if (unitedStates().contains(s))
        return QStringLiteral("USA");
    if (canada().contains(s))
        return QStringLiteral("CANADA");
    if (australia().contains(s))
        return QStringLiteral("AUSTRALIA");
    return QString();
}

// ---------------------------------------------------------------------------
// Formatting

QString CArboPlaceLoader::FormatPlace()
{
    // Hidden parts and the further detail pieces are blanked in m_display itself, which feeds both
    // the formatter's list and JoinPlaceParts. The saved texts are put back on the normal and on
    // the throwing way out.
    const std::array<QString, kPartCount> saved = m_display;
    if (m_hideParts)
        for (int i = 0; i < kPartCount; ++i)
            if (m_hidden[size_t(i)])
                m_display[size_t(i)].clear();
    if (!m_hidden[1])
        m_display[1] = firstPiece(m_display[1]);

    QString result;
    try {
        const QStringList parts(m_display.begin(), m_display.end());
        // A stored ShortPlace wins over one made by the formatter; if the result is still empty,
        // the full place is built below.
        if (m_useShortPlace)
            result = !ShortPlace.isEmpty() ? ShortPlace
                                           : m_formatter->FormatPlace(parts, m_styleId, kSubStyleShortPlace);
        if (result.isEmpty())
            result =
                m_useStyles ? m_formatter->FormatPlace(parts, m_styleId, kSubStyleOutput) : JoinPlaceParts();
    } catch (...) {
        m_display = saved;
        throw;
    }
    m_display = saved;
    return result;
}

QString CArboPlaceLoader::JoinPlaceParts()
{
    // An empty cache counts as not built yet, so a place with no text is joined again on each
    // call.
    if (!m_joinedCache.isEmpty() && !m_hideParts)
        return m_joinedCache;
    QString joined;
    for (int i = 0; i < kPartCount; ++i) {
        if (m_hidden[size_t(i)])
            continue;
        const QString part = i == 1 ? firstPiece(m_display[1]) : m_display[size_t(i)];
        Module1::Strings().AppendDelimited(joined, part, QStringLiteral(", "));
    }
    if (!m_hideParts)
        m_joinedCache = joined;
    return joined;
}

// Runs from the last part to the first, so the larger levels weigh before the detail. Character 1
// sorts below printable text: "York" followed by it comes before "Yorkshire".
QString CArboPlaceLoader::PlaceSortKey() const
{
    QString key;
    for (int i = kPartCount - 1; i >= 0; --i) {
        if (m_hidden[size_t(i)])
            continue;
        const QString part = i == 1 ? firstPiece(m_display[1]) : m_display[size_t(i)];
        Module1::Strings().AppendDelimited(key, part, QString(QChar(1)));
    }
    return key;
}

// Builds the place from the detail and parts 2, 4 and 5, leaving out part 3. Parts 2, 4 and 5 come
// from the raw texts, so disabling them does not remove them here, and hidden marks are not
// consulted.
QString CArboPlaceLoader::GetMapPlace() const
{
    ExclusionModeScope scope;
    Arbo_Utilities::ExclusionMode = 1;
    const CStrings& strings = Module1::Strings();
    QString text;
    strings.AppendDelimited(text, excluded(m_display[1]), QStringLiteral(", "));
    for (int i : {2, 4, 5})
        strings.AppendDelimited(text, excluded(m_raw[size_t(i)]), QStringLiteral(", "));
    return strings.URLEncode(text);
}

// ---------------------------------------------------------------------------
// Level templates

QString CArboPlaceLoader::ExpandLevelTemplate(const QString& text) const
{
    // Each token is expanded where it stands in the caller's text; inserted
    // place text is never scanned again, so a "[" inside it cannot loop.
    QString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            result += text.mid(pos);
            break;
        }
        result += text.mid(pos, open - pos);
        QString value = ExpandLevelToken(text.mid(open, close - open + 1));
        // The value goes into the result between quotes, so a quote inside it is doubled to keep
        // it from ending the text early.
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        result += QLatin1Char('"') + value + QLatin1Char('"');
        pos = close + 1;
    }
    return result;
}

QString CArboPlaceLoader::ExpandLevelToken(const QString& token) const
{
    QString t = token;
    // Done before ExpandLevelCodes can turn L3L4 into L0: with an explicit geo list both levels
    // appear even for a USA place.
    if (HaveGeoPlace)
        t.replace(QStringLiteral("L3L4"), QStringLiteral("L3+L4"));
    return ExpandLevelCodes(t);
}

QString CArboPlaceLoader::ExpandLevelCodes(const QString& token) const
{
    QString inside = token.size() >= 2 ? token.mid(1, token.size() - 2) : QString();
    // With Dayton, Montgomery and Ohio in levels 2, 3 and 4, "[L3L4+L5]" becomes "L0+L5" for a USA
    // place and gives "Dayton, Ohio"; elsewhere it becomes "L3+L4+L5" and gives "Dayton,
    // Montgomery, Ohio".
    inside.replace(QStringLiteral("L3L4"),
                   DerivedCountry == QLatin1String("USA") ? QStringLiteral("L0") : QStringLiteral("L3+L4"));
    QStringList codes(kMaxLevelCodes);
    const int count = Module1::Strings().SplitRemainder(inside, codes, QStringLiteral("+"), kMaxLevelCodes);
    QString joined;
    for (int k = 0; k < count; ++k) {
        const QString code = VbFormat::Trim(codes[k]);
        QString level;
        if (code.compare(QLatin1String("DC"), Qt::CaseInsensitive) == 0) {
            level = DerivedCountry;
        } else if (code.size() >= 2 && code.at(0).isLetter()) {
            bool ok = false;
            const int n = code.mid(1).toInt(&ok);
            // L0 takes level 2, or level 3 if that is empty. Other codes count from 1, so L5 reads
            // index 4; a number out of range leaves the level empty.
            if (ok && n == 0)
                level = !m_geo[2].isEmpty() ? m_geo[2] : m_geo[3];
            else if (ok && n >= 1 && n <= kPartCount)
                level = m_geo[size_t(n - 1)];
        }
        Module1::Strings().AppendDelimited(joined, level, QStringLiteral(", "));
    }
    return joined;
}
