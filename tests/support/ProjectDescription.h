#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// A project described in plain text, as tests and the sample project write
// it. The format, line by line (blank lines and lines starting with "#" are
// ignored):
//
//   prefix: Sample            the project's file-name prefix (files "Sample_.pjc", "Sample$.dbf" ...)
//   version: 5.0              the structure version ("4.0d" makes an older project)
//   dataset: 2 = Second tree  a data set besides data set 1 (repeatable)
//   pjc: Advanced.SourceRule = 1
//                             a value of the project file (section.key = value)
//   dna: yes                  the optional DNA table
//   flag: Proved              a custom flag field of the person table (width 1;
//                             "flag: Proved:2" for width 2; repeatable)
//   standard: no              leave out the standard tag types, styles and
//                             part types the builder adds otherwise
//   mem: M_FVALSPLA = <[CITY]>
//                             a variable of the "_.mem" file (structure 4 only)
//   install: v8               a fake installation of Arbo (its "strings.dbf" and registry values)
//   languages: FRENCH, GERMAN the installation's sentence languages
//   file: images/a.jpg        an exhibit file beside the project (created empty)
//   [g]                       the records that follow go to the table of suffix "g"
//   RecNo=1 | EType=300 | Per1=1 | EDate=...
//                             one record: fields separated by "|", each "Name=Value";
//                             "\|" is a literal bar, "\n" a line break (for memos);
//                             the word "deleted" alone marks the record deleted.
//
// Fields a record does not name are blank (numbers 0, logicals "F"). The
// builder numbers records, resolves tag type names, expands name and place
// parts and converts ISO dates: see tests/support/README.md.
struct DescribedRecord {
    QMap<QString, QString> values; // field name upper-cased -> value
    bool deleted = false;
    int line = 0;
};

struct ProjectDescription {
    QString prefix = QStringLiteral("Test");
    QString version = QStringLiteral("5.0");
    QMap<int, QString> dataSets;                        // besides data set 1
    std::vector<std::pair<QString, QString>> pjcValues; // "Section.Key" -> value, in order
    bool dna = false;
    bool standard = true;
    std::vector<std::pair<QString, int>> flags;         // custom flag fields and widths, in order
    std::vector<std::pair<QString, QString>> memValues; // "_.mem" variables, in order
    QString install;                                    // "", "v7" or "v8"
    QStringList languages;
    QStringList files;
    QMap<QString, std::vector<DescribedRecord>> records; // suffix lower-cased -> records

    int versionMajor() const;
    // True when the version reads above 4.0.0 ("4.0d" is 4.0.4): from there
    // on the tag-type table has TSentence, WitRole and PrinRole.
    bool laterTagTypeFields() const;

    // Throws ArbouError (number -1) naming the line of a malformed entry.
    static ProjectDescription parse(const QString& text);
    static ProjectDescription parseFile(const QString& path);
};
