#include "bench/support/BenchOptions.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

BenchOptions::Values& BenchOptions::values()
{
    static Values v = [] {
        Values made;
        made.people = qEnvironmentVariableIntValue("ARBOU_BENCH_PERSONS");
        made.project = qEnvironmentVariable("ARBOU_BENCH_PROJECT");
        if (made.project.isEmpty())
            made.project = qEnvironmentVariable("ARBOU_BENCH_MASTER");
        made.rounds = qEnvironmentVariableIntValue("ARBOU_BENCH_ROUNDS");
        if (made.rounds <= 0)
            made.rounds = qEnvironmentVariableIntValue("ARBOU_BENCH_REPEATS");
        made.only = qEnvironmentVariable("ARBOU_BENCH_ONLY");
        return made;
    }();
    return v;
}

void BenchOptions::read(int& argc, char** argv, int accepted)
{
    Values& v = values();
    const auto takes = [accepted](Option o, const QByteArray& arg, const char* prefix) {
        return (accepted & o) && arg.startsWith(prefix);
    };
    int kept = argc > 0 ? 1 : 0;
    for (int i = kept; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        bool number = false;
        const long bare = arg.toLong(&number);
        if (takes(People, arg, "--people="))
            v.people = arg.mid(9).toLong();
        else if ((accepted & People) && number && bare > 0)
            v.people = bare;
        else if (takes(Project, arg, "--project="))
            v.project = QString::fromLocal8Bit(arg.mid(10));
        else if (takes(Rounds, arg, "--rounds="))
            v.rounds = arg.mid(9).toInt();
        else if (takes(Iterations, arg, "--iterations="))
            v.iterations = arg.mid(13).toInt();
        else if (takes(Only, arg, "--only="))
            v.only = QString::fromLocal8Bit(arg.mid(7));
        else
            argv[kept++] = argv[i];
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
}

long BenchOptions::people(long fallback)
{
    return values().people > 0 ? values().people : fallback;
}

bool BenchOptions::peopleGiven()
{
    return values().people > 0;
}

QString BenchOptions::project()
{
    return values().project;
}

int BenchOptions::rounds(int fallback)
{
    return values().rounds > 0 ? values().rounds : fallback;
}

int BenchOptions::iterations(int fallback)
{
    return values().iterations > 0 ? values().iterations : fallback;
}

bool BenchOptions::selected(const QString& name)
{
    if (values().only.isEmpty())
        return true;
    const QStringList texts = values().only.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return std::any_of(texts.begin(), texts.end(),
                       [&name](const QString& text) { return name.contains(text, Qt::CaseInsensitive); });
}
