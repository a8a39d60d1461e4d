/*
 * Turns the exception being handled into an ArbouError by throwing it again and sorting it by
 * type.
 */
#include "tools/common/CaughtError.h"

#include <exception>
#include <new>

namespace CaughtError
{

namespace
{

constexpr int kInternalError = 51;

} // namespace

ArbouError Current(const QString& source)
{
    try {
        // With no exception in flight, this bare throw would end the program.
        throw;
    } catch (const ArbouError& error) {
        // bad_alloc derives from std::exception, so its handler must come before the general one.
        return error;
    } catch (const std::bad_alloc&) {
        return ArbouError(RunTimeError::OutOfMemory, source, RunTimeError::description(RunTimeError::OutOfMemory));
    } catch (const std::exception& error) {
        return ArbouError(kInternalError, source,
                          QStringLiteral("Internal error: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return ArbouError(kInternalError, source, QStringLiteral("Internal error"));
    }
}

} // namespace CaughtError
