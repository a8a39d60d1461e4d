#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One value of a registry key: its name as first written ("" is the key's
// default value), its registry type and its data bytes exactly as stored.
struct RegistryValue {
    QString name;
    quint32 type = 0;
    QByteArray data;
};

// One key of a registry hive held in memory. Names of keys and values are
// found without regard to case and keep the case they were created with.
// Subkeys are kept in the order the system enumerates them (by name, case
// ignored); values in the order they were first written.
class RegistryKeyNode
{
  public:
    explicit RegistryKeyNode(QString name = QString());

    const QString& name() const { return m_name; }

    RegistryKeyNode* findSubkey(const QString& name) const;
    // The existing subkey of that name, or a new one.
    RegistryKeyNode* addSubkey(const QString& name, bool* created = nullptr);
    bool removeSubkey(const QString& name);
    const std::vector<std::unique_ptr<RegistryKeyNode>>& subkeys() const { return m_subkeys; }

    const RegistryValue* findValue(const QString& name) const;
    // Replaces the data of an existing value (its name keeps its first case)
    // or appends a new value.
    void setValue(const QString& name, quint32 type, const QByteArray& data);
    bool removeValue(const QString& name);
    // Makes the key hold exactly `values` (names unique without regard to
    // case): a value named exactly as one of them keeps its place and takes
    // its type and data, every other value is dropped, and the rest of
    // `values` follow in their order. Returns whether anything changed.
    bool replaceValues(const std::vector<RegistryValue>& values);
    const std::vector<RegistryValue>& values() const { return m_values; }

    // The key at the end of a path of names below this one, or nullptr.
    RegistryKeyNode* find(const QStringList& path);

  private:
    QString m_name;
    std::vector<std::unique_ptr<RegistryKeyNode>> m_subkeys;
    std::vector<RegistryValue> m_values;
};
