#pragma once

#include "loaders/CArboSentenceLanguage.h"
#include "projectdb/KeyedCollection.h"

#include <QString>
#include <QStringList>
#include <memory>

// A sentence memo in memory: one block per language ("[L=" name "]"), one
// entry per role inside ("[R=" name "]"), each entry an optional
// consistency marker and a sentence. A tag type's memo starts with its role
// labels ("[LABELS:]" ... "[:LABELS]"): that header is kept as read and
// written back in front of the blocks.
//
// MemoText writes the blocks in order without line breaks, stray text,
// empty blocks, duplicate entries, trailing "$!&" or markers outside blocks
// named exactly "ENGLISH": a memo free of these reads back unchanged.
class CArboSentences
{
  public:
    using LanguageList = KeyedCollection<std::shared_ptr<CArboSentenceLanguage>>;

    LanguageList Languages;
    bool Changed = false;
    // The text up to and including the first "[:LABELS]", as stored; "" when
    // the memo has none.
    QString Header;

    // Parses the memo (Languages and Header start empty), keeping only the
    // block and entries the filters name when they are not empty. Two
    // blocks of one language raise 457 with "Key=" and the name in front of
    // the description; errors carry the memo after the description.
    void LoadSentences(const QString& memo, const QString& languageFilter, const QString& roleFilter);
    // An empty block; a language already held raises 457.
    void AddLanguage(const QString& language);
    bool HasLanguage(const QString& language) const { return Languages.Contains(language); }
    // A copy of the entry in every block: with its sentence in the block of
    // that language, with an empty one elsewhere. A block that holds the
    // role raises 457.
    void AddRole(CArboSentenceRole& role, const QString& language);
    // Every role name once (without regard to case), the empty name included.
    QStringList GetRoleNames() const;
    void RenameRole(const QString& oldName, const QString& newName);
    QString MemoText() const;
    QString GetSentence(const QString& language, const QString& role) const;
    QString RolesText(const QString& language) const;
    void EnsureLanguage(const QString& language);
    // The block written alone; "[L=" language "]" when it is missing.
    QString LanguageText(const QString& language) const;
    // The block's sentences under their upper-cased roles; one empty
    // sentence under "" for a missing block.
    KeyedCollection<QString> GetSentencesByRole(const QString& language) const;
    bool CopyEnglishSentences() const { return m_copyEnglishSentences; }
    void setCopyEnglishSentences(bool copy) { m_copyEnglishSentences = copy; }
    QString DebugDump(int indent) const;

  private:
    CArboSentenceLanguage* find(const QString& language) const;

    bool m_copyEnglishSentences = false;
};
