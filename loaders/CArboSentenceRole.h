#pragma once

#include <QString>

// One role entry of a sentence memo: "[R=" role "]", an optional
// consistency marker "[C=...]" and the sentence. The unnamed entry of a
// block without roles has the empty role name.
class CArboSentenceRole
{
  public:
    // As written; renaming does not refile the entry in its block.
    QString Role;
    // The marker with its brackets, or empty.
    QString Consistency;
    QString Sentence;
    // The block the entry was made for; the marker is written only when it
    // is exactly "ENGLISH".
    QString OwnerLanguage;

    // Parses one entry: the text from its "[R=" header (the block's content
    // after the block header for the unnamed entry).
    void LoadRole(const QString& role, const QString& text);
    // Takes the other entry's role and sentence, and its marker only when
    // this entry belongs to "ENGLISH".
    void CopyRole(const CArboSentenceRole& other);
    QString MemoText() const;
    QString GetSentence() const { return Sentence; }
    QString DebugDump(int indent) const;
};
