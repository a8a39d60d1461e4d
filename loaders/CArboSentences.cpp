/*
 * Turns a whole sentence memo into language blocks, answers and edits by language and role, and
 * joins the blocks back into a memo. LoadSentences keeps the labels part as Header and passes each
 * "[L=" piece to CArboSentenceLanguage::LoadLanguage, which splits it into roles; MemoText puts
 * Header in front of the blocks' texts. The methods share Languages, whose order is the order of
 * writing. Changed is cleared by a completed load and set by AddLanguage and by RenameRole when a
 * name really differs.
 */
#include "loaders/CArboSentences.h"

#include "core/ArbouError.h"
#include "core/Utility.h"

namespace
{
const QString kEnglish = QStringLiteral("ENGLISH");
const QString kLabelsEnd = QStringLiteral("[:LABELS]");
const QString kLanguageMarker = QStringLiteral("[L=");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

CArboSentenceLanguage* CArboSentences::find(const QString& language) const
{
    const auto* found = Languages.Find(language);
    // The pointer stays owned by Languages, so it must not be kept across a new LoadSentences,
    // which replaces the list.
    return found ? found->get() : nullptr;
}

void CArboSentences::LoadSentences(const QString& memo, const QString& languageFilter,
                                   const QString& roleFilter)
{
    Languages = LanguageList();
    Header.clear();
    QString name;
    try {
        QString text = memo;
        // Line breaks are taken out before parsing, so that one inside a header or name does not
        // disturb the search. This happens only if a carriage return is present; a memo with bare
        // line feeds keeps them.
        if (text.contains(QLatin1Char('\r'))) {
            text.remove(QLatin1Char('\r'));
            text.remove(QLatin1Char('\n'));
        }
        qsizetype start = 0;
        const qsizetype labels = text.indexOf(kLabelsEnd, 0, Qt::CaseInsensitive);
        if (labels >= 0) {
            // Parsing starts behind the labels, so a "[L=" among them does not open a block.
            start = labels + kLabelsEnd.size();
            // Kept as stored, line breaks and all.
            const qsizetype stored = memo.indexOf(kLabelsEnd, 0, Qt::CaseInsensitive);
            Header = memo.left(stored + kLabelsEnd.size());
        }
        qsizetype p = text.indexOf(kLanguageMarker, start, Qt::CaseInsensitive);
        while (p >= 0) {
            const qsizetype close = text.indexOf(QLatin1Char(']'), p);
            if (close < 0)
                break;
            name = text.mid(p + 3, close - p - 3);
            // An empty name or one holding "[" ends the parsing; blocks already read are kept.
            if (name.isEmpty() || name.contains(QLatin1Char('[')))
                break;
            qsizetype next = text.indexOf(kLanguageMarker, close + 1, Qt::CaseInsensitive);
            if (next < 0)
                next = text.size();
            // A header directly followed by the next one, or by the end, makes no block. In
            // "[L=FRENCH][L=ENGLISH]x" close is 9 and next is 10, so FRENCH is skipped.
            const bool holdsSomething = next > close + 1;
            if (holdsSomething &&
                (languageFilter.isEmpty() || languageFilter.compare(name, Qt::CaseInsensitive) == 0)) {
                auto block = std::make_shared<CArboSentenceLanguage>();
                block->LoadLanguage(name, text.mid(p, next - p), roleFilter);
                // Unlike a repeated role, which is dropped, a second block of a language is an
                // error. Blocks left out by the filter or for being empty do not count.
                if (!Languages.Add(name, block))
                    RunTimeError::raise(RunTimeError::DuplicateKey);
            }
            p = next < text.size() ? next : -1;
        }
        // Reached only when parsing raised no error; otherwise Changed keeps its earlier value.
        Changed = false;
    } catch (const ArbouError& e) {
        QString description = e.description() + kCrLf + memo;
        // The variable name still holds the block being parsed, which is the duplicate. The error
        // number is passed on unchanged, so callers can still tell the cases apart.
        if (e.number() == RunTimeError::DuplicateKey)
            description = QStringLiteral("Key=") + name.toUpper() + QStringLiteral(", ") + description;
        throw ArbouError(e.number(),
                         Utility::ErrorSource(QStringLiteral("CArboSentences"),
                                              QStringLiteral("LoadSentences"), e.source()),
                         description);
    }
}

void CArboSentences::AddLanguage(const QString& language)
{
    auto block = std::make_shared<CArboSentenceLanguage>();
    block->Language = language;
    if (!Languages.Add(language, block))
        RunTimeError::raise(RunTimeError::DuplicateKey);
    // Set after the duplicate check, so a refused language leaves Changed as it was. The new block
    // has no roles; MemoText writes its bare header, which LoadSentences skips when reading it
    // back.
    Changed = true;
}

void CArboSentences::AddRole(CArboSentenceRole& role, const QString& language)
{
    const QString wanted = language.toUpper();
    for (qint32 i = 1; i <= Languages.Count(); ++i) {
        CArboSentenceLanguage& block = *Languages.At(i);
        if (block.Language.toUpper() == wanted) {
            block.AddRole(role);
            continue;
        }
        // Every other block gets the role too, but with an empty sentence, so that all languages
        // hold the same role. The sentence is blanked in the caller's object for the copy and then
        // put back, which is why role is not const. If no block matches the language, all get the
        // empty sentence.
        const QString sentence = role.Sentence;
        role.Sentence.clear();
        block.AddRole(role);
        role.Sentence = sentence;
    }
}

QStringList CArboSentences::GetRoleNames() const
{
    KeyedCollection<bool> seen;
    QStringList names;
    for (qint32 i = 1; i <= Languages.Count(); ++i) {
        const CArboSentenceLanguage& block = *Languages.At(i);
        for (qint32 k = 1; k <= block.Roles.Count(); ++k) {
            const QString& role = block.Roles.At(k)->Role;
            // Add succeeds only for a name not seen yet, so the first spelling met, in block
            // order, is the one listed.
            if (seen.Add(role, true))
                names << role;
        }
    }
    return names;
}

void CArboSentences::RenameRole(const QString& oldName, const QString& newName)
{
    for (qint32 i = 1; i <= Languages.Count(); ++i) {
        const CArboSentenceLanguage& block = *Languages.At(i);
        for (qint32 k = 1; k <= block.Roles.Count(); ++k) {
            CArboSentenceRole& role = *block.Roles.At(k);
            if (role.Role.compare(oldName, Qt::CaseInsensitive) != 0)
                continue;
            // This test is case-sensitive although the match above is not, so renaming "witness"
            // to "Witness" counts as a change.
            if (role.Role != newName)
                Changed = true;
            // The key in the block stays the old one: GetSentence still finds the entry under the
            // old name, while GetRoleNames and MemoText use the new one.
            role.Role = newName;
        }
    }
}

QString CArboSentences::MemoText() const
{
    // Header already ends with its "[:LABELS]" marker, so nothing is needed between it and the
    // first block.
    QString text = Header;
    for (qint32 i = 1; i <= Languages.Count(); ++i)
        text += Languages.At(i)->MemoText();
    return text;
}

QString CArboSentences::GetSentence(const QString& language, const QString& role) const
{
    const CArboSentenceLanguage* block = find(language);
    return block ? block->GetSentence(role) : QString();
}

QString CArboSentences::RolesText(const QString& language) const
{
    const CArboSentenceLanguage* block = find(language);
    return block ? block->RolesText() : QString();
}

void CArboSentences::EnsureLanguage(const QString& language)
{
    CArboSentenceLanguage* block = find(language);
    // A missing ENGLISH block is not created; the method then returns below without doing
    // anything.
    if (!block && language != kEnglish) {
        auto added = std::make_shared<CArboSentenceLanguage>();
        added->Language = language;
        Languages.Add(language, added);
        block = added.get();
    }
    if (!m_copyEnglishSentences || !block || language == kEnglish)
        return;
    const CArboSentenceLanguage* english = find(kEnglish);
    // The comparison with kEnglish is exact, so a different spelling can get this far and lead to
    // the same block. The identity check keeps a block from being its own source.
    if (!english || english == block)
        return;
    for (qint32 k = 1; k <= english->Roles.Count(); ++k) {
        const CArboSentenceRole& role = *english->Roles.At(k);
        // Only gaps are filled: a role that is missing or has an empty sentence takes the English
        // one, and an existing translation stays. The marker is not copied.
        if (!role.Sentence.isEmpty() && block->GetSentence(role.Role).isEmpty())
            block->SetSentence(role.Role, role.Sentence);
    }
}

QString CArboSentences::LanguageText(const QString& language) const
{
    // Compares the current Language of each block instead of its key, so a block renamed through
    // SetLanguage is found by its new name here.
    for (qint32 i = 1; i <= Languages.Count(); ++i)
        if (Languages.At(i)->Language.compare(language, Qt::CaseInsensitive) == 0)
            return Languages.At(i)->MemoText();
    CArboSentenceLanguage temporary;
    // Loading an empty block gives a single unnamed entry, so the result is just the header, such
    // as "[L=FRENCH]". The temporary is not added to Languages.
    temporary.LoadLanguage(language, QString(), QString());
    return temporary.MemoText();
}

KeyedCollection<QString> CArboSentences::GetSentencesByRole(const QString& language) const
{
    KeyedCollection<QString> sentences;
    const CArboSentenceLanguage* block = find(language);
    if (!block) {
        // A missing language gives one empty sentence under the empty key, whereas a block without
        // roles gives an empty collection.
        sentences.Add(QString(), QString());
        return sentences;
    }
    for (qint32 k = 1; k <= block->Roles.Count(); ++k)
        sentences.Add(block->Roles.KeyAt(k).toUpper(), block->Roles.At(k)->Sentence);
    return sentences;
}

QString CArboSentences::DebugDump(int indent) const
{
    QString dump = QString(indent, QLatin1Char(' ')) + QStringLiteral("Changed=") +
                   (Changed ? QStringLiteral("True") : QStringLiteral("False")) + kCrLf;
    // Each level indents one more blank than its parent: languages here, then their roles.
    for (qint32 i = 1; i <= Languages.Count(); ++i)
        dump += Languages.At(i)->DebugDump(indent + 1);
    return dump;
}
