/*
 * Splits one language block into role entries, edits them and joins them back into memo text.
 * LoadLanguage cuts the block at each "[R=" and hands every piece to CArboSentenceRole::LoadRole,
 * header included; RolesText and MemoText reverse this by joining the entries' own texts in list
 * order. Each entry is given the language as OwnerLanguage when it is made, because that decides
 * whether its consistency marker is written.
 */
#include "loaders/CArboSentenceLanguage.h"

#include "core/ArbouError.h"
#include "core/Utility.h"

void CArboSentenceLanguage::LoadLanguage(const QString& language, const QString& block,
                                         const QString& roleFilter)
{
    // Names the role being parsed, so that an error report can tell which entry failed; it is
    // empty outside that step.
    QString loading;
    try {
        Language = language;
        // Roles is not cleared beforehand, so loading starts from a new object.
        qsizetype r = block.indexOf(QStringLiteral("[R="), 0, Qt::CaseInsensitive);
        if (r < 0) {
            auto role = std::make_shared<CArboSentenceRole>();
            role->OwnerLanguage = language;
            // The 4 counts "[L=" and "]": for ENGLISH the content starts at 7 + 4 = 11. An empty
            // block gives one unnamed entry with an empty sentence.
            role->LoadRole(QString(), block.mid(language.size() + 4));
            Roles.Add(QString(), role);
            return;
        }
        while (r >= 0) {
            const qsizetype close = block.indexOf(QLatin1Char(']'), r);
            if (close < 0)
                break;
            const QString name = block.mid(r + 3, close - r - 3);
            if (name.isEmpty() || name.contains(QLatin1Char('[')))
                break;
            qsizetype next = block.indexOf(QStringLiteral("[R="), close + 1, Qt::CaseInsensitive);
            if (next < 0)
                next = block.size();
            if (roleFilter.isEmpty() || roleFilter.compare(name, Qt::CaseInsensitive) == 0) {
                loading = name;
                auto role = std::make_shared<CArboSentenceRole>();
                role->OwnerLanguage = language;
                // The piece runs from its own "[R=" up to the next one or the end of the block,
                // and LoadRole removes the header itself.
                role->LoadRole(name, block.mid(r, next - r));
                // The first entry of a role wins.
                Roles.Add(name, role);
                loading.clear();
            }
            // A next equal to the block size means no further header was found, and -1 ends the
            // loop.
            r = next < block.size() ? next : -1;
        }
    } catch (const ArbouError& e) {
        QString source = Utility::ErrorSource(QStringLiteral("CArboSentenceLanguage"),
                                              QStringLiteral("LoadLanguage"), e.source());
        if (!loading.isEmpty())
            source += QStringLiteral(" Role=") + loading;
        if (!language.isEmpty())
            source += QStringLiteral(" Language=") + language;
        throw ArbouError(e.number(), source, e.description());
    }
}

void CArboSentenceLanguage::AddRole(const CArboSentenceRole& role)
{
    auto added = std::make_shared<CArboSentenceRole>();
    // The owner must be set before CopyRole, which looks at it to decide whether to take the
    // marker.
    added->OwnerLanguage = Language;
    added->CopyRole(role);
    if (!Roles.Add(role.Role, added))
        RunTimeError::raise(RunTimeError::DuplicateKey);
}

QString CArboSentenceLanguage::GetSentence(const QString& role) const
{
    const auto* found = Roles.Find(role);
    return found ? (*found)->Sentence : QString();
}

void CArboSentenceLanguage::SetSentence(const QString& role, const QString& sentence)
{
    // An existing entry is changed in place and keeps its marker, its spelling and its position.
    if (const auto* found = Roles.Find(role)) {
        (*found)->Sentence = sentence;
        return;
    }
    auto added = std::make_shared<CArboSentenceRole>();
    added->OwnerLanguage = Language;
    added->Role = role;
    added->Sentence = sentence;
    Roles.Add(role, added);
}

QString CArboSentenceLanguage::RolesText() const
{
    QString text;
    // The collection counts from 1, so the loop includes Count itself.
    for (qint32 i = 1; i <= Roles.Count(); ++i)
        text += Roles.At(i)->MemoText();
    return text;
}

QString CArboSentenceLanguage::MemoText() const
{
    return QStringLiteral("[L=") + Language + QLatin1Char(']') + RolesText();
}

QString CArboSentenceLanguage::DebugDump(int indent) const
{
    QString dump =
        QString(indent, QLatin1Char(' ')) + QStringLiteral("Language=") + Language + QStringLiteral("\r\n");
    for (qint32 i = 1; i <= Roles.Count(); ++i)
        dump += Roles.At(i)->DebugDump(indent + 1);
    return dump;
}
