#pragma once

#include <QString>

class CArboDB;

// The project's exhibit folder, [Advanced] ImageDirectory of the project
// file, relative to the project, ending in a separator; "" when the project
// sets none (not the root folder an empty setting would make).
QString ProjectExhibitFolder(CArboDB& db);
