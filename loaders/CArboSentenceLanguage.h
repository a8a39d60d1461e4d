#pragma once

#include "loaders/CArboSentenceRole.h"
#include "projectdb/KeyedCollection.h"

#include <QString>
#include <memory>

// One language block of a sentence memo: "[L=" language "]" and its role
// entries, filed under their upper-cased role names in the order read or
// added.
class CArboSentenceLanguage
{
  public:
    using RoleList = KeyedCollection<std::shared_ptr<CArboSentenceRole>>;

    // As written; renaming does not refile the block in its memo.
    QString Language;
    RoleList Roles;

    bool HasRole(const QString& role) const { return Roles.Contains(role); }
    // Parses one block from its "[L=" header. A block without "[R=" is one
    // unnamed entry; otherwise an entry whose name is empty or holds "["
    // ends the block, and a second entry of a role is dropped. With a role
    // filter only entries of that role are kept.
    void LoadLanguage(const QString& language, const QString& block, const QString& roleFilter);
    // Appends a copy of the entry owned by this block; a role already held
    // raises 457.
    void AddRole(const CArboSentenceRole& role);
    // "" when the role is missing.
    QString GetSentence(const QString& role) const;
    void SetLanguage(const QString& language) { Language = language; }
    // Adds the role (owned by this block, no marker) when it is missing.
    void SetSentence(const QString& role, const QString& sentence);
    QString MemoText() const;
    // The entries without the block header.
    QString RolesText() const;
    QString DebugDump(int indent) const;
};
