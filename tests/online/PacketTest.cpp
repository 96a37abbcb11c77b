/*
 * Pins the exact JSON text of outgoing messages and the forgiving way incoming ones are read.
 * Outgoing text comes from the builders in FrameworkPacket and GamePacket and is compared as one
 * whole string. Incoming text goes through parsePacket, and PacketReader wraps the result. An
 * absent or mistyped member then reads as 0, false, an empty text, an empty list or a reader that
 * is not an object, so reads can be chained without a check at each step. The last test pins the
 * name tables in UtilConstants and GameConstants.
 */
#include "core/GameConstants.h"
#include "core/UtilConstants.h"
#include "online/FrameworkPacket.h"
#include "online/GamePacket.h"
#include "online/PacketReader.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

struct BuiltMessage {
    const char* label;
    std::string built;
    std::string expected;
};

TEST(PacketTest, BuildersWriteMembersInOrderWithTheirTypes) {
    // Whole messages are compared, so member order, quoting and the lack of spaces all count.
    // REQCODE is text for auth, sync, pause and play and a number in the other requests here. Code
    // 4 occurs in both forms: "4" for play, 4 for change opponent.
    const BuiltMessage cases[] = {
        {"auth key first, request code a text", FrameworkPacket::createAuthPacket("6f1c2d3e-aaaa"),
         R"({"AUTHKEY":"6f1c2d3e-aaaa","REQCODE":"1","V":"1.0.0","OS_PLATFORM":"Android"})"},
        {"game sync of the resume case", FrameworkPacket::createGameSyncRequest(true),
         R"({"REQCODE":"18","IN_GAME":true})"},
        {"game sync from the lobby", FrameworkPacket::createGameSyncRequest(false),
         R"({"REQCODE":"18","IN_GAME":false})"},
        {"pause", FrameworkPacket::createPauseGamePacket(), R"({"REQCODE":"19"})"},
        {"play: request code a text", GamePacket::createPlayPacket(7, 500),
         R"({"REQCODE":"4","LEVEL":7,"BUYIN":500})"},
        {"change opponent: request code a number",
         GamePacket::createChangeOppPlayPacket(GamePacket::CHANGE_OPPONENT_LEVEL, 12, 500),
         R"({"REQCODE":4,"LEVEL":1,"ROOM_ID":12,"BUYIN":500})"},
        {"fetch", GamePacket::createFetchCardPacket(12, 1), R"({"REQCODE":5,"ROOM_ID":12,"DECK_TYPE":1})"},
        {"discard", GamePacket::createDiscardCardPacket(12, 52),
         R"({"REQCODE":6,"ROOM_ID":12,"DISCARDED_CARD":52})"},
        {"leave", GamePacket::createLeaveRoomPacket(12), R"({"REQCODE":11,"ROOM_ID":12})"},
        {"spread: cards before the room", GamePacket::createSpreadPacket(12, "1,2,3", 4),
         R"({"REQCODE":20,"CARDS":"1,2,3","ROOM_ID":12,"BOX":4})"},
        {"hit", GamePacket::createHitPacket(12, "4", 9),
         R"({"REQCODE":21,"CARDS":"4","ROOM_ID":12,"BOX":9})"},
        {"chat", GamePacket::createChatMessagePacket("M3", 12, 2),
         R"({"REQCODE":111,"ROOM_ID":12,"CODE":"M3","POSITION_IDX":2})"},
        {"chat text is escaped", GamePacket::createChatMessagePacket("say \"hi\"\n", 12, 2),
         R"({"REQCODE":111,"ROOM_ID":12,"CODE":"say \"hi\"\n","POSITION_IDX":2})"},
        {"placeholder knock", GamePacket::createPlaceholderKnockPacket(12, 3, false),
         R"({"REQCODE":16,"ROOM_ID":12,)"
         R"("WINNER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":3},)"
         R"("LOSER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":2},"DRAWN":false})"},
    };
    // The expected texts are raw strings: in the escaped chat case they hold a backslash followed
    // by n, while the text given to the builder holds a real line break.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(PacketTest, KnockRequestCarriesResultObjectsOnlyWhenBothAreObjects) {
    // The same value serves as winner and loser in the first call, and both must print in full.
    // The builder therefore may not move the contents out of its arguments, which is what
    // RapidJSON's AddMember does with a value handed to it.
    const auto winner = GamePacket::createMeldPacket("[1,2,3],[14,27,40]", "[5]", 5, 1);
    // This is a JSON string whose two characters look like an empty array. Its type decides, not
    // its content.
    const rapidjson::Value notAnObject("[]");
    EXPECT_EQ(
        GamePacket::createKnockRequestPacket(8, winner, winner, true),
        R"({"REQCODE":16,"ROOM_ID":8,)"
        R"("WINNER":{"MELD":"[1,2,3],[14,27,40]","DEADWOOD":"[5]","POINTS":5,"POSITION_IDX":1},)"
        R"("LOSER":{"MELD":"[1,2,3],[14,27,40]","DEADWOOD":"[5]","POINTS":5,"POSITION_IDX":1},"DRAWN":true})");
    // One unusable side drops both WINNER and LOSER. The message is still built, with the room and
    // the DRAWN flag, and does not carry half a result.
    EXPECT_EQ(GamePacket::createKnockRequestPacket(8, winner, notAnObject, true),
              R"({"REQCODE":16,"ROOM_ID":8,"DRAWN":true})");
    // A default-constructed RapidJSON value is null, so this covers the winner side being
    // unusable, with the loser a proper object.
    EXPECT_EQ(GamePacket::createKnockRequestPacket(8, rapidjson::Value(), winner, false),
              R"({"REQCODE":16,"ROOM_ID":8,"DRAWN":false})");
}

