#include "values/CArboStyleFormatter.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

#include <limits>

namespace
{

const QString kClassName = QStringLiteral("CArboStyleFormatter");
const QString kComma = QStringLiteral(",");
const QString kMarkerText = QString(QChar(CArboStyleFormatter::kCommaMarker));
constexpr qint32 kMaxPartNames = 10;
constexpr qint32 kPlaceStyleId = 1;
constexpr qint32 kNameStyleId = 2;

// The style table's template columns in sub-style order.
const char* const kTemplateColumns[CArboStyleFormatter::kSubStyleCount] = {
    "ST_Output", "SrnameSort", "SrnameDisp", "GvnameSort", "GvnameDisp"};

// The built-in templates of projects before version 5; the place style's
// sub-style 2 is the project's short place template, sub-styles 3 and 4 have
// none.
const QString kDefaultPlaceOutput =
    QStringLiteral("<[Addressee], ><[Detail], ><[City], ><[County], ><[State], ><[Country], ><[Postal], "
                   "><[Phone], ><[LatLong], >");
const QString kDefaultNameTemplates[3] = {QStringLiteral("[Title] [GivenName] [Surname] [Suffix]"),
                                          QStringLiteral("[SortSurname], [SortGiven] [Suffix] [Title]"),
                                          QStringLiteral("[Surname], [GivenName] ([Title]) [Suffix]")};

const QString& partAt(const QStringList& list, qint16 part)
{
    if (part < 0 || part >= list.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return list.at(part);
}

qint32 toStyleId(long value)
{
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        RunTimeError::raise(RunTimeError::Overflow);
    return qint32(value);
}

// Closes the style table however the load ends.
class TableCloser
{
  public:
    explicit TableCloser(CArboDB& db) : m_db(db) {}
    ~TableCloser()
    {
        if (alias.isEmpty())
            return;
        try {
            m_db.CloseTable(alias);
        } catch (...) {
            // The load's own error, if any, is the one to report.
        }
    }
    QString alias;

  private:
    CArboDB& m_db;
};

} // namespace

CArboStyleFormatter::CArboStyleFormatter()
{
    // Nothing is loaded: every formatting call fails until styles are.
    Reset();
}

void CArboStyleFormatter::Reset()
{
    m_styleIndex.clear();
    m_highestId = -1;
    m_firstToken.clear();
    m_fieldErrors.clear();
    m_tokens.Clear();
    m_tokens.AddToken(StyleTemplate::End, QString());
}

void CArboStyleFormatter::sizeTables(qint32 highestId, qint32 slotCount)
{
    m_styleIndex.clear();
    m_highestId = highestId;
    m_firstToken.assign(size_t(slotCount) + 1, {0, 0, 0, 0, 0});
}

void CArboStyleFormatter::LoadStyles(CArboDB& db)
{
    TableCloser closer(db);
    try {
        Reset();
        if (db.VersionMajor < 5) {
            LoadDefaultStyles(db.ShortPlaceTemplate);
            return;
        }
        const qint32 dsid = db.DSID;
        closer.alias = db.NewAlias() + QLatin1Char('.');
        const QString& alias = closer.alias;
        db.OpenTable(QStringLiteral("ST"), alias);
        DATA4* data = db.GetTable(alias);
        // Record order: the first record of a style id wins.
        d4tagSelect(data, nullptr);
        FIELD4* dsidField = db.GetField(alias + QStringLiteral("DSID"));
        FIELD4* groupField = db.GetField(alias + QStringLiteral("Group"));
        FIELD4* idField = db.GetField(alias + QStringLiteral("StyleID"));
        FIELD4* nameField = db.GetField(alias + QStringLiteral("StyleName"));
        FIELD4* displayField = db.GetField(alias + QStringLiteral("ST_Display"));
        FIELD4* columns[kSubStyleCount];
        for (qint32 k = 0; k < kSubStyleCount; ++k)
            columns[k] = db.GetField(alias + QLatin1String(kTemplateColumns[k]));

        auto counts = [&] {
            if (d4deleted(data))
                return false;
            const long recordSet = f4long(dsidField);
            return recordSet == 0 || recordSet == dsid;
        };

        qint32 counted = 0;
        qint32 highestId = 0;
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
            if (!counts())
                continue;
            ++counted;
            highestId = qMax(highestId, toStyleId(f4long(idField)));
        }
        db.CheckError(0, QStringLiteral("reading styles"));
        sizeTables(highestId, counted);

        const CStrings& strings = Module1::Strings();
        qint32 slot = 0;
        for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
            if (!counts())
                continue;
            const qint32 styleId = toStyleId(f4long(idField));
            if (styleId <= 0)
                continue;
            const qint32 existing = m_styleIndex.value(styleId, 0);
            if (existing != 0 && m_firstToken[size_t(existing)][0] != 0)
                continue;
            const QString group = VbFormat::Trim(CodeBase::FieldString(groupField));
            const bool nameStyle = group == QLatin1String("N");
            if (!nameStyle && group != QLatin1String("P"))
                continue;

            ++slot;
            m_styleIndex.insert(styleId, slot);
            CompileContext context;
            context.nameStyle = nameStyle;
            context.projectStyle = true;
            context.styleName = VbFormat::Trim(CodeBase::FieldString(nameField));
            context.partNames = QStringList(kMaxPartNames);
            const QString display = strings.UpperCase(
                strings.Replace(CodeBase::MemoString(displayField), QStringLiteral(", "), kComma));
            context.partNameCount = strings.Split(display, context.partNames, kComma, kMaxPartNames, true);

            for (qint32 k = 0; k < kSubStyleCount; ++k) {
                context.shortPlace = !nameStyle && k == 2;
                QString text = context.shortPlace ? db.ShortPlaceTemplate
                                                  : strings.CollapseSpaces(CodeBase::MemoString(columns[k]));
                context.templateForMessage = text;
                if (nameStyle)
                    text = strings.Replace(text, kComma, kMarkerText);
                if (text.isEmpty())
                    continue;
                const QString label = u'[' + QString::number(styleId) + QStringLiteral("] ") +
                                      context.styleName + QStringLiteral(" (") +
                                      CodeBase::FieldName(columns[k]) + u')';
                compileStyleTemplate(slot, k, text, label, context);
            }
        }
        db.CheckError(0, QStringLiteral("reading styles"));

