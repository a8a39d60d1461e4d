#pragma once

#include <QElapsedTimer>
#include <QString>

// A stopwatch on the system's monotonic high-resolution clock.
class CTimingPC
{
  public:
    // Shows "PerfCounter not available" when the system has no monotonic
    // clock; every elapsed time is then 0.
    CTimingPC();

    void StartTiming();
    // Milliseconds since StartTiming, at the clock's resolution.
    double ElapsedMilliseconds() const;
    // ElapsedMilliseconds formatted "#,0.000" and " msec".
    QString ElapsedText() const;
    // Busy-waits until the given number of milliseconds has passed.
    void WaitMilliseconds(double milliseconds);

    bool Available() const { return m_available; }

  private:
    QElapsedTimer m_timer;
    bool m_available = false;
};
