#pragma once

#include <string_view>

namespace engine {

// The shell's helper class for what the engine itself asks of the platform.
inline constexpr std::string_view engineHelperClassPath = "com/kestrel/engine/EngineHelper";

// Opens a link ("mailto:", "sms:", a web page) with the platform; false when the shell cannot.
bool openURL(std::string_view url);

} // namespace engine
