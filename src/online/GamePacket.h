#pragma once

#include <rapidjson/document.h>
#include <string>
#include <string_view>

// Builds the table requests and parses inbound table messages. Stateless.
class GamePacket {
public:
    // The level the change-opponent request always carries.
    static constexpr int CHANGE_OPPONENT_LEVEL = 1;

    static std::string createPlayPacket(int level, int buyIn);
    static std::string createFetchCardPacket(int roomId, int deckType);
    static std::string createDiscardCardPacket(int roomId, int cardNumber);
    static std::string createLeaveRoomPacket(int roomId);
    // The result objects are sent only when both are JSON objects.
    static std::string createKnockRequestPacket(int roomId, const rapidjson::Value& winner,
                                                const rapidjson::Value& loser, bool drawn);
    // The knock request as the client sends it: the server decides the result, so both result
    // objects are placeholders, the winner on the player's own seat and the loser on seat 2.
    static std::string createPlaceholderKnockPacket(int roomId, int ownSeat, bool drawn);
    static std::string createSpreadPacket(int roomId, std::string_view cards, int box);
    static std::string createHitPacket(int roomId, std::string_view cards, int box);
    static std::string createChangeOppPlayPacket(int level, int roomId, int buyIn);
    static std::string createChatMessagePacket(std::string_view text, int roomId, int seat);

    // A result object ("WINNER", "LOSER") of the knock request; meld and deadwood are grouped
    // card-list texts.
    static rapidjson::Document createMeldPacket(std::string_view meld, std::string_view deadwood, int points,
                                                int seat);

    // A text that is not JSON yields a document that is not an object; readers check first.
    static rapidjson::Document parsePacket(std::string_view text);

    // The key of box number 1 to 9 inside "SPREADBOXES": "BOX" and the number.
    static std::string spreadBoxKey(int box);
};
