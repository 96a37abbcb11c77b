/*
 * Writes lines to one shared sink, or to standard error.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex sinkMutex;
LogSink sink;

} // namespace

void log(std::string_view line) {
    // The sink runs with this lock held, so it must not call log() itself.
    std::lock_guard lock(sinkMutex);
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogSink(LogSink newSink) {
    std::lock_guard lock(sinkMutex);
    sink = std::move(newSink);
}

} // namespace engine