        if (!m_fieldErrors.isEmpty())
            throw ArbouError(-1, Utility::ErrorSource(kClassName, QStringLiteral("LoadStyles")),
                             m_fieldErrors);
    } catch (const ArbouError& e) {
        throw e.withOuterSource(Utility::ErrorSource(kClassName, QStringLiteral("LoadStyles")));
    }
}

void CArboStyleFormatter::LoadDefaultStyles(const QString& shortPlaceTemplate)
{
    sizeTables(kNameStyleId, kNameStyleId);
    m_styleIndex.insert(kPlaceStyleId, 1);
    m_styleIndex.insert(kNameStyleId, 2);

    const CStrings& strings = Module1::Strings();
    auto label = [](qint32 styleId, qint32 subStyle) {
        return QString::number(styleId) + QStringLiteral(" (") + QString::number(subStyle) + u')';
    };

    CompileContext place;
    const QString placeTemplates[3] = {kDefaultPlaceOutput, QString(), shortPlaceTemplate};
    for (qint32 k = 0; k < 3; ++k)
        compileStyleTemplate(1, k, strings.CollapseSpaces(placeTemplates[k]), label(kPlaceStyleId, k), place);

    CompileContext name;
    name.nameStyle = true;
    for (qint32 k = 0; k < 3; ++k) {
        const QString text =
            strings.Replace(strings.CollapseSpaces(kDefaultNameTemplates[k]), kComma, kMarkerText);
        compileStyleTemplate(2, k, text, label(kNameStyleId, k), name);
    }
}

void CArboStyleFormatter::compileStyleTemplate(qint32 slot, qint32 subStyle, const QString& text,
                                               const QString& label, const CompileContext& context)
{
    const qint32 first = m_tokens.Count();
    m_firstToken[size_t(slot)][size_t(subStyle)] = first;
    m_tokens.AddToken(StyleTemplate::Label, label);
    m_tokens.SetNameTemplate(context.nameStyle);
    m_tokens.CompileTemplate(text);

    for (qint32 p = first; p < m_tokens.Count(); ++p) {
        StyleToken& token = m_tokens.Token(p);
        if (token.kind != StyleTemplate::Field && token.kind != StyleTemplate::GroupField)
            continue;
        if (!context.projectStyle) {
            m_tokens.ResolveDefaultFieldName(p);
            continue;
        }
        m_tokens.ResolveFieldName(p, context.partNames, context.partNameCount);
        if (token.part != -1)
            continue;
        m_fieldErrors += token.text + QStringLiteral(" is invalid in \"") + context.templateForMessage + u'"';
        if (context.shortPlace)
            m_fieldErrors += QStringLiteral(" (short place template)");
        m_fieldErrors += QStringLiteral(" for style ") + context.styleName + QStringLiteral("\r\n");
        // Left in place it would print nothing; an empty literal says so.
        token.kind =
            token.kind == StyleTemplate::GroupField ? StyleTemplate::GroupLiteral : StyleTemplate::Literal;
        token.text.clear();
        token.part = 0;
    }

    if (context.nameStyle)
        m_tokens.OptimizeNameTokens(first);
    else
        m_tokens.OptimizePlaceTokens(first);
    m_firstToken[size_t(slot)][size_t(subStyle)] = first + 1;
}

