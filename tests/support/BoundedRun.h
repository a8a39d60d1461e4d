#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

// Runs work on a thread of its own and waits for it at most the bound: a
// test of something that must not block fails in time instead of hanging.
// The work must own everything it touches (capture by value): when it does
// not end in time it is left running on its own. Its result, or the text of
// what it raised, is in result; exceptions other than std::exception are
// reported as "exception".
inline bool endsWithin(std::chrono::milliseconds bound, std::function<QString()> work, QString& result)
{
    auto promise = std::make_shared<std::promise<QString>>();
    std::future<QString> future = promise->get_future();
    std::thread([work = std::move(work), promise] {
        try {
            promise->set_value(work());
        } catch (const std::exception& error) {
            promise->set_value(QStringLiteral("exception: ") + QString::fromUtf8(error.what()));
        } catch (...) {
            promise->set_value(QStringLiteral("exception"));
        }
    }).detach();
    if (future.wait_for(bound) != std::future_status::ready)
        return false;
    result = future.get();
    return true;
}
