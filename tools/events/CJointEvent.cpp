#include "tools/events/CJointEvent.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "values/CArboDate.h"

const QString CJointEvent::kEmptyDate = QStringLiteral("100000000030000000000");

namespace
{
const QString kTrue = QStringLiteral("T");
const QString kFalse = QStringLiteral("F");

QString flag(bool value)
{
    return value ? kTrue : kFalse;
}
} // namespace

void CJointEvent::OpenTables(CArboDB& db, CLogFile* log, const CArboTagTypes& tagTypes)
{
    m_db = &db;
    LogFile = log;
    m_tagTypes = &tagTypes;
    m_dataSet = db.DSID;

    auto open = [&](const QString& suffix, QString& alias) {
        alias = db.NewAlias();
        db.OpenTable(suffix, alias);
        return db.GetTable(alias);
    };
    auto field = [&](const QString& alias, const char* name) {
        return db.GetField(alias + QLatin1Char('.') + QLatin1String(name));
    };
    // Projects before structure 5 have no data sets and no event reference
    // IDs: every row is the current data set's.
    auto optionalField = [&](const QString& alias, const char* name) {
        return db.GetFieldIfExists(alias + QLatin1Char('.') + QLatin1String(name));
    };

    m_e = open(QStringLiteral("E"), m_eAlias);
    m_eDsid = optionalField(m_eAlias, "DSID");
    m_ePer = field(m_eAlias, "EPer");
    m_eGNum = field(m_eAlias, "GNum");
    m_ePrimary = field(m_eAlias, "Primary");
    m_eRole = field(m_eAlias, "Role");
    CArboDB::SelectTableTag(m_e, QStringLiteral("EVBYPER"));

    m_g = open(QStringLiteral("G"), m_gAlias);
    m_gDsid = optionalField(m_gAlias, "DSID");
    m_gRecNo = field(m_gAlias, "RecNo");
    m_gRefID = optionalField(m_gAlias, "Ref_ID");
    m_gEType = field(m_gAlias, "EType");
    m_gPer1Show = field(m_gAlias, "Per1Show");
    m_gPer2Show = field(m_gAlias, "Per2Show");
    m_gPer1 = field(m_gAlias, "Per1");
    m_gPer2 = field(m_gAlias, "Per2");
    m_gEDate = field(m_gAlias, "EDate");
    m_gSrtDate = field(m_gAlias, "SrtDate");
    m_gPlaceNum = field(m_gAlias, "PlaceNum");
    m_gEFoot = field(m_gAlias, "EFoot");
    m_gENSure = field(m_gAlias, "ENSure");
    m_gESSure = field(m_gAlias, "ESSure");
    m_gEDSure = field(m_gAlias, "EDSure");
    m_gEPSure = field(m_gAlias, "EPSure");
    m_gEFSure = field(m_gAlias, "EFSure");
    CArboDB::SelectTableTag(m_g, QStringLiteral("BYRECNO"));

    m_s = open(QStringLiteral("S"), m_sAlias);
    m_sDsid = optionalField(m_sAlias, "DSID");
    m_sSType = field(m_sAlias, "SType");
    m_sRefRec = field(m_sAlias, "RefRec");
    m_sMajSource = field(m_sAlias, "MajSource");
    m_sSubSource = field(m_sAlias, "SubSource");
    m_sSNSure = field(m_sAlias, "SNSure");
    m_sSSSure = field(m_sAlias, "SSSure");
    m_sSDSure = field(m_sAlias, "SDSure");
    m_sSPSure = field(m_sAlias, "SPSure");
    m_sSFSure = field(m_sAlias, "SFSure");
    m_sRecNo = db.GetFieldIfExists(m_sAlias + QStringLiteral(".RecNo"));
}

template <class F> bool CJointEvent::forEachParticipant(qint32 person, F f)
{
    for (int rc = d4seekDouble(m_e, person); rc == 0 && !d4eof(m_e); rc = d4skip(m_e, 1)) {
        if (f4long(m_ePer) != person)
            break;
        if (d4deleted(m_e) || !ofDataSet(m_eDsid))
            continue;
        if (f())
            return true;
    }
    return false;
}

template <class F> bool CJointEvent::forEachEvent(qint32 recNo, bool all, F f)
{
    for (int rc = d4seekDouble(m_g, recNo); rc == 0 && !d4eof(m_g); rc = d4skip(m_g, 1)) {
        if (f4long(m_gRecNo) != recNo)
            break;
        if (!d4deleted(m_g) && ofDataSet(m_gDsid) && f())
            return true;
        if (!all)
            break;
    }
    return false;
}

bool CJointEvent::eventNames(qint32 group, qint32 person) const
{
    return m_tagTypes->TagGroup(f4long(m_gEType)) == group &&
           (f4long(m_gPer1) == person || f4long(m_gPer2) == person);
}

bool CJointEvent::namesCouple(qint32 a, qint32 b) const
{
    const qint32 per1 = f4long(m_gPer1);
    const qint32 per2 = f4long(m_gPer2);
    return (per1 == a && per2 == b) || (per1 == b && per2 == a);
}