qint32 CArboStyleFormatter::GetFirstTokenForStyle(qint32 StyleID, qint32 SubStyle, const QString& kind,
                                                  const QStringList& parts) const
{
    if (StyleID < 0 || StyleID > m_highestId || SubStyle < 0 || SubStyle >= kSubStyleCount)
        throw ArbouError(-1, kClassName + QStringLiteral(".GetFirstTokenForStyle"),
                         QStringLiteral("Invalid StyleID ") + QString::number(StyleID) +
                             QStringLiteral(" formatting ") + kind + QStringLiteral(" (") +
                             parts.join(kComma) + u')');
    return m_firstToken[size_t(m_styleIndex.value(StyleID, 0))][size_t(SubStyle)];
}

QString CArboStyleFormatter::FormatName(const QStringList& parts, const QStringList& wraps, qint32 StyleID,
                                        qint32 SubStyle)
{
    return formatName(parts, wraps, StyleID, SubStyle, false);
}

QString CArboStyleFormatter::FormatNameSort(const QStringList& parts, const QStringList& wraps,
                                            qint32 StyleID, qint32 SubStyle)
{
    return formatName(parts, wraps, StyleID, SubStyle, true);
}

QString CArboStyleFormatter::formatName(const QStringList& parts, const QStringList& wraps, qint32 StyleID,
                                        qint32 SubStyle, bool sort)
{
    const CStrings& strings = Module1::Strings();
    QString output;
    for (qint32 p = GetFirstTokenForStyle(StyleID, SubStyle, QStringLiteral("name"), parts);
         p < m_tokens.Count(); ++p) {
        const StyleToken& token = m_tokens.Token(p);
        if (token.kind == StyleTemplate::End)
            break;
        switch (token.kind) {
        case StyleTemplate::Literal:
            output += token.text;
            break;
        case StyleTemplate::Field:
        case StyleTemplate::FieldAndBlank:
        case StyleTemplate::FieldInParentheses:
        case StyleTemplate::FieldInParenthesesAndBlank: {
            QString value = partAt(parts, token.part);
            if (value.isEmpty()) {
                if (sort && token.kind == StyleTemplate::FieldAndBlank)
                    output += u' ';
                break;
            }
            const QString& wrap = partAt(wraps, token.part);
            if (!wrap.isEmpty())
                value = strings.Replace(wrap, QStringLiteral("|"), value);
            if (token.kind == StyleTemplate::Field)
                output += value;
            else if (token.kind == StyleTemplate::FieldAndBlank)
                output += value + u' ';
            else if (token.kind == StyleTemplate::FieldInParentheses)
                output += u'(' + value + u')';
            else
                output += u'(' + value + QStringLiteral(") ");
            break;
        }
        default: // labels and everything of a group print nothing in a name
            break;
        }
    }

    output = strings.Replace(output, QStringLiteral("  ") + kMarkerText, kMarkerText);
    output = strings.Replace(output, QStringLiteral(" ") + kMarkerText, kMarkerText);
    m_lastSurnamePart.clear();
    if (SubStyle == 1 || SubStyle == 2) {
        const qsizetype marker = output.indexOf(kMarkerText);
        if (marker > 0)
            m_lastSurnamePart = output.left(marker);
    }
    return VbFormat::Trim(strings.Replace(output, kMarkerText, kComma));
}

QString CArboStyleFormatter::FormatPlace(const QStringList& parts, qint32 StyleID, qint32 SubStyle) const
{
    QString output;
    QString group;
    qint32 p = GetFirstTokenForStyle(StyleID, SubStyle, QStringLiteral("place"), parts);
    while (p < m_tokens.Count()) {
        const StyleToken& token = m_tokens.Token(p);
        if (token.kind == StyleTemplate::End)
            break;
        switch (token.kind) {
        case StyleTemplate::Literal:
            output += token.text;
            break;
        case StyleTemplate::GroupStart:
            group.clear();
            break;
        case StyleTemplate::GroupEnd:
            output += group;
            break;
        case StyleTemplate::Field:
            output += partAt(parts, token.part);
            break;
        case StyleTemplate::GroupField: {
            const QString& value = partAt(parts, token.part);
            // One empty field drops the whole group; links point forward
            // (past the group's end), so the walk always moves on.
            if (value.isEmpty() && token.link > p) {
                p = token.link;
                continue;
            }
            if (group.isEmpty() && !output.isEmpty() && !output.endsWith(u' '))
                group = QStringLiteral(" ");
            group += value;
            break;
        }
        case StyleTemplate::GroupLiteral:
            group += token.text;
            break;
        case StyleTemplate::FieldAndComma: {
            const QString& value = partAt(parts, token.part);
            if (value.isEmpty())
                break;
            if (!output.isEmpty() && !output.endsWith(u' '))
                output += u' ';
            output += value + QStringLiteral(", ");
            break;
        }
        default:
            break;
        }
        ++p;
    }
    if (output.endsWith(u','))
        output.chop(1);
    else if (output.endsWith(QLatin1String(", ")))
        output.chop(2);
    return output;
}
