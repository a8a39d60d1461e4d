#include "projectdb/OwnIndexFiles.h"

namespace OwnIndexFiles
{

namespace
{

const QString kNotDeleted = QStringLiteral(".NOT. DELETED()");

TagDefinition tag(const char* name, const char* expression)
{
    return TagDefinition{QString::fromLatin1(name), QString::fromLatin1(expression), kNotDeleted, 0, 0};
}

} // namespace

const QStringList& Suffixes()
{
    static const QStringList suffixes{QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("M"),
                                      QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("R"),
                                      QStringLiteral("ST")};
    return suffixes;
}

const QStringList& DeletionOrder()
{
    static const QStringList order{QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("M"),
                                   QStringLiteral("R"), QStringLiteral("N"), QStringLiteral("P"),
                                   QStringLiteral("ST")};
    return order;
}

bool HasOwnIndex(const QString& suffix, qint32 versionMajor)
{
    const QString marked = QLatin1Char('-') + suffix.trimmed().toUpper() + QLatin1Char('-');
    if (versionMajor >= 5)
        return QStringLiteral("-I-L-M-N-R-ST-").contains(marked);
    return QStringLiteral("-L-N-P-").contains(marked);
}

QString FileName(const QString& suffix)
{
    const QString s = suffix.trimmed().toUpper();
    if (s == QLatin1String("I"))
        return QStringLiteral("exh_idx.cdx");
    if (s == QLatin1String("L"))
        return QStringLiteral("rlog_idx.cdx");
    if (s == QLatin1String("M"))
        return QStringLiteral("source_idx.cdx");
    if (s == QLatin1String("N"))
        return QStringLiteral("name_idx.cdx");
    if (s == QLatin1String("P"))
        return QStringLiteral("place_idx.cdx");
    if (s == QLatin1String("R"))
        return QStringLiteral("repo_idx.cdx");
    if (s == QLatin1String("ST"))
        return QStringLiteral("style_idx.cdx");
    return QString();
}

std::vector<TagDefinition> Tags(const QString& suffix, qint32 versionMajor, bool indexNameStyle,
                                bool indexSurnames)
{
    if (!HasOwnIndex(suffix, versionMajor))
        return {};
    const bool current = versionMajor >= 5;
    const QString s = suffix.trimmed().toUpper();
    if (s == QLatin1String("I"))
        return {tag("BYSUBJ", "RLTYPE+STR(RLNUM)"), tag("XNAME", "XNAME"), tag("RLPER1", "RLPER1")};
    if (s == QLatin1String("L"))
        return {tag("BYRLNUM", "RLNUM")};
    if (s == QLatin1String("M"))
        return {tag("MJBYNUM", "MajNum"), tag("BYREFID", "Ref_ID"), tag("MJBYABBR", "UPPER(ABBREV)"),
                tag("MJBYTITL", "PADR(UPPER(TITLE),40)")};
    if (s == QLatin1String("N")) {
        std::vector<TagDefinition> tags{tag("BYNPER", "NPER"), tag("BYRECNO", "RECNO")};
        if (indexNameStyle)
            tags.push_back(tag("BYSTYLEID", current ? "STYLEID" : "0"));
        if (indexSurnames)
            tags.push_back(tag("BYSURNAME", current ? "UPPER(SRNAMESORT)" : "LEFT(NAME,70)"));
        return tags;
    }
    if (s == QLatin1String("P"))
        return {tag("BYRECNO", "RECNO")};
    if (s == QLatin1String("R"))
        return {tag("ByRecNo", "RecNo")};
    if (s == QLatin1String("ST"))
        return {tag("StyleID", "StyleID")};
    return {};
}

} // namespace OwnIndexFiles
