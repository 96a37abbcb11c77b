/*
 * Turns the player's table actions into JSON request texts and inbound text into documents.
 * Requests go through a MessageWriter chain that starts with the request code and ends in finish,
 * which yields the text. The knock request is the layered one: createPlaceholderKnockPacket builds
 * two result objects with createMeldPacket and hands them to createKnockRequestPacket. The key
 * names come from the shared constants that the dispatcher reads with as well.
 */
#include "online/GamePacket.h"

#include "core/GameConstants.h"
#include "online/MessageJson.h"
#include "online/PacketCodes.h"

namespace {

const GamePacketParamNames& keys = GameConstants::_gamePacketParamName;

// The grouped card-list text of no groups, and the loser's seat of the placeholder result.
constexpr std::string_view NO_GROUPS = "[]";
constexpr int PLACEHOLDER_LOSER_SEAT = 2;

// Refers to the key's characters without copying them, so they must outlive the document the key
// is added to. That is why only the shared constants are passed here.
rapidjson::GenericStringRef<char> keyRef(std::string_view key) {
    return rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

} // namespace

std::string GamePacket::createPlayPacket(int level, int buyIn) {
    // The request code is a text here; the other requests send theirs as a number.
    return MessageWriter()
        .text(keys.REQCODE, RequestCode::PLAY_TEXT)
        .number(keys.LEVEL, level)
        .number(keys.BUYIN, buyIn)
        .finish();
}

std::string GamePacket::createFetchCardPacket(int roomId, int deckType) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::FETCH_CARD)
        .number(keys.ROOM_ID, roomId)
        .number(keys.DECK_TYPE, deckType)
        .finish();
}

std::string GamePacket::createDiscardCardPacket(int roomId, int cardNumber) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::DISCARD_CARD)
        .number(keys.ROOM_ID, roomId)
        .number(keys.DISCARDED_CARD, cardNumber)
        .finish();
}

std::string GamePacket::createLeaveRoomPacket(int roomId) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::LEAVE_ROOM)
        .number(keys.ROOM_ID, roomId)
        .finish();
}

// Code, room and drawn flag are written in any case. A null winner beside a valid loser leaves out
// both results, not just the one.
std::string GamePacket::createKnockRequestPacket(int roomId, const rapidjson::Value& winner,
                                                 const rapidjson::Value& loser, bool drawn) {
    MessageWriter writer;
    writer.number(keys.REQCODE, RequestCode::KNOCK).number(keys.ROOM_ID, roomId);
    if (winner.IsObject() && loser.IsObject())
        writer.value(keys.WINNER, winner).value(keys.LOSER, loser);
    return writer.flag(keys.DRAWN, drawn).finish();
}

// For own seat 3 the winner gets seat 3 and the loser seat 2, both with 0 points and no groups.
// The two temporary documents live until the inner call has returned, which is as long as its
// references are used.
std::string GamePacket::createPlaceholderKnockPacket(int roomId, int ownSeat, bool drawn) {
    return createKnockRequestPacket(roomId, createMeldPacket(NO_GROUPS, NO_GROUPS, 0, ownSeat),
                                    createMeldPacket(NO_GROUPS, NO_GROUPS, 0, PLACEHOLDER_LOSER_SEAT), drawn);
}

std::string GamePacket::createSpreadPacket(int roomId, std::string_view cards, int box) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::SPREAD)
        .text(keys.CARDS, cards)
        .number(keys.ROOM_ID, roomId)
        .number(keys.BOX, box)
        .finish();
}

// Cards and box go under the hit's own keys, not those of createSpreadPacket; the dispatcher reads
// the hit answers with the same two.
std::string GamePacket::createHitPacket(int roomId, std::string_view cards, int box) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::HIT)
        .text(keys.HIT_CARDS, cards)
        .number(keys.ROOM_ID, roomId)
        .number(keys.HIT_BOX, box)
        .finish();
}

std::string GamePacket::createChangeOppPlayPacket(int level, int roomId, int buyIn) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::CHANGE_OPPONENT_PLAY)
        .number(keys.LEVEL, level)
        .number(keys.ROOM_ID, roomId)
        .number(keys.BUYIN, buyIn)
        .finish();
}

std::string GamePacket::createChatMessagePacket(std::string_view text, int roomId, int seat) {
    return MessageWriter()
        .number(keys.REQCODE, RequestCode::CHAT_MESSAGE)
        .number(keys.ROOM_ID, roomId)
        .text(keys.CODE, text)
        .number(keys.CHAT_POSITION_IDX, seat)
        .finish();
}

rapidjson::Document GamePacket::createMeldPacket(std::string_view meld, std::string_view deadwood, int points,
                                                 int seat) {
    rapidjson::Document object(rapidjson::kObjectType);
    auto& allocator = object.GetAllocator();
    // Copies the characters into the document's allocator, so the returned document does not
    // depend on the caller's views.
    auto text = [&](std::string_view value) {
        return rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    };
    object.AddMember(keyRef(keys.MELD), text(meld), allocator);
    object.AddMember(keyRef(keys.DEADWOOD), text(deadwood), allocator);
    object.AddMember(keyRef(keys.POINTS), points, allocator);
    object.AddMember(keyRef(keys.MELD_POSITION_IDX), seat, allocator);
    return object;
}

rapidjson::Document GamePacket::parsePacket(std::string_view text) {
    return parseMessage(text);
}

// Box 3 gives "BOX3". The number is not checked against the range.
std::string GamePacket::spreadBoxKey(int box) {
    std::string key(keys.BOX);
    key += std::to_string(box);
    return key;
}
