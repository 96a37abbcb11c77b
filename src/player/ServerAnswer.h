#pragma once

#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <string_view>

// A read-only view of one game-server answer, or of an object inside one. Each read says whether
// the member is there with the expected type, so a mistyped member changes nothing.
class ServerAnswer {
public:
    explicit ServerAnswer(const rapidjson::Value& value) : value(value.IsObject() ? &value : nullptr) {}

    bool isObject() const { return value != nullptr; }
    // The result code "r"; nullopt when the answer is not an object or has no text "r", which
    // every handler ignores.
    std::optional<std::string_view> result() const { return text("r"); }

    std::optional<std::string_view> text(std::string_view key) const;
    // A JSON integer, or a text holding only one (the server writes some numbers as texts).
    std::optional<int> integer(std::string_view key) const;
    std::optional<float> number(std::string_view key) const;
    // A member of any type that is not null.
    const rapidjson::Value* member(std::string_view key) const;
    const rapidjson::Value* array(std::string_view key) const;
    std::optional<ServerAnswer> object(std::string_view key) const;

private:
    const rapidjson::Value* value;
};

// The integer a text holds, when it holds nothing else.
std::optional<int> parseInteger(std::string_view text);
// At most `count` characters of UTF-8 text, never cutting one in two.
std::string firstCharacters(std::string_view text, size_t count);
