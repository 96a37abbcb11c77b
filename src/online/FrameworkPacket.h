#pragma once

#include <rapidjson/document.h>
#include <string>
#include <string_view>

// Builds the session requests (authentication, game sync, pause) and parses inbound messages.
class FrameworkPacket {
public:
    // The auth key is the player's identifier text.
    static std::string createAuthPacket(std::string_view authKey);
    static std::string createGameSyncRequest(bool inGame);
    static std::string createPauseGamePacket();

    // A text that is not JSON yields a document that is not an object; readers check first.
    static rapidjson::Document parsePacket(std::string_view text);
};
