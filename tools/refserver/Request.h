#pragma once

#include "refserver/Protocol.h"

#include <optional>
#include <string>
#include <string_view>

namespace refserver {

// One inbound message, read leniently: a member that is missing or of the wrong type is simply
// absent, and the handler that needs it refuses the request.
struct Request {
    std::optional<int> code;
    bool codeIsText = false; // the play code as text is a play request, as a number a change of opponent
    std::optional<std::string> authKey;
    std::optional<bool> inGame;
    std::optional<int> roomId;
    std::optional<int> level;
    std::optional<int> buyIn;
    std::optional<int> deckType;
    std::optional<int> discardedCard;
    std::optional<int> box;
    std::optional<std::string> cards;
    std::optional<std::string> chatCode;
};

// A line that is not a JSON object gives no request; the connection that sent it is closed.
std::optional<Request> parseRequest(std::string_view line);

} // namespace refserver
