#pragma once

#include "loaders/CArboLoader.h"

#include "core/CSetLong.h"

#include <QString>
#include <QStringList>
#include <vector>

class CArboEventLoader;
class CArboTagTypes;

// Arbo's person table ("$"): walks the persons of the loader's data set in
// person-number order, loads one by number or reference ID, lists a person's
// children and co-parents and gives the person flag fields by label. It
// never writes the table.
class CArboPersonLoader : public CArboLoader
{
  public:
    // The current person. A failed load clears every one of them (and the
    // flag values), so nothing of the person read before is left behind.
    qint32 Per_No = 0; // 0 after a failed load and at the end of a walk
    qint32 Ref_ID = 0; // Per_No when the table has no Ref_ID field
    qint32 Father = 0;
    qint32 Mother = 0;
    QString Last_Edit; // trimmed
    qint32 DSID = 0;
    QString Reference; // trimmed
    QString Spoulast;
    QString Scbuff;
    QString PBirth; // trimmed; blank is the empty date
    QString PDeath; // trimmed; blank is the empty date
    QString Sex;
    QString Living;
    QString BirthOrder; // trimmed
    QString MultiBirth;
    QString Adopted;
    QString Ance_Int;
    QString Desc_Int;
    // The field named by CustomFlagField; "" when none is bound.
    QString CustomFlag;

    qint32 ID() const { return Ref_ID; }
    // The value of the flag whose label matches (without regard to case; the
    // last match wins); "" when none does.
    QString flag(const QString& flagName) const;

    // Opens "$" and reads the flag fields (at most two characters wide).
    void OpenTable(CArboDB& db);
    // All records of "$", deleted ones and other data sets included.
    qint32 RecordCount() const;
    qint32 CurrentRecNo() const;
    // True at once when that person is the one loaded.
    bool LoadPerson(qint32 perNo);
    // By Ref_ID, or by number when the table has no Ref_ID field.
    bool LoadPersonByID(qint32 id);
    // As LoadPersonByID, reading only Per_No and Ref_ID.
    bool LoadPersonByIDBrief(qint32 id);
    bool GoToTop();
    bool GetNextPerson();
    // The walk, reading only Per_No, Ref_ID and CustomFlag ("0" without a
    // custom flag field).
    bool GetNextPersonBrief();
    // The current person's children (by "PERBYFAT" for "M", "PERBYMOT" for
    // "F"; nothing for another sex) whose other parent is otherParent, or
    // all of them for -1; live records of any data set, duplicates kept.
    CSetLong GetChildren(qint32 otherParent);
    // The other parents of the current person's children, and with
    // useMarriages or a tagType above 0 the partners of the person's primary
    // marriage-group events or events of that type, ordered by date. Raises
    // -1 when the children index does not agree with a child's parents.
    CSetLong GetCoParents(CArboEventLoader& eventLoader, const CArboTagTypes& tagTypes, bool useMarriages,
                          qint16 tagType);

    // The person field loaded into CustomFlag. On an opened loader a field
    // that "$" lacks is dropped (the name becomes "").
    QString CustomFlagField() const { return m_customFlagField; }
    void setCustomFlagField(const QString& fieldName);
    QString FlagLabel(qint32 index) const;
    void setFlagLabel(qint32 index, const QString& label);
    QString FlagFieldName(qint32 index) const;
    // Before the first person is read: the flag's allowed values; after: its
    // value in the current person ("" after a failed load).
    QString FlagValue(qint32 index) const;
    qint32 FlagCount() const { return m_flagCount; }
    // The alias of "$" with its trailing ".".
    QString TableAlias() const { return m_person ? m_person->alias : QString(); }

  private:
    void ReadPersonRecord();
    void clearPerson();
    bool SeekPerson(const QString& tagName, qint32 key);
    bool nextQualifying();
    // Chooses the tag and the other-parent field by Sex; False for another sex.
    bool childrenOrder(QString& tagName, FIELD4*& otherParent) const;
    void checkFlagIndex(qint32 index, const char* member) const;

    Table* m_person = nullptr;
    Walk m_walk;
    QString m_customFlagField;
    FIELD4* m_customFlag = nullptr;

    FIELD4* m_perNo = nullptr;
    FIELD4* m_refId = nullptr;
    FIELD4* m_father = nullptr;
    FIELD4* m_mother = nullptr;
    FIELD4* m_lastEdit = nullptr;
    FIELD4* m_reference = nullptr;
    FIELD4* m_spoulast = nullptr;
    FIELD4* m_scbuff = nullptr;
    FIELD4* m_pBirth = nullptr;
    FIELD4* m_pDeath = nullptr;
    FIELD4* m_sex = nullptr;
    FIELD4* m_living = nullptr;
    FIELD4* m_birthOrder = nullptr;
    FIELD4* m_multiBirth = nullptr;
    FIELD4* m_adopted = nullptr;
    FIELD4* m_anceInt = nullptr;
    FIELD4* m_descInt = nullptr;

    qint32 m_flagCount = 0;
    QStringList m_flagLabels;
    QStringList m_flagNames;
    QStringList m_flagValues;
    std::vector<FIELD4*> m_flagFields;
};
