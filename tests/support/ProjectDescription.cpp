/*
 * Reads the line-based text of a project description into one ProjectDescription value. parse
 * makes a single pass: lines before the first table heading set header values, and later lines
 * become records filed under the current heading's suffix. The first malformed line ends the pass
 * with an exception, so a caller gets either a whole description or none. The version string is
 * kept as written and is interpreted only when versionMajor or laterTagTypeFields is called.
 */
#include "tests/support/ProjectDescription.h"

#include "core/ArbouError.h"

#include <QFile>
#include <QRegularExpression>

namespace
{

// Being noreturn, this lets the checks in parse go straight on to use the values they have just
// tested.
[[noreturn]] void fail(int line, const QString& what)
{
    // The line number is filled in first and the free text last, so a "%1" or "%2" inside the
    // quoted description text is not taken for a place marker.
    throw ArbouError(-1, QStringLiteral("[ProjectDescription.parse]"),
                     QStringLiteral("line %1: %2").arg(line).arg(what));
}

// Splits a record line at unescaped "|" and resolves "\|" and "\n".
QStringList splitRecord(const QString& line)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash before any other character, or at the very end of the line, is kept as
        // ordinary text. For example, "A=x\|y|B=1" splits into "A=x|y" and "B=1".
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar next = line[i + 1];
            if (next == QLatin1Char('|')) {
                current += next;
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                current += QStringLiteral("\r\n");
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char('|')) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no closing bar, so it is added here. A line ending in "|" therefore
    // yields an empty last part, which parse skips.
    parts << current;
    return parts;
}

} // namespace

// Takes the digits at the start, so "4.0d" gives 4; a version with no leading number counts as 5.
int ProjectDescription::versionMajor() const
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)"));
    const auto m = leadingNumber.match(version);
    return m.hasMatch() ? m.captured(1).toInt() : 5;
}

bool ProjectDescription::laterTagTypeFields() const
{
    // Letters a to d become a third number, so "4.0d" turns into "4.0.4" and a decimal comma reads
    // like a point.
    QString text = version.trimmed().toLower();
    text.replace(QLatin1Char('a'), QLatin1String(".1"))
        .replace(QLatin1Char('b'), QLatin1String(".2"))
        .replace(QLatin1Char('c'), QLatin1String(".3"))
        .replace(QLatin1Char('d'), QLatin1String(".4"))
        .replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList parts = text.split(QLatin1Char('.'));
    // Missing parts come back as empty strings and convert to 0: "4.0" is compared as 4.0.0 and
    // gives false, "4.0d" as 4.0.4 and gives true.
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    const int build = parts.value(2).toInt();
    return major > 4 || (major == 4 && (minor > 0 || build > 0));
}

