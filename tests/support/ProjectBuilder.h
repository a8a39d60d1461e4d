#pragma once

#include "tests/support/ProjectDescription.h"

#include <QString>

// Turns a project description into a complete Arbo project on disk, written
// through the program's own xBase engine: the project file, every table with
// its memo file and production index, the version and memory-variable files
// of older projects, and the optional parts (DNA table, a fake installation
// of Arbo, exhibit files).
//
// What a real project always has is added unless the description says
// "standard: no": data set 1 and the described data sets in table "d", the
// standard tag types with their sentences and roles in "t" for each data
// set, and (from
// structure 5 on) the built-in name and place styles in "st" with their part
// types in "npt" and "ppt".
//
// Records are written in description order after the standard ones; see
// tests/support/README.md for the conveniences (numbering, tag type names,
// name and place parts, ISO dates).
namespace ProjectBuilder
{

// The standard tag types' numbers in the first data set that has them (data
// set 1 unless "tagtypes:" says otherwise), for tests that refer to them;
// each further data set's standard tag types are numbered 17 higher.
enum StandardTagType : int {
    NameStd = 1,
    NameVar = 2,
    NameMarr = 3,
    FatherBiological = 4,
    MotherBiological = 5,
    ParentBiological = 6,
    Birth = 7,
    Baptism = 8,
    Death = 9,
    Burial = 10,
    Marriage = 11,
    Divorce = 12,
    Census = 13,
    Residence = 14,
    Occupation = 15,
    Note = 16,
    Address = 17,
};

// The built-in styles' IDs (structure 5 and later).
constexpr int kPlaceStyle = 1;
constexpr int kNameStyle = 2;

// Writes the project into `folder` (created when missing); files of the
// same names are replaced. Throws ArbouError (number -1, source
// "[ProjectBuilder.build]") naming the description line or the file that
// failed. A fake installation ("install:") is refused unless
// ARBOU_REGISTRY_DIR points the registry at a folder of its own.
void build(const ProjectDescription& description, const QString& folder);

// The folder of the fake installation of Arbo that "install:" makes.
QString installFolder(const QString& folder);

// The project file's path: folder, prefix and "_.pjc".
QString projectFile(const ProjectDescription& description, const QString& folder);

} // namespace ProjectBuilder
