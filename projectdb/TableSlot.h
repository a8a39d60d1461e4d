#pragma once

#include "platform/xbase/CdxApi.h"

#include <QString>

// One open table of CArboDB. A slot in use always has a data handle.
struct TableSlot {
    DATA4* dataHandle = nullptr;
    // Built by CArboDB::MakeRelations; null until then.
    RELATE4* relationHandle = nullptr;
    // The table's order comes from the program's own index file (OwnIndexFiles).
    bool ownIndex = false;
    qint32 errorAction = 0;
    // "" for a table without a master; else "slave tag=master alias.expression".
    QString relationText;
    qint32 relationType = 0;
    // Upper case, blank-padded to exactly three characters.
    QString suffix;
    // Without any ".".
    QString alias;
};