bool CJointEvent::JointEventExists(qint32 group, qint32 personA, qint32 personB)
{
    return forEachParticipant(personA, [&] {
        return forEachEvent(f4long(m_eGNum), true, [&] {
            return m_tagTypes->TagGroup(f4long(m_gEType)) == group && namesCouple(personA, personB);
        });
    });
}

bool CJointEvent::HasPrimaryEvent(qint32 group, qint32 person)
{
    m_candidate = 0;
    QString lowest = QStringLiteral("Z");
    return forEachParticipant(person, [&] {
        return forEachEvent(f4long(m_eGNum), false, [&] {
            if (!eventNames(group, person))
                return false;
            if (f4true(m_ePrimary))
                return true;
            const QString sortDate = CodeBase::FieldString(m_gSrtDate);
            if (sortDate < lowest) {
                lowest = sortDate;
                m_candidate = f4long(m_gRecNo);
            }
            return false;
        });
    });
}

bool CJointEvent::ChoosePrimaryEvent(qint32 group, qint32 person, bool logOnly)
{
    if (m_candidate == 0)
        return false;
    return forEachParticipant(person, [&] {
        if (f4long(m_eGNum) != m_candidate)
            return false;
        return forEachEvent(m_candidate, false, [&] {
            if (!eventNames(group, person))
                return false;
            if (!logOnly)
                assignText(m_ePrimary, kTrue, m_eAlias);
            return true;
        });
    });
}

QString CJointEvent::GetEventDate()
{
    const QString date = CodeBase::FieldString(m_gEDate).trimmed();
    return CArboDate::IsEmpty(date) ? QString() : date;
}

bool CJointEvent::HasPrimaryJointEvent(qint32 tagType, qint32 personA, qint32 personB)
{
    return forEachParticipant(personA, [&] {
        if (!f4true(m_ePrimary))
            return false;
        return forEachEvent(f4long(m_eGNum), false,
                            [&] { return f4long(m_gEType) == tagType && namesCouple(personA, personB); });
    });
}

void CJointEvent::Reset()
{
    ePrimary = true;
    eRole = QStringLiteral("Principal");
    gEType = 0;
    gPer1Show = true;
    gPer2Show = true;
    gPer1 = 0;
    gPer2 = 0;
    gEDate = kEmptyDate;
    gSrtDate = kEmptyDate;
    gPlaceNum = 1;
    gMemo.clear();
    nMajSource = 0;
    sSubSource.clear();
    SNSure = SSSure = SDSure = SPSure = SFSure = QStringLiteral(" ");
}

namespace
{
// The record number of the last row in the order of the tag; 0 for none.
qint32 lastKey(DATA4* data, FIELD4* field, const QString& tag)
{
    CArboDB::SelectTableTag(data, tag);
    return d4bottom(data) == 0 && !d4eof(data) ? qint32(f4long(field)) : 0;
}
} // namespace

qint32 CJointEvent::NextEventRecNo()
{
    if (!m_eventRecNoKnown) {
        m_lastEventRecNo = lastKey(m_g, m_gRecNo, QStringLiteral("ByRecNo"));
        m_eventRecNoKnown = true;
    }
    return ++m_lastEventRecNo;
}

qint32 CJointEvent::NextEventRefID()
{
    if (!m_eventRefIDKnown) {
        qint32 highest = 0;
        if (m_gRefID) {
            // Any order finds the highest: record order reads the table
            // straight through. The event order is selected again after.
            TAG4* selected = d4tagSelected(m_g);
            d4tagSelect(m_g, nullptr);
            for (int rc = d4top(m_g); rc == 0 && !d4eof(m_g); rc = d4skip(m_g, 1))
                if (ofDataSet(m_gDsid))
                    highest = std::max<qint32>(highest, f4long(m_gRefID));
            d4tagSelect(m_g, selected);
        }
        m_lastEventRefID = highest;
        m_eventRefIDKnown = true;
    }
    return ++m_lastEventRefID;
}

qint32 CJointEvent::NextCitationRecNo()
{
    if (!m_citationRecNoKnown) {
        m_lastCitationRecNo = m_sRecNo ? lastKey(m_s, m_sRecNo, QStringLiteral("RecNo")) : 0;
        m_citationRecNoKnown = true;
    }
    return ++m_lastCitationRecNo;
}

void CJointEvent::fail(int result, const QString& what) const
{
    m_db->CheckError(result, what);
    // The engine left no code of its own.
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(result) + QStringLiteral(") ") + what);
}

void CJointEvent::beginAppend(DATA4* data, const QString& alias)
{
    check(d4appendStart(data, 0), [&] { return QStringLiteral("starting a record of ") + alias; });
    check(d4blank(data), [&] { return QStringLiteral("blanking a record of ") + alias; });
}

void CJointEvent::append(DATA4* data, const QString& alias)
{
    check(d4append(data), [&] { return QStringLiteral("appending a record to ") + alias; });
}

