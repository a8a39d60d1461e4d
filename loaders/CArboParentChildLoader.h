#pragma once

#include "loaders/CArboLoader.h"

#include "core/CSetLong.h"

#include <QString>

// Arbo's parent-child links (table F): walks the links of a parent, a child
// or a link number, reads and writes a link's surety code and collects the
// people who share a person's Y-DNA or mitochondrial DNA line. Its walks
// apply no data-set test; the surety write and the DNA line's sex lookup do.
class CArboParentChildLoader : public CArboLoader
{
  public:
    qint32 Child = 0;
    qint32 Parent = 0;
    qint32 PType = 0; // tag type of the relationship
    qint32 RecNo = 0; // link number
    bool Primary = false;
    QString PNote; // as stored
    qint32 DSID = 0;
    QString PSure; // as stored
    QString FSure; // as stored

    // Opens F; selects no tag.
    void OpenTable(CArboDB& db);

    // Selects the order of the following walks: "ByRecNo", "ByParent" or
    // "ByChild".
    QString IndexTag() const { return m_indexTag; }
    void setIndexTag(const QString& tagName);
    // Seeks the key in the tag selected on F; True when a link has it.
    bool GoToTop(qint32 key);
    bool GetNextParentChild();
    // As GetNextParentChild, reading only Child, Parent and RecNo; the other
    // variables keep what they held.
    bool GetNextParentChildBrief();
    // PType of the parent's first live link to the child (RelationFound is
    // then set); -1 when there is none.
    qint32 GetRelationshipType(qint32 parent, qint32 child);
    bool RelationFound() const { return m_relationFound; }
    void setRelationFound(bool found) { m_relationFound = found; }

    QString SuretyString() const;
    // Writes positions 1 and 5 of the code into PSure and FSure of the live
    // link of that number in the data set (or in data set 0); nothing when
    // there is none. Clears the link variables but PSure and FSure, and
    // leaves "ByRecNo" selected. A code of another length raises -1.
    void SetSurety(qint32 linkNumber, const QString& code);

    // The person and the people on his Y-DNA line (kind 0: sons, their sons
    // ...) or her mitochondrial line (any other kind: all children, and the
    // children of each daughter again), following primary links in "ByParent"
    // order, depth first. Each person is listed once, so links that loop
    // back end the collection. Leaves "ByParent" selected.
    CSetLong GetDNADescendants(qint32 person, qint16 dnaKind);

  private:
    void ReadParentChildRecord();
    void ClearParentChild();
    CSetLong GetPrimaryChildren(qint32 person);
    // Sex of the person in the loader's data set; " " when none qualifies.
    QString PersonSex(qint32 person);

    Table* m_f = nullptr;
    Walk m_walk;
    QString m_indexTag;
    bool m_relationFound = false;

    FIELD4* m_child = nullptr;
    FIELD4* m_parent = nullptr;
    FIELD4* m_pType = nullptr;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_primary = nullptr;
    FIELD4* m_pNote = nullptr;
    FIELD4* m_pSure = nullptr;
    FIELD4* m_fSure = nullptr;

    // The person table, open only while a DNA line is collected.
    Table* m_person = nullptr;
    FIELD4* m_personSex = nullptr;
};
