#pragma once

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"

#include <QList>
#include <QString>

#include <vector>

class CArboDB;
class CLogFile;

// Divides the people of every data set into connected family groups: two
// people are connected when one is the parent or child of the other, or
// both are the principals of a marriage-group event. Each kept group gets a
// code ("1"-"9", "A"-"Z" without "O") in the person field GroupField;
// groups no larger than the orphan size are marked "O". Deleted records
// take part like any other.
//
// The search keeps the relatives still to visit on one bounded stack of
// person numbers; a full stack ends the search of that branch and is
// reported at the end. The search runs on its own frame list rather than
// the thread's stack, so its depth is bounded only by that stack.
class CArboGroups
{
  public:
    static constexpr qint32 kStackLimit = 10000;
    static constexpr qint32 kMostChildren = 32;
    static constexpr qint16 kMarriageGroup = 6;
    // The group codes in the order they are given.
    static inline const QString kCodes = QStringLiteral("123456789ABCDEFGHIJKLMNPQRSTUVWXYZ");

    CLogFile* LogFile = nullptr;
    QString GroupField;
    qint16 CurrentGroup = 0;
    qint16 DepthMax = 0;
    qint16 StackMax = 0;

    // The number of people added to the current group from the person's
    // relatives, the relatives of those and so on.
    qint32 FindGroup(qint16 depth, qint32 person);
    void FindAllGroups(qint32 orphanGroupSize);
    // Sets the group field of every person to "0".
    void ResetGroupFlag();
    void OpenTables(CArboDB& db, CLogFile& log);

  private:
    enum Step { Children = 0, Parents = 1, Spouses = 2, Done = 3 };
    struct Frame {
        qint32 person = 0;
        qint16 depth = 0;
        int step = Children;
        bool collected = false;
        qint32 base = 0;
        qint32 top = 0;
        qint32 next = 0;
        qint32 sum = 0;
        qint32 total = 0;
    };

    void collect(int step, qint32 person);
    bool push(qint32 person);
    bool seekPerson(qint32 person);
    bool isUngrouped() const;
    void writeCode(QChar code);

    CArboDB* m_db = nullptr;
    DATA4* m_e = nullptr;
    FIELD4* m_ePer = nullptr;
    FIELD4* m_eGNum = nullptr;
    DATA4* m_g = nullptr;
    FIELD4* m_gRecNo = nullptr;
    FIELD4* m_gPer1 = nullptr;
    FIELD4* m_gPer2 = nullptr;
    FIELD4* m_gEType = nullptr;
    DATA4* m_t = nullptr;
    FIELD4* m_tNumber = nullptr;
    FIELD4* m_tAdmin = nullptr;
    DATA4* m_f = nullptr;
    FIELD4* m_fParent = nullptr;
    FIELD4* m_fChild = nullptr;
    TAG4* m_byParent = nullptr;
    TAG4* m_byChild = nullptr;
    DATA4* m_p = nullptr;
    FIELD4* m_pGroup = nullptr;
    FIELD4* m_pPerNo = nullptr;

    std::vector<qint32> m_stack = std::vector<qint32>(kStackLimit + 1);
    qint32 m_stackCount = 0;
    bool m_overflow = false;
    // Records marked with the current code in this pass.
    QList<qint32> m_marked;
};