bool CJointEvent::ofDataSet(FIELD4* dsid) const
{
    return !dsid || f4long(dsid) == m_dataSet;
}

void CJointEvent::assignLong(FIELD4* field, qint32 value, const QString& alias)
{
    // A field the project's structure lacks (DSID, Ref_ID before 5).
    if (!field)
        return;
    check(f4assignLong(field, value),
          [&] { return QStringLiteral("assigning ") + CodeBase::FieldName(field) + QStringLiteral(" of ") + alias; });
}

void CJointEvent::assignText(FIELD4* field, const QString& value, const QString& alias)
{
    check(CodeBase::AssignField(field, value),
          [&] { return QStringLiteral("assigning ") + CodeBase::FieldName(field) + QStringLiteral(" of ") + alias; });
}

void CJointEvent::AddEvent(qint32 count, const qint32* persons, const QString* roles)
{
    if (gPer1 == 0 && gPer2 == 0)
        return;
    // Every text is checked before the first record is started, so a value
    // the code page cannot hold leaves the tables as they were.
    const QString source = QStringLiteral("[CJointEvent.AddEvent]");
    const QString event = QStringLiteral("the event table ") + m_gAlias;
    for (const QString* text : {&gEDate, &gSrtDate, &gMemo, &SNSure, &SSSure, &SDSure, &SPSure, &SFSure})
        Windows1252::requireStorable(*text, source, event);
    Windows1252::requireStorable(sSubSource, source, QStringLiteral("the citation table ") + m_sAlias);
    for (qint32 i = 0; i < count; ++i)
        Windows1252::requireStorable(roles[i], source, QStringLiteral("the participant table ") + m_eAlias);
    const qint32 recNo = NextEventRecNo();
    const qint32 refID = NextEventRefID();

    // The sureties are stored as one character: its first.
    auto surety = [](const QString& text) { return text.left(1); };

    beginAppend(m_g, m_gAlias);
    assignLong(m_gEType, gEType, m_gAlias);
    assignLong(m_gDsid, m_dataSet, m_gAlias);
    assignLong(m_gRecNo, recNo, m_gAlias);
    assignLong(m_gRefID, refID, m_gAlias);
    assignText(m_gPer1Show, flag(gPer1Show), m_gAlias);
    assignText(m_gPer2Show, flag(gPer2Show), m_gAlias);
    assignLong(m_gPer1, gPer1, m_gAlias);
    assignLong(m_gPer2, gPer2, m_gAlias);
    assignText(m_gEDate, gEDate, m_gAlias);
    assignText(m_gSrtDate, gSrtDate, m_gAlias);
    assignLong(m_gPlaceNum, gPlaceNum, m_gAlias);
    if (!gMemo.isEmpty())
        assignText(m_gEFoot, gMemo, m_gAlias);
    if (nMajSource != 0) {
        assignText(m_gENSure, surety(SNSure), m_gAlias);
        assignText(m_gESSure, surety(SSSure), m_gAlias);
        assignText(m_gEDSure, surety(SDSure), m_gAlias);
        assignText(m_gEPSure, surety(SPSure), m_gAlias);
        assignText(m_gEFSure, surety(SFSure), m_gAlias);
    }
    append(m_g, m_gAlias);
    ++EventsAdded;

    for (qint32 i = 0; i < count; ++i) {
        const qint32 person = persons[i];
        if (person <= 0)
            continue;
        beginAppend(m_e, m_eAlias);
        assignLong(m_eDsid, m_dataSet, m_eAlias);
        assignLong(m_ePer, person, m_eAlias);
        assignLong(m_eGNum, recNo, m_eAlias);
        assignText(m_ePrimary, flag((person == gPer1 || person == gPer2) && ePrimary), m_eAlias);
        assignText(m_eRole, roles[i], m_eAlias);
        append(m_e, m_eAlias);
        ++WitnessesAdded;
    }

    if (nMajSource == 0)
        return;
    // Drawn before the append starts: the first draw moves the cursor.
    const qint32 citationRecNo = m_sRecNo ? NextCitationRecNo() : 0;
    beginAppend(m_s, m_sAlias);
    assignLong(m_sDsid, m_dataSet, m_sAlias);
    assignText(m_sSType, QStringLiteral("E"), m_sAlias);
    assignLong(m_sRefRec, recNo, m_sAlias);
    assignLong(m_sMajSource, nMajSource, m_sAlias);
    if (!sSubSource.isEmpty())
        assignText(m_sSubSource, sSubSource, m_sAlias);
    assignText(m_sSNSure, surety(SNSure), m_sAlias);
    assignText(m_sSSSure, surety(SSSure), m_sAlias);
    assignText(m_sSDSure, surety(SDSure), m_sAlias);
    assignText(m_sSPSure, surety(SPSure), m_sAlias);
    assignText(m_sSFSure, surety(SFSure), m_sAlias);
    if (m_sRecNo)
        assignLong(m_sRecNo, citationRecNo, m_sAlias);
    append(m_s, m_sAlias);
    ++CitationsAdded;
}
