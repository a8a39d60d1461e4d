#pragma once

#include "tools/reports/CXMLParam.h"

#include <QString>
#include <QStringList>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class XmlDocument;
class frmEditParams;

// The parameters of an export stylesheet: read from the parameter file
// beside it, filled with the values the stylesheet holds, set by the user in
// "Set Parameter Values" and written back into the stylesheet document.
namespace XML_Params
{

using Parameters = std::vector<std::shared_ptr<CXMLParam>>;

// The valid definitions of the parameter document ("parameter" elements
// anywhere, in document order), each with the value of the stylesheet's
// top-level xsl:param of its name (empty when there is none). Two valid
// definitions whose names differ only in case raise error 457.
Parameters LoadParameters(const XmlDocument& stylesheet, const XmlDocument& parameters);

// The top-level xsl:param of the stylesheet with exactly that name; null
// when there is none. Names are compared as text, never put into an
// expression.
xmlNode* FindStylesheetParam(const XmlDocument& stylesheet, const QString& name);

// Shows the parameters in "Set Parameter Values"; after OK the stylesheet
// document holds the chosen values (True), after Cancel it is unchanged
// (False).
bool EditParameters(XmlDocument& stylesheet, const XmlDocument& parameters, QWidget* owner);

// Adds one "option" per known language to every choice parameter named
// "show-language": its text the language in capitalised words ("English
// (U.S.)", "English (UK)", "Norwegian2" for three of them), its value the
// language as given.
void AddLanguageOptions(XmlDocument& parameters, const QStringList& knownLanguages);

// How the dialog is made; tests make one that answers on its own. An empty
// factory puts the program's own back.
using DialogFactory = std::function<std::unique_ptr<frmEditParams>(QWidget* owner)>;
void SetDialogFactory(DialogFactory factory);

} // namespace XML_Params
