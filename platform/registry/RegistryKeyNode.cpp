/*
 * Keeps a key's subkeys and values in two vectors and searches both linearly, ignoring case.
 * Adding a subkey or setting a value searches first, so a name differing only in case reaches the
 * existing entry instead of making a second one. Subkeys sit behind unique_ptr, so a node pointer
 * handed out stays good while siblings come and go; a pointer from findValue points into the
 * vector itself and may dangle after the next append, removal or replacement.
 */
#include "platform/registry/RegistryKeyNode.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace
{

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

RegistryKeyNode::RegistryKeyNode(QString name) : m_name(std::move(name)) {}

RegistryKeyNode* RegistryKeyNode::findSubkey(const QString& name) const
{
    for (const auto& subkey : m_subkeys) {
        if (sameName(subkey->m_name, name))
            return subkey.get();
    }
    return nullptr;
}

RegistryKeyNode* RegistryKeyNode::addSubkey(const QString& name, bool* created)
{
    if (RegistryKeyNode* existing = findSubkey(name)) {
        if (created)
            *created = false;
        return existing;
    }
    // upper_bound needs the vector already sorted by this same comparison, which holds because
    // subkeys are inserted nowhere else. With Alpha and Gamma present, beta goes in at index 1.
    auto position = std::upper_bound(m_subkeys.begin(), m_subkeys.end(), name,
                                     [](const QString& n, const std::unique_ptr<RegistryKeyNode>& key) {
                                         return n.compare(key->m_name, Qt::CaseInsensitive) < 0;
                                     });
    auto inserted = m_subkeys.insert(position, std::make_unique<RegistryKeyNode>(name));
    if (created)
        *created = true;
    return inserted->get();
}

bool RegistryKeyNode::removeSubkey(const QString& name)
{
    auto it =
        std::find_if(m_subkeys.begin(), m_subkeys.end(), [&](const std::unique_ptr<RegistryKeyNode>& key) {
            return sameName(key->m_name, name);
        });
    if (it == m_subkeys.end())
        return false;
    // Destroys the node with its whole subtree, so pointers to keys below it end here too.
    m_subkeys.erase(it);
    return true;
}

const RegistryValue* RegistryKeyNode::findValue(const QString& name) const
{
    for (const RegistryValue& value : m_values) {
        if (sameName(value.name, name))
            return &value;
    }
    return nullptr;
}

void RegistryKeyNode::setValue(const QString& name, quint32 type, const QByteArray& data)
{
    for (RegistryValue& value : m_values) {
        if (sameName(value.name, name)) {
            value.type = type;
            value.data = data;
            return;
        }
    }
    m_values.push_back(RegistryValue{name, type, data});
}

bool RegistryKeyNode::removeValue(const QString& name)
{
    auto it = std::find_if(m_values.begin(), m_values.end(),
                           [&](const RegistryValue& value) { return sameName(value.name, name); });
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

bool RegistryKeyNode::replaceValues(const std::vector<RegistryValue>& values)
{
    // Exact spelling counts here, unlike in the lookups above: an old value Path does not match a
    // wanted path, so it is dropped and the new spelling appended.
    QHash<QString, const RegistryValue*> wanted; // by the name as spelled
    wanted.reserve(qsizetype(values.size()));
    for (const RegistryValue& value : values)
        wanted.insert(value.name, &value);
    bool changed = false;
    std::vector<RegistryValue> next;
    next.reserve(values.size());
    QSet<QString> kept;
    // A difference in order alone is no change: old A, B against wanted B, A keeps A, B and
    // returns false when types and data agree.
    for (RegistryValue& old : m_values) {
        const auto it = wanted.constFind(old.name);
        if (it == wanted.constEnd()) {
            changed = true;
            continue;
        }
        const RegistryValue& value = **it;
        changed = changed || old.type != value.type || old.data != value.data;
        next.push_back(value);
        kept.insert(value.name);
    }
    for (const RegistryValue& value : values) {
        if (!kept.contains(value.name)) {
            next.push_back(value);
            changed = true;
        }
    }
    m_values.swap(next);
    return changed;
}

RegistryKeyNode* RegistryKeyNode::find(const QStringList& path)
{
    // An empty path gives this key itself.
    RegistryKeyNode* key = this;
    for (const QString& part : path) {
        key = key->findSubkey(part);
        if (!key)
            return nullptr;
    }
    return key;
}
