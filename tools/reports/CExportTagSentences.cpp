/*
 * Builds a tree of tag types, their languages and the roles in each, with every role's sentence
 * made readable by putting role names in place of role IDs. Run builds the whole document first
 * and then either reports that there is nothing to export or adds the header and finishes. The
 * role names come from the window's default tag types, which is shared state: BuildDocument
 * switches it for each language before labels and sentences are made, and a guard object resets it
 * when BuildDocument is left.
 */
#include "tools/reports/CExportTagSentences.h"

#include "core/ArbouError.h"
#include "loaders/CArboSentences.h"
#include "platform/xml/XML_Utilities.h"
#include "projectdb/CArboTagTypes.h"
#include "projectdb/TagTypeGroups.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportDocument.h"

namespace
{

// Puts the "ENGLISH" tag types back as the default when the export ends,
// however it ends: other tools read their role names from there.
class DefaultTagTypesRestore
{
  public:
    explicit DefaultTagTypesRestore(IMainWindowServices& window) : m_window(window) {}
    // Null selects the ENGLISH set. Nothing is saved beforehand, so the default ends up as ENGLISH
    // whatever it was before the export.
    ~DefaultTagTypesRestore() { m_window.SetDefaultLanguageTagTypes(nullptr); }
    DefaultTagTypesRestore(const DefaultTagTypesRestore&) = delete;
    DefaultTagTypesRestore& operator=(const DefaultTagTypesRestore&) = delete;

  private:
    IMainWindowServices& m_window;
};

// Works on the group's index, not on the group number itself: 1 to 13 pass, except father, mother
// and parent. Tag types turned away here leave no element and are not counted.
bool exportedGroup(qint32 group)
{
    const qint32 index = Arbo_Utilities::TagGroupIndex(group);
    return index >= 1 && index <= 13 && index != TagGroupFather && index != TagGroupMother &&
           index != TagGroupParent;
}

} // namespace

CExportTagSentences::CExportTagSentences(IMainWindowServices& window) : m_window(window) {}

void CExportTagSentences::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CExportTagSentences exporter(window);
    // The guard inside BuildDocument has already run when it returns, so the header and the
    // finishing step see the ENGLISH default again.
    if (exporter.BuildDocument() == 0) {
        CExportDocument::ShowNothingToExport(window, NothingToExport());
        return;
    }
    CExportDocument::AddExportHeader(exporter.Document().documentElement(), window);
    CExportDocument::FinishExport(window, options, exporter.Document(),
                                  CExportDocument::StylesheetBase(options.dataText, options.stylesheet));
}

// Takes the names from whichever tag types are the default at the time of the call, so the caller
// must set the language first. Matching the ID together with its ":" and "]" keeps a short ID from
// hitting part of a longer one: with IDs 1 and 10, ":1]" is not found in "[R:10]". If role 10 is
// named Witness, that text becomes "[R:Witness]". A tag type without roles gets its sentence back
// unchanged.
QString CExportTagSentences::ReplaceRoleIDs(qint32 tagType, const QString& sentence)
{
    CArboTagTypes& types = m_window.DefaultLanguageTagTypes();
    QString text = sentence;
    const qint32 count = types.RoleCount(tagType);
    for (qint32 position = 1; position <= count; ++position)
        text.replace(QLatin1Char(':') + types.RoleIDAt(tagType, position) + QLatin1Char(']'),
                     QLatin1Char(':') + types.RoleNameAt(tagType, position) + QLatin1Char(']'),
                     Qt::CaseSensitive);
    return text;
}

qint32 CExportTagSentences::BuildDocument()
{
    const DefaultTagTypesRestore restore(m_window);
    m_document = std::make_unique<XmlDocument>();
    xmlNodePtr root = XML_Utilities::AddRootElement(*m_document, QStringLiteral("document"));
    CArboTagTypes& tags = m_window.ProjectTagTypes();
    qint32 written = 0;
    // Positions count from 1, as do the languages and roles below. The position only finds the tag
    // number, and the other look-ups go by that number.
    for (qint32 position = 1; position <= tags.ItemCount(); ++position) {
        const qint32 number = tags.TagNumberAt(position);
        if (!exportedGroup(tags.TagGroup(number)))
            continue;
        // Read outside the try block because the handler needs it for its message.
        const QString tagName = tags.TagName(number);
        try {
            xmlNodePtr tag = XML_Utilities::AddChildElement(root, QStringLiteral("tag"), QString());
            XML_Utilities::AddAttribute(tag, QStringLiteral("id"), QString::number(number));
            XML_Utilities::AddValueElement(tag, QStringLiteral("name"), tagName);
            XML_Utilities::AddValueElement(tag, QStringLiteral("group"), tags.GroupName(number));
            CArboSentences sentences;
            sentences.LoadSentences(tags.Sentence(number), QString(), QString());
            for (qint32 l = 1; l <= sentences.Languages.Count(); ++l) {
                const CArboSentenceLanguage& language = *sentences.Languages.At(l);
                xmlNodePtr languageElement =
                    XML_Utilities::AddChildElement(tag, QStringLiteral("language"), QString());
                XML_Utilities::AddValueElement(languageElement, QStringLiteral("name"), language.Language);
                // Looked up as the sentence data spells it, then in capitals: "French" is tried
                // first, then "FRENCH".
                std::shared_ptr<CArboTagTypes> languageTypes = m_window.LanguageTagTypes(language.Language);
                if (!languageTypes)
                    languageTypes = m_window.LanguageTagTypes(language.Language.toUpper());
                // None of its own: the role labels come from the ENGLISH set.
                m_window.SetDefaultLanguageTagTypes(languageTypes);
                for (qint32 r = 1; r <= language.Roles.Count(); ++r) {
                    const CArboSentenceRole& role = *language.Roles.At(r);
                    xmlNodePtr roleElement =
                        XML_Utilities::AddChildElement(languageElement, QStringLiteral("role"), QString());
                    // "name" holds the role's ID as stored, while "label" holds its readable name
                    // in the current language.
                    XML_Utilities::AddValueElement(roleElement, QStringLiteral("name"), role.Role);
                    XML_Utilities::AddValueElement(
                        roleElement, QStringLiteral("label"),
                        m_window.DefaultLanguageTagTypes().RoleName(number, role.Role));
                    // Tested before the IDs become names.
                    const bool self = role.Sentence.contains(
                        QStringLiteral("[R:") + role.Role + QLatin1Char(']'), Qt::CaseSensitive);
                    // ReplaceRoleIDs reads the default set above for this language; moving that
                    // call below this loop would put the previous language's names into the
                    // sentences.
                    xmlNodePtr sentence = XML_Utilities::AddValueElement(
                        roleElement, QStringLiteral("sentence"), ReplaceRoleIDs(number, role.Sentence));
                    if (self)
                        XML_Utilities::AddAttribute(sentence, QStringLiteral("class"),
                                                    QStringLiteral("self"));
                }
            }
        } catch (const ArbouError& error) {
            // Number and source are kept and the tag type's name is put before the description, so
            // the user can tell which one failed. The error ends the whole export; errors of other
            // types pass through unchanged.
            throw ArbouError(error.number(), error.source(),
                             QStringLiteral("Error processing Tag Type '") + tagName +
                                 QStringLiteral("'\r\n") + error.description());
        }
        // Reached only when the tag type is complete. One without any sentence languages still
        // counts, with just its name and group.
        ++written;
    }
    return written;
}
