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
//   file: images/a.jpg        an exhibit file beside the project: a small real
//                             image for .png .jpg .jpeg .gif .bmp .tif .tiff
//                             ("file: a.png | 40x30" for its size), else empty;
//                             "file: images/a.map = <map ...>" writes that text
//   omit: $.Ref_ID, s.CitMemo fields left out of their tables
//   tagtypes: 0, 1            the data sets that get the standard tag types
//                             (default: every data set of the project)
//   current: 2                the data set of records that name none (default 1)
//   {project}                 in any value: the project folder's absolute path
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

// A file beside the project ("file:"): a small real image for an image
// extension, the given text (side texts, image maps), or an empty file.
struct DescribedFile {
    QString path; // relative to the project folder
    QString text; // "file: path = text"; "\n" in the description is a line break
    bool hasText = false;
    int width = 16; // images: "file: path | 40x30"
    int height = 12;
    int line = 0;
};

// A field left out of a table ("omit: $.Ref_ID, s.CitMemo").
struct OmittedField {
    QString suffix; // lower-cased
    QString field;  // upper-cased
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
    std::vector<DescribedFile> files;
    std::vector<OmittedField> omitted;
    // The data sets that get the standard tag types (empty: every data set of
    // the project; 0 gives rows shared by all data sets).
    QList<int> tagTypeSets;
    // The data set of described records that name none.
    int current = 1;
    QMap<QString, std::vector<DescribedRecord>> records; // suffix lower-cased -> records

    int versionMajor() const;
    // True when the version reads above 4.0.0 ("4.0d" is 4.0.4): from there
    // on the tag-type table has TSentence, WitRole and PrinRole.
    bool laterTagTypeFields() const;

    // Throws ArbouError (number -1) naming the line of a malformed entry.
    static ProjectDescription parse(const QString& text);
    static ProjectDescription parseFile(const QString& path);
};
