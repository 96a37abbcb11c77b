#pragma once

#include <functional>
#include <string_view>

namespace engine {

// One diagnostic line. Goes to standard error unless a sink is installed (tests capture lines).
void log(std::string_view line);

using LogSink = std::function<void(std::string_view)>;
// Installs a sink for every following line; an empty sink restores standard error.
void setLogSink(LogSink sink);

} // namespace engine
