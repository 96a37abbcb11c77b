/*
 * Turns one line of JSON text into a Request. parseRequest() parses the line, then fetches each
 * known member through a typed reader that yields nothing when the member is absent or has another
 * type. Strings are copied out, so the result does not depend on the parsed document.
 */
#include "refserver/Request.h"

#include <charconv>
#include <rapidjson/document.h>
#include <utility>

namespace refserver {
namespace {

using Object = rapidjson::Document::ConstObject;

const rapidjson::Value* member(const Object& object, std::string_view name) {
    auto found = object.FindMember(rapidjson::StringRef(name.data(), name.size()));
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// IsInt holds only for whole numbers that fit an int, so 3.0, 3000000000 and "3" all count as
// absent.
std::optional<int> intMember(const Object& object, std::string_view name) {
    const auto* value = member(object, name);
    if (value == nullptr || !value->IsInt())
        return std::nullopt;
    return value->GetInt();
}

std::optional<std::string> textMember(const Object& object, std::string_view name) {
    const auto* value = member(object, name);
    if (value == nullptr || !value->IsString())
        return std::nullopt;
    // The explicit length keeps a text whole even when it contains an escaped zero character.
    return std::string(value->GetString(), value->GetStringLength());
}

std::optional<bool> boolMember(const Object& object, std::string_view name) {
    const auto* value = member(object, name);
    if (value == nullptr || !value->IsBool())
        return std::nullopt;
    return value->GetBool();
}

// Accepts the code as a number or as text made up entirely of a number, and records which it was,
// since the two forms can mean different requests. 7 gives code 7; "7" gives code 7 with
// codeIsText set; "7x" and "" leave the code absent.
void readCode(const Object& object, Request& request) {
    const auto* value = member(object, key::REQCODE);
    if (value == nullptr)
        return;
    if (value->IsInt()) {
        request.code = value->GetInt();
        return;
    }
    if (!value->IsString())
        return;
    std::string_view text(value->GetString(), value->GetStringLength());
    int code = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return;
    request.code = code;
    request.codeIsText = true;
}

} // namespace

std::optional<Request> parseRequest(std::string_view line) {
    rapidjson::Document document;
    // Iterative parsing: deeply nested input must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(line.data(), line.size());
    // Text after the closing brace is a parse error too, so a line holding two objects gives no
    // request at all.
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    const auto object = std::as_const(document).GetObject();
    Request request;
    readCode(object, request);
    request.authKey = textMember(object, key::AUTHKEY);
    request.inGame = boolMember(object, key::IN_GAME);
    request.roomId = intMember(object, key::ROOM_ID);
    request.level = intMember(object, key::LEVEL);
    request.buyIn = intMember(object, key::BUYIN);
    request.deckType = intMember(object, key::DECK_TYPE);
    request.discardedCard = intMember(object, key::DISCARDED_CARD);
    request.box = intMember(object, key::BOX);
    request.cards = textMember(object, key::CARDS);
    request.chatCode = textMember(object, key::CODE);
    return request;
}

} // namespace refserver
