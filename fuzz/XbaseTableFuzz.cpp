// Feeds arbitrary bytes to the table and memo readers: the first input byte
// splits the rest into a .dbf and an .fpt. Every open either fails with an
// engine error or gives a table whose records, fields and memos read within
// bounds.
#include "platform/xbase/XbApi.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static QTemporaryDir dir;
    const size_t split = std::min<size_t>(size - 1, size_t(data[0]) * 64);
    const QString dbf = dir.filePath(QStringLiteral("fuzz.dbf"));
    const QString fpt = dir.filePath(QStringLiteral("fuzz.fpt"));
    {
        QFile f(dbf);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(data + 1), qint64(split));
        QFile m(fpt);
        m.open(QIODevice::WriteOnly | QIODevice::Truncate);
        m.write(reinterpret_cast<const char*>(data + 1 + split), qint64(size - 1 - split));
    }
    CODE4* code = code4initVB();
    if (DATA4* d = d4open(code, dbf.toLocal8Bit().constData())) {
        int records = 0;
        for (int rc = d4top(d); rc == 0 && records < 1000; rc = d4skip(d, 1), ++records) {
            for (int j = 1; j <= d4numFields(d); ++j) {
                FIELD4* field = d4fieldJ(d, j);
                // Unsigned sums: a field may read as the largest long.
                unsigned long sum = static_cast<unsigned long>(f4long(field)) + unsigned(f4true(field));
                const char* p = f4ptr(field);
                for (unsigned long i = 0; i < f4len_v(field); ++i)
                    sum += static_cast<unsigned char>(p[i]);
                const char* memo = f4memoPtr(field);
                for (unsigned long i = 0; i < f4memoLen(field); ++i)
                    sum += static_cast<unsigned char>(memo[i]);
                volatile unsigned long sink = sum;
                (void)sink;
            }
            d4deleted(d);
        }
        d4bottom(d);
        d4skip(d, -1);
    }
    code4initUndo(code);
    return 0;
}
