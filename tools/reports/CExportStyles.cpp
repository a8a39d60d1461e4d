/*
 * Walks the style table twice in style-ID order, once for name styles and once for place styles,
 * and adds a "style" element for each record that passes the tests. All of it happens in Run, on a
 * document that lives only for that call. The export header and the finishing step come after both
 * walks, and only when at least one style was written; otherwise the user gets a message and the
 * document is dropped.
 */
#include "tools/reports/CExportStyles.h"

#include "core/VbFormat.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"
#include "projectdb/CArboDB.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportDocument.h"

#include <array>

namespace
{

// The template memos, in the order written, with the label of each.
struct TemplateField {
    const char* label;
    const char* field;
};
// Run keeps the field handles in an array with the same indexes, sized from this one, so a new row
// with a raised count is picked up by both of its loops.
constexpr std::array<TemplateField, 5> kTemplates{{
    {"output", "ST_Output"},
    {"surname sort", "SrnameSort"},
    {"surname display", "SrnameDisp"},
    {"given sort", "GvnameSort"},
    {"given display", "GvnameDisp"},
}};

} // namespace

void CExportStyles::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CArboDB& db = window.Project();
    const QString alias = db.NewAlias();
    db.OpenTable(QStringLiteral("ST"), alias);
    // The alias is made up at run time, so field names have to be put together from it: alias,
    // dot, field.
    const QString prefix = alias + QLatin1Char('.');
    DATA4* data = db.GetTable(alias);
    FIELD4* dsid = db.GetField(prefix + QStringLiteral("DSID"));
    FIELD4* group = db.GetField(prefix + QStringLiteral("Group"));
    FIELD4* styleId = db.GetField(prefix + QStringLiteral("StyleID"));
    FIELD4* styleName = db.GetField(prefix + QStringLiteral("StyleName"));
    FIELD4* display = db.GetField(prefix + QStringLiteral("ST_Display"));
    std::array<FIELD4*, kTemplates.size()> templates{};
    for (size_t i = 0; i < kTemplates.size(); ++i)
        templates[i] = db.GetField(prefix + QLatin1String(kTemplates[i].field));

    XmlDocument document;
    xmlNodePtr root = XML_Utilities::AddRootElement(document, QStringLiteral("document"));
    CArboDB::SelectTableTag(data, QStringLiteral("STYLEID"));

    const qint32 dataSet = window.DataSetID();
    bool any = false;
    // Name styles first, then place styles; the group letter is compared as
    // stored, so "n" belongs to neither pass.
    for (const QString& pass : {QStringLiteral("Name"), QStringLiteral("Place")}) {
        // "N" or "P", the value the group field must hold; the full word is what goes into the
        // "group" element.
        const QString letter = pass.left(1);
        // Each pass starts again from the top, since the pass before left the table at its end.
        int rc = db.CheckError(d4top(data), QStringLiteral("Styles export"));
        for (; rc == 0 && !d4eof(data); rc = db.CheckError(d4skip(data, 1), QStringLiteral("Styles export"))) {
            if (d4deleted(data))
                continue;
            const long recordSet = f4long(dsid);
            // With data set 3 open, records of sets 0 and 3 are kept and those of set 2 are
            // skipped.
            if (recordSet != 0 && recordSet != dataSet)
                continue;
            // Character fields are padded with blanks to their full width, so an untrimmed value
            // could fail to match the single letter.
            if (VbFormat::Trim(CodeBase::FieldString(group)) != letter)
                continue;
            xmlNodePtr style = XML_Utilities::AddChildElement(root, QStringLiteral("style"), QString());
            XML_Utilities::AddAttribute(style, QStringLiteral("id"), QString::number(f4long(styleId)));
            XML_Utilities::AddValueElement(style, QStringLiteral("name"),
                                           VbFormat::Trim(CodeBase::FieldString(styleName)));
            XML_Utilities::AddValueElement(style, QStringLiteral("group"), pass);
            XML_Utilities::AddValueElementIfNotEmpty(style, QStringLiteral("display"),
                                                     VbFormat::Trim(CodeBase::MemoString(display)));
            // The label makes the element name, as in "surname sort template"; a memo with nothing
            // but blanks gives no element.
            for (size_t i = 0; i < kTemplates.size(); ++i)
                XML_Utilities::AddValueElementIfNotEmpty(
                    style, QLatin1String(kTemplates[i].label) + QStringLiteral(" template"),
                    VbFormat::Trim(CodeBase::MemoString(templates[i])));
            any = true;
        }
    }

    if (!any) {
        CExportDocument::ShowNothingToExport(window, QStringLiteral("No styles to export."));
        return;
    }
    CExportDocument::AddExportHeader(root, window);
    CExportDocument::FinishExport(window, options, document,
                                  CExportDocument::StylesheetBase(options.dataText, options.stylesheet));
}
