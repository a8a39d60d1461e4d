#include "bench/support/BenchMemory.h"

#include <QByteArray>
#include <QFile>

namespace
{

// A "Vm...:   1234 kB" line of /proc/self/status, in megabytes.
double statusMB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QByteArray value = line.mid(prefix.size()).trimmed();
        const qsizetype space = value.indexOf(' ');
        return (space < 0 ? value : value.left(space)).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

double BenchMemory::residentMB()
{
    return statusMB("VmRSS");
}

double BenchMemory::peakMB()
{
    return statusMB("VmHWM");
}

bool BenchMemory::resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void BenchMemory::report(benchmark::State& state)
{
    state.counters["rssMB"] = residentMB();
    state.counters["peakMB"] = peakMB();
}
