#pragma once

#include "platform/xbase/XbApi.h"

#include <QString>

class CArboDB;
class CRoleMap;

// Gives the participants of an event that changed its tag type the roles
// of a role map, and rewrites the role references ("[R", at most one more
// character, ":", the role ID, "]") in their sentences and memos. Opens the
// participant table under an alias of its own for one run and closes it
// when released.
class CWitnessRole
{
  public:
    CWitnessRole() = default;
    ~CWitnessRole();
    CWitnessRole(const CWitnessRole&) = delete;
    CWitnessRole& operator=(const CWitnessRole&) = delete;

    // Opens the participant table; the data set is the project's current one.
    void OpenTable(CArboDB& db);

    // Every live participant row of the event in the data set gets the new
    // role of its old one; a role the map does not hold becomes "00001" for
    // a principal and "00002" for anyone else. Sentences and memos holding
    // "[R" get their references rewritten. Engine errors raise.
    void RemapRoles(qint32 eventNumber, const CRoleMap& map, qint32 principal1, qint32 principal2);

    // The text with the role IDs of its references rewritten by the map.
    // A rewritten reference is marked (":R]") in a first pass and the marks
    // are cleared in a second, so roles that trade places are rewritten once.
    // Role IDs are matched and written literally, whatever characters they
    // hold.
    static QString RemapRoleCodes(const QString& text, const CRoleMap& map);

  private:
    void ReadWitness();
    void write(FIELD4* field, const QString& text, const QString& what);

    CArboDB* m_db = nullptr;
    qint32 m_dsid = 0;
    QString m_alias;
    DATA4* m_data = nullptr;
    FIELD4* m_ePer = nullptr;
    FIELD4* m_dsidField = nullptr;
    FIELD4* m_gNum = nullptr;
    FIELD4* m_sentence = nullptr;
    FIELD4* m_role = nullptr;
    FIELD4* m_memo = nullptr;

    qint32 m_person = 0;
    qint32 m_event = 0;
    QString m_sentenceText;
    QString m_roleText;
    QString m_memoText;
};
