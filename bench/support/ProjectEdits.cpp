#include "bench/support/ProjectEdits.h"

#include "platform/xbase/CdxApi.h"
#include "projectdb/CArboDB.h"

long ProjectEdits::swapSomePrincipals(CArboDB& db)
{
    db.OpenTable(QStringLiteral("G"), QStringLiteral("swapg"));
    DATA4* g = db.GetTable(QStringLiteral("swapg"));
    FIELD4* per1 = db.GetField(QStringLiteral("swapg.Per1"));
    FIELD4* per2 = db.GetField(QStringLiteral("swapg.Per2"));
    d4tagSelect(g, nullptr);
    long couples = 0, swapped = 0;
    for (int rc = d4top(g); rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
        const long p1 = f4long(per1), p2 = f4long(per2);
        if (d4deleted(g) || p1 <= 0 || p2 <= 0 || couples++ % 5 != 0)
            continue;
        f4assignLong(per1, p2);
        f4assignLong(per2, p1);
        ++swapped;
    }
    db.CloseAllTables();
    return swapped;
}
