#pragma once

#include <QString>

// The system's reason ("No space left on device") and the file of the
// latest failed write, truncate or flush of any XbFile on this thread. The
// engine adds it to the text of the error that the failure causes
// (XbContext::setError), so that a write error says what the system said,
// not only that a write failed.
namespace XbFailure
{

struct Failure {
    QString path;
    QString reason;
};

// Records a failure, replacing the one before.
void record(const QString& path, const QString& reason);
// The failure recorded last; empty once taken.
Failure take();

} // namespace XbFailure
