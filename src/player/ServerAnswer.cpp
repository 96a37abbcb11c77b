/*
 * Reads typed members out of parsed JSON without failing on bad input. The typed reads go through
 * member(), which turns a non-object, an absent key and a JSON null into the same nullptr. Nothing
 * is copied: views, texts and arrays point into the rapidjson document, which must outlive them.
 */
#include "player/ServerAnswer.h"

#include <charconv>
#include <cmath>
#include <limits>

std::optional<int> parseInteger(std::string_view text) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // "12a" stops before the end and a number too large for int sets the error, so both give
    // nullopt; so do a leading space or plus sign, which from_chars does not accept.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::string firstCharacters(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        // UTF-8 continuation bytes have the form 10xxxxxx, so they are taken along with their lead
        // byte: a two-byte letter counts as one character.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

const rapidjson::Value* ServerAnswer::member(std::string_view key) const {
    if (!value)
        return nullptr;
    // The key is passed with its length because a string_view need not end in NUL.
    auto found = value->FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (found == value->MemberEnd() || found->value.IsNull())
        return nullptr;
    return &found->value;
}

std::optional<std::string_view> ServerAnswer::text(std::string_view key) const {
    auto* found = member(key);
    if (!found || !found->IsString())
        return std::nullopt;
    return std::string_view(found->GetString(), found->GetStringLength());
}

std::optional<int> ServerAnswer::integer(std::string_view key) const {
    auto* found = member(key);
    if (!found)
        return std::nullopt;
    if (found->IsInt())
        return found->GetInt();
    if (found->IsString())
        return parseInteger(std::string_view(found->GetString(), found->GetStringLength()));
    return std::nullopt;
}

std::optional<float> ServerAnswer::number(std::string_view key) const {
    auto* found = member(key);
    if (!found || !found->IsNumber())
        return std::nullopt;
    // A value beyond float's range has no float to become, and infinity no request can carry.
    double value = found->GetDouble();
    // Written as a negated <= so that NaN, for which each comparison is false, is refused as well.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

const rapidjson::Value* ServerAnswer::array(std::string_view key) const {
    auto* found = member(key);
    return found && found->IsArray() ? found : nullptr;
}

std::optional<ServerAnswer> ServerAnswer::object(std::string_view key) const {
    auto* found = member(key);
    if (!found || !found->IsObject())
        return std::nullopt;
    return ServerAnswer(*found);
}
