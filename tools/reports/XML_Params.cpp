/*
 * Lets the user set the top-level parameters of an XSLT stylesheet held in memory. LoadParameters
 * joins each definition in the parameters document with the stylesheet's param of the same name,
 * whose text becomes the current value. EditParameters shows the result in a dialog and, when it
 * is confirmed, writes the values back into the stylesheet. AddLanguageOptions extends the
 * parameters document, so it has to run before EditParameters for its options to be offered.
 */
#include "tools/reports/XML_Params.h"

#include "core/ArbouError.h"
#include "core/Capitalize.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"
#include "tools/reports/frmEditParams.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSet>
#include <libxslt/xsltInternals.h>

namespace XML_Params
{
namespace
{

DialogFactory& factory()
{
    static DialogFactory made;
    return made;
}

std::unique_ptr<frmEditParams> makeDialog(QWidget* owner)
{
    // An unset factory tests false, which leads to the ordinary dialog.
    if (const DialogFactory& made = factory())
        return made(owner);
    return std::make_unique<frmEditParams>(owner);
}

// Compares the namespace address, not the prefix, so a stylesheet may bind XSLT to a prefix other
// than "xsl".
bool isXslt(xmlNodePtr node, const char* localName)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           xmlStrEqual(node->ns->href, XSLT_NAMESPACE) &&
           xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(localName));
}

// The first child element of that name, or null.
xmlNodePtr child(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && !c->ns && xmlStrEqual(c->name, reinterpret_cast<const xmlChar*>(name)))
            return c;
    }
    return nullptr;
}

} // namespace

xmlNode* FindStylesheetParam(const XmlDocument& stylesheet, const QString& name)
{
    xmlNodePtr root = stylesheet.documentElement();
    if (!root || name.isEmpty())
        return nullptr;
    // Only direct children of the root are searched, so a param inside a template is not found.
    // The name must match in case.
    for (xmlNodePtr c = root->children; c; c = c->next) {
        if (isXslt(c, "param") && XML_Utilities::GetAttributeText(c, QStringLiteral("name"), QString()) == name)
            return c;
    }
    return nullptr;
}

Parameters LoadParameters(const XmlDocument& stylesheet, const XmlDocument& parameters)
{
    Parameters loaded;
    QSet<QString> keys;
    // libxml2 lets a document pointer stand in for a node, which makes the whole document the
    // context of the search.
    xmlNodePtr top = reinterpret_cast<xmlNodePtr>(parameters.document());
    for (xmlNodePtr definition : XML_Utilities::SelectNodes(top, QStringLiteral("//parameter"))) {
        auto parameter = std::make_shared<CXMLParam>();
        xmlNodePtr label = child(definition, "fullname");
        parameter->FullName = label ? XML_Utilities::NodeText(label) : QString();
        parameter->Name = XML_Utilities::GetAttributeText(definition, QStringLiteral("name"), QString());
        parameter->Sort =
            XML_Utilities::GetAttributeText(definition, QStringLiteral("sort"), QString()).toLower() == "yes";
        parameter->All =
            XML_Utilities::GetAttributeText(definition, QStringLiteral("all"), QString()).toLower() == "yes";
        const QString type = XML_Utilities::GetAttributeText(definition, QStringLiteral("type"), QString());
        if (type == QLatin1String("choice")) {
            parameter->ParameterType = CXMLParam::Choice;
            for (xmlNodePtr c = definition->children; c; c = c->next) {
                // Skips the text nodes between elements and options without a value attribute; an
                // option with value="" is kept.
                if (c->type != XML_ELEMENT_NODE || c->ns || !xmlStrEqual(c->name, BAD_CAST "option") ||
                    !xmlHasProp(c, BAD_CAST "value"))
                    continue;
                parameter->AddOption(XML_Utilities::NodeText(c),
                                     XML_Utilities::GetAttributeText(c, QStringLiteral("value"), QString()));
            }
        } else if (type == QLatin1String("text")) {
            parameter->ParameterType = CXMLParam::Text;
            xmlNodePtr initial = child(definition, "default");
            parameter->Default = initial ? XML_Utilities::NodeText(initial) : QString();
        }
        // A definition without a matching param keeps an empty Value and can still be loaded, as
        // IsValid does not look at Value.
        if (xmlNodePtr param = FindStylesheetParam(stylesheet, parameter->Name))
            parameter->Value = XML_Utilities::NodeText(param);
        // Checked before the key, so a skipped definition does not reserve its name: a valid one
        // of the same name may follow.
        if (!parameter->IsValid())
            continue;
        // Names differing only in case count as duplicates here, "Lang" and "lang" for example,
        // although the stylesheet lookup tells them apart.
        const QString key = parameter->Name.toLower();
        if (keys.contains(key))
            throw ArbouError(RunTimeError::DuplicateKey, QStringLiteral("XML_Params.LoadParameters"),
                             QStringLiteral("This key is already associated with an element of this collection") +
                                 QStringLiteral(" (parameter \"") + parameter->Name + QStringLiteral("\")"));
        keys.insert(key);
        loaded.push_back(std::move(parameter));
    }
    return loaded;
}

bool EditParameters(XmlDocument& stylesheet, const XmlDocument& parameters, QWidget* owner)
{
    std::unique_ptr<frmEditParams> dialog = makeDialog(owner);
    // The entries are shared pointers, so values changed through them in the dialog are the ones
    // written back below.
    Parameters loaded = LoadParameters(stylesheet, parameters);

    // The normal pointer while the dialog is up, whatever the run shows.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    // Qt stacks override cursors, so the one set above needs exactly one restore on either way
    // out; otherwise the arrow would remain after an exception.
    try {
        dialog->setParams(loaded);
        dialog->ShowModal();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();

    // Any other result leaves the stylesheet as it was, whatever was changed in the loaded
    // entries.
    const bool confirmed = dialog->Result == frmEditParams::ResultOK;
    if (confirmed) {
        for (const auto& parameter : loaded) {
            if (xmlNodePtr param = FindStylesheetParam(stylesheet, parameter->Name))
                XML_Utilities::SetNodeText(param, parameter->Value);
        }
    }
    return confirmed;
}

void AddLanguageOptions(XmlDocument& parameters, const QStringList& knownLanguages)
{
    xmlNodePtr top = reinterpret_cast<xmlNodePtr>(parameters.document());
    // Without such a choice parameter the list is empty and nothing is added.
    const auto choices = XML_Utilities::SelectNodes(
        top, QStringLiteral("/document/parameter[@type='choice' and @name='show-language']"));
    for (xmlNodePtr choice : choices) {
        for (const QString& language : knownLanguages) {
            // Only the label is adapted: a language capitalized to "Englishuk" is shown as
            // "English (UK)", while the value attribute keeps the spelling passed in. Existing
            // options are not compared, so a second call would add each language again.
            QString text = Capitalize::CapitalizeWords(language);
            if (text == QLatin1String("English"))
                text = QStringLiteral("English (U.S.)");
            else if (text == QLatin1String("Englishuk"))
                text = QStringLiteral("English (UK)");
            else if (text == QLatin1String("Norwegia2"))
                text = QStringLiteral("Norwegian2");
            xmlNodePtr option = XML_Utilities::AddChildElement(choice, QStringLiteral("option"), text);
            XML_Utilities::SetAttributeText(option, QStringLiteral("value"), language);
        }
    }
}

// Applies to dialogs made from now on; an empty factory brings back the ordinary one.
void SetDialogFactory(DialogFactory made)
{
    factory() = std::move(made);
}

} // namespace XML_Params
