#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The requests by name, for tools: "play" with the words "7" and "500" gives the play request
// text. None when the name is unknown or the words do not fit its arguments (count, integers,
// "true"/"false").
std::optional<std::string> buildPacketByName(std::string_view name, std::span<const std::string_view> words);

// Every name with its arguments, "auth KEY | sync IN_GAME(true|false) | ...".
std::string packetNamesUsage();
