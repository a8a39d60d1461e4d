/*
 * Measures elapsed time with Qt's elapsed timer and can wait in a busy loop until a given time has
 * passed.
 */
#include "checker/CTimingPC.h"

#include "core/VbFormat.h"

#include <QApplication>
#include <QMessageBox>

CTimingPC::CTimingPC() : m_available(QElapsedTimer::isMonotonic())
{
    // A message box needs a QApplication, so console programs and early construction go without
    // the warning.
    if (!m_available && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::warning(nullptr, QCoreApplication::applicationName(),
                             QStringLiteral("PerfCounter not available"));
    m_timer.start();
}

void CTimingPC::StartTiming()
{
    m_timer.restart();
}

double CTimingPC::ElapsedMilliseconds() const
{
    if (!m_available)
        return 0;
    return double(m_timer.nsecsElapsed()) / 1e6;
}

QString CTimingPC::ElapsedText() const
{
    return VbFormat::Format(ElapsedMilliseconds(), QStringLiteral("#,0.000")) + QStringLiteral(" msec");
}

void CTimingPC::WaitMilliseconds(double milliseconds)
{
    StartTiming();
    // Without a monotonic clock the elapsed time stays 0, and the loop below would not end.
    if (!m_available)
        return;
    while (ElapsedMilliseconds() < milliseconds) {
    }
}