TEST(PacketTest, SpreadBoxKeysJoinBoxAndNumber) {
    EXPECT_EQ(GamePacket::spreadBoxKey(1), "BOX1");
    EXPECT_EQ(GamePacket::spreadBoxKey(9), "BOX9");
}

TEST(PacketTest, InboundTextThatIsNotAMessageReadsAsNoMessage) {
    // Three kinds of input: text that is not JSON (empty, plain words, an unclosed object), valid
    // JSON whose top level is not an object (arrays, a number, a string, null), and a complete
    // object followed by more characters. In the last kind the valid front part must not be
    // accepted on its own.
    const char* texts[] = {
        "",         "not json", "{\"PACKET_ID\":213", "[1,2,3]",           "[{\"PACKET_ID\":213}]", "213",
        "\"text\"", "null",     "{\"PACKET_ID\":1}{", "{\"A\":1} trailing"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Both parsePacket functions get the same texts, since each has to turn bad input into
        // something that is not an object.
        EXPECT_FALSE(PacketReader(FrameworkPacket::parsePacket(text)).isObject());
        const auto document = GamePacket::parsePacket(text);
        EXPECT_FALSE(document.IsObject());
        // RapidJSON asserts when members are looked up on a value that is not an object. The
        // reader has to check the type first and fall back to 0.
        EXPECT_EQ(PacketReader(document).getInt("PACKET_ID"), 0);
    }
}

TEST(PacketTest, DeeplyNestedTextParsesWithoutExhaustingTheStack) {
    // The brackets open 200000 levels. A parser that calls itself for each level would need that
    // many stack frames at once, so parsing has to keep its state elsewhere. The result is an
    // array at the top, hence not an object.
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(GamePacket::parsePacket(nested).IsObject());
    // PACKET_ID stands after the deep value, so reading 5 proves that the parser went through the
    // whole nest and carried on, rather than giving up and returning an empty result.
    const std::string wrapped = "{\"A\":" + nested + ",\"PACKET_ID\":5}";
    EXPECT_EQ(PacketReader(GamePacket::parsePacket(wrapped)).getInt("PACKET_ID"), 5);
}

TEST(PacketTest, ReaderGivesDefaultsForMissingAndMistypedMembers) {
    // One message holds both well-typed members and members whose type differs from what is asked
    // for below. Keep the two in step: a changed value here changes which rule a later check
    // exercises.
    const auto document = GamePacket::parsePacket(
        R"({"PACKET_ID":213,"FETCHED_CARD":"12","TIMED_OUT":1,"DECK_TYPE":2.0,"BIG":4294967296,)"
        R"("CLOSED_DECK_CARDS":7,"PLAYER_DETAILS":[1],"POSITION_LIST":{"A":1},"NAME":"Ann\u0000B",)"
        R"("LIST":[{"POSITION_IDX":2},3,{"POSITION_IDX":"x"}],"OK":true,"NEG":-4})");
    // The document is a named local declared before the reader, so it outlives the reader and
    // whatever is read through it.
    const PacketReader message(document);
    ASSERT_TRUE(message.isObject());
    EXPECT_EQ(message.getInt("PACKET_ID"), 213);
    EXPECT_EQ(message.getInt("NEG"), -4);
    EXPECT_TRUE(message.getBool("OK"));
    // The name contains a zero character: "Ann", the zero and "B" make 5. The explicit length is
    // needed because a view built from the bare literal would end after "Ann". The reader must
    // likewise use the stored length and not search for a terminator.
    EXPECT_EQ(message.getString("NAME"), std::string_view("Ann\0B", 5));

    EXPECT_EQ(message.getInt("FETCHED_CARD"), 0) << "a number as text";
    // RapidJSON stores 2.0 as a double because of its decimal point, so it does not count as an
    // integer although its value is whole.
    EXPECT_EQ(message.getInt("DECK_TYPE"), 0) << "a fraction";
    EXPECT_EQ(message.getInt("BIG"), 0) << "beyond 32 bits";
    EXPECT_EQ(message.getInt("MISSING"), 0);
    EXPECT_FALSE(message.getBool("TIMED_OUT")) << "a number is not a flag";
    EXPECT_FALSE(message.getBool("MISSING"));
    EXPECT_EQ(message.getString("CLOSED_DECK_CARDS"), "");
    // PLAYER_DETAILS is an array here. Asking for an object gives a reader that is not an object,
    // and the next check reads a name through it and gets an empty text.
    EXPECT_FALSE(message.getObject("PLAYER_DETAILS").isObject());
    EXPECT_EQ(message.getObject("PLAYER_DETAILS").getString("PLAYER_NAME"), "");
    // An object is not taken as a list of one: the wrong type gives an empty list, the same as a
    // missing member.
    EXPECT_TRUE(message.getArray("POSITION_LIST").empty());
    EXPECT_TRUE(message.getArray("MISSING").empty());

    const auto list = message.getArray("LIST");
    // This must stop the test on failure, because the lines below index up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].getInt("POSITION_IDX"), 2);
    // The bare number 3 keeps its place in the list instead of being skipped, so indexes match the
    // message. Its reader gives defaults like those of a mistyped member.
    EXPECT_FALSE(list[1].isObject());
    EXPECT_EQ(list[1].getInt("POSITION_IDX"), 0);
    EXPECT_EQ(list[2].getInt("POSITION_IDX"), 0);
}

