#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace engine {

// The number a whole text spells: "12abc", " 12" and "" are none.
template <class Number> std::optional<Number> parseNumber(std::string_view text) {
    Number number{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace engine