ProjectDescription ProjectDescription::parse(const QString& text)
{
    ProjectDescription d;
    // While this is empty, lines are read as header entries, so header keys have to come before
    // the first heading.
    QString table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                fail(lineNo, QStringLiteral("bad table heading: ") + trimmed);
            table = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            // Merely indexing the map creates the entry, so a heading with no records still leaves
            // its suffix in the map. A repeated heading adds to the records already there.
            d.records[table];
            continue;
        }
        if (table.isEmpty()) {
            // Only the first colon separates key and value, which leaves later ones in the value,
            // as "flag: Proved:2" needs.
            const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                fail(lineNo, QStringLiteral("expected \"key: value\": ") + trimmed);
            const QString key = trimmed.left(colon).trimmed().toLower();
            const QString value = trimmed.mid(colon + 1).trimmed();
            if (key == QLatin1String("prefix")) {
                d.prefix = value;
            } else if (key == QLatin1String("version")) {
                d.version = value;
            } else if (key == QLatin1String("dataset")) {
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                bool ok = false;
                // Without "=", eq is -1 and left() returns the whole value, so the result counts
                // only after the check of eq below.
                const int id = value.left(eq).trimmed().toInt(&ok);
                if (eq < 0 || !ok)
                    fail(lineNo, QStringLiteral("expected \"dataset: N = name\""));
                d.dataSets.insert(id, value.mid(eq + 1).trimmed());
            } else if (key == QLatin1String("pjc")) {
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                if (eq < 0 || !value.left(eq).contains(QLatin1Char('.')))
                    fail(lineNo, QStringLiteral("expected \"pjc: Section.Key = value\""));
                d.pjcValues.emplace_back(value.left(eq).trimmed(), value.mid(eq + 1).trimmed());
            } else if (key == QLatin1String("dna")) {
                // Any value other than "yes" means false here, while "standard" stays true for
                // anything but "no".
                d.dna = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
            } else if (key == QLatin1String("standard")) {
                d.standard = value.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
            } else if (key == QLatin1String("flag")) {
                const QStringList parts = value.split(QLatin1Char(':'));
                // Starts as true because an entry without a width never reaches toInt and takes
                // width 1.
                bool ok = true;
                const int width = parts.size() > 1 ? parts[1].trimmed().toInt(&ok) : 1;
                const QString name = parts[0].trimmed();
                if (name.isEmpty() || name.size() > 10 || !ok || width < 1 || width > 2 || parts.size() > 2)
                    fail(lineNo, QStringLiteral("expected \"flag: NAME\" or \"flag: NAME:2\""));
                d.flags.emplace_back(name, width);
            } else if (key == QLatin1String("mem")) {
                // Only the first "=" splits, so the variable's value may contain more of them.
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                const QString name = value.left(eq).trimmed();
                if (eq < 0 || name.isEmpty() || name.size() > 10)
                    fail(lineNo, QStringLiteral(
                                     "expected \"mem: NAME = value\" with a name of at most 10 characters"));
                d.memValues.emplace_back(name, value.mid(eq + 1).trimmed());
            } else if (key == QLatin1String("install")) {
                d.install = value.toLower();
                if (d.install != QLatin1String("v7") && d.install != QLatin1String("v8"))
                    fail(lineNo, QStringLiteral("expected \"install: v7\" or \"install: v8\""));
            } else if (key == QLatin1String("languages")) {
                for (const QString& l : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    d.languages << l.trimmed().toUpper();
            } else if (key == QLatin1String("file")) {
                DescribedFile file;
                file.line = lineNo;
                QString fileEntry = value;
                // The text is cut off before the bar is looked for, so a "|" inside the text is
                // not read as the start of a size.
                const qsizetype eq = fileEntry.indexOf(QLatin1Char('='));
                if (eq >= 0) {
                    file.hasText = true;
                    // Trimming comes before the line breaks are put in, so a "\n" written at the
                    // end of the text survives.
                    file.text =
                        fileEntry.mid(eq + 1).trimmed().replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
                    fileEntry = fileEntry.left(eq);
                }
                const QStringList parts = fileEntry.split(QLatin1Char('|'));
                file.path = parts[0].trimmed();
                if (parts.size() > 1) {
                    static const QRegularExpression size(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
                    const auto m = size.match(parts[1].trimmed());
                    // The pattern admits up to four digits, including zeros, so "0x30" has to be
                    // refused here; "40x30" gives width 40 and height 30.
                    if (parts.size() > 2 || !m.hasMatch() || m.captured(1).toInt() < 1 ||
                        m.captured(2).toInt() < 1)
                        fail(lineNo, QStringLiteral("expected \"file: path | WIDTHxHEIGHT\""));
                    file.width = m.captured(1).toInt();
                    file.height = m.captured(2).toInt();
                }
                if (file.path.isEmpty())
                    fail(lineNo, QStringLiteral("expected \"file: path\""));
                d.files.push_back(file);
            } else if (key == QLatin1String("omit")) {
                for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QString text = item.trimmed();
                    const qsizetype dot = text.indexOf(QLatin1Char('.'));
                    // Both sides of the first dot must be present: "$.Ref_ID" gives suffix "$" and
                    // field "REF_ID".
                    if (dot <= 0 || dot == text.size() - 1)
                        fail(lineNo, QStringLiteral("expected \"omit: suffix.Field, ...\": ") + text);
                    d.omitted.push_back(
                        {text.left(dot).trimmed().toLower(), text.mid(dot + 1).trimmed().toUpper(), lineNo});
                }
            } else if (key == QLatin1String("tagtypes")) {
                // A later "tagtypes" line replaces an earlier one, whereas "languages", "omit" and
                // "file" lines add up.
                d.tagTypeSets.clear();
                for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    const int id = item.trimmed().toInt(&ok);
                    if (!ok || id < 0)
                        fail(lineNo, QStringLiteral("expected \"tagtypes: N, N, ...\""));
                    d.tagTypeSets << id;
                }
            } else if (key == QLatin1String("current")) {
                bool ok = false;
                d.current = value.toInt(&ok);
                if (!ok || d.current < 1)
                    fail(lineNo, QStringLiteral("expected \"current: N\" with N of 1 or more"));
            } else {
                fail(lineNo, QStringLiteral("unknown header key: ") + key);
            }
            continue;
        }
        DescribedRecord record;
        record.line = lineNo;
        // Escapes are resolved before the parts are trimmed, so a "\n" at either end of a value is
        // lost, while one in the middle stays.
        for (const QString& part : splitRecord(line)) {
            const QString item = part.trimmed();
            if (item.isEmpty())
                continue;
            // Only the bare word sets the mark; "Deleted=1" is stored as a field.
            if (item.compare(QLatin1String("deleted"), Qt::CaseInsensitive) == 0) {
                record.deleted = true;
                continue;
            }
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            if (eq <= 0)
                fail(lineNo, QStringLiteral("expected \"Field=Value\": ") + item);
            // Upper-casing makes names match regardless of case, and a field named twice keeps its
            // last value. "Name=" is stored with an empty value.
            record.values.insert(item.left(eq).trimmed().toUpper(), item.mid(eq + 1).trimmed());
        }
        d.records[table].push_back(record);
    }
    return d;
}

ProjectDescription ProjectDescription::parseFile(const QString& path)
{
    // Opened without text mode, so carriage returns reach parse, which strips them from the line
    // ends.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArbouError(53, QStringLiteral("[ProjectDescription.parseFile]"),
                         QStringLiteral("File not found: ") + path);
    return parse(QString::fromUtf8(file.readAll()));
}