TEST(PacketTest, KeyTablesHoldEveryEntryInOrder) {
    const auto framework = UtilConstants::_frameworkPacketParamName.entries();
    // The entries "1", "18" and "19" are values, not member names: they are the text request codes
    // seen in the auth, sync and pause messages above.
    const std::vector<std::string_view> expectedFramework = {"PACKET_ID",
                                                             "RESPONSE_CODE",
                                                             "AUTHKEY",
                                                             "IS_FIRST_TIME_LOGIN",
                                                             "REQCODE",
                                                             "1",
                                                             "ONLINE_PLAYERS",
                                                             "PLAYER_ID",
                                                             "RESTORE",
                                                             "18",
                                                             "19",
                                                             "POSITION_IDX",
                                                             "ROOM_ID",
                                                             "CODE",
                                                             "MSG",
                                                             "IN_GAME",
                                                             "MESSAGE",
                                                             "V",
                                                             "OS_PLATFORM"};
    // Comparing vectors makes order and repeats count, and string views compare by content, not by
    // address.
    EXPECT_EQ(std::vector<std::string_view>(framework.begin(), framework.end()), expectedFramework);

    const auto game = GameConstants::_gamePacketParamName.entries();
    // Putting the entries in a set merges repeated names and sorts them. The comparison below
    // therefore finds missing or extra names, but says nothing about position or how often a name
    // occurs.
    const std::set<std::string_view> distinct(game.begin(), game.end());
    const std::set<std::string_view> expectedDistinct = {"PACKET_ID",
                                                         "ROOM_ID",
                                                         "RESPONSE_CODE",
                                                         "REQCODE",
                                                         "LEVEL",
                                                         "BUYIN",
                                                         "GAMESYNC",
                                                         "POSITION_IDX",
                                                         "NEXT_POSITION_IDX",
                                                         "DECK_TYPE",
                                                         "DEALER_POSITION_IDX",
                                                         "PLAYER_ID",
                                                         "BET",
                                                         "PRIZE",
                                                         "PLAYER_DETAILS",
                                                         "PLAYER_NAME",
                                                         "PLAYER_LEVEL",
                                                         "PROFILE_PIC",
                                                         "RESTORE",
                                                         "CURRENT_POSITION_INDEX",
                                                         "DEALER_POSITION_INDEX",
                                                         "DEFAULT_TURN_TIMER",
                                                         "TURN_TIMER",
                                                         "ROOM_STATE",
                                                         "NEXT_ROUNDSTART_TIME",
                                                         "POSITION_LIST",
                                                         "SPREADBOXES",
                                                         "BOX",
                                                         "OPEN_DECK_CARDS",
                                                         "CLOSED_DECK_CARDS",
                                                         "HAND_CARD_DETAIL",
                                                         "FETCH_COMPLETED",
                                                         "WAIT",
                                                         "POSITION_DETAIL_LIST",
                                                         "ROUND_ID",
                                                         "FETCHED_CARD",
                                                         "TIMED_OUT",
                                                         "DISCARDED_CARD",
                                                         "MELD",
                                                         "DEADWOOD",
                                                         "POINTS",
                                                         "WINNER",
                                                         "LOSER",
                                                         "DRAWN",
                                                         "CARDS",
                                                         "SHUFFLE_COUNT",
                                                         "START_COUNTER",
                                                         "CODE",
                                                         "MSG"};
    EXPECT_EQ(distinct, expectedDistinct);
}

} // namespace
