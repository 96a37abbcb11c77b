/*
 * Turns typed lines such as "play 7 500" into request text by way of buildPacketByName and
 * compares the whole JSON result, so member order and the text or number form of REQCODE count
 * too. The helper splits a line on whitespace, takes the first word as the request name and passes
 * the rest as arguments. A line that does not fit its request must give nullopt, not a partly
 * filled message.
 */
#include "online/PacketByName.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

std::optional<std::string> build(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    if (words.empty())
        return {};
    // The views point into the strings in words, so words must stay unchanged until the call
    // returns. A lone "pause" gives an empty list.
    const std::vector<std::string_view> arguments(words.begin() + 1, words.end());
    return buildPacketByName(words.front(), arguments);
}

TEST(PacketByNameTest, EveryBuilderIsReachableByName) {
    const std::pair<const char*, const char*> cases[] = {
        {"auth 0d1e-77", R"({"AUTHKEY":"0d1e-77","REQCODE":"1","V":"1.0.0","OS_PLATFORM":"Android"})"},
        {"sync true", R"({"REQCODE":"18","IN_GAME":true})"},
        {"pause", R"({"REQCODE":"19"})"},
        {"play 7 500", R"({"REQCODE":"4","LEVEL":7,"BUYIN":500})"},
        {"fetch 12 1", R"({"REQCODE":5,"ROOM_ID":12,"DECK_TYPE":1})"},
        {"discard 12 -3", R"({"REQCODE":6,"ROOM_ID":12,"DISCARDED_CARD":-3})"},
        {"leave 12", R"({"REQCODE":11,"ROOM_ID":12})"},
        {"knock 12 1 true",
         R"({"REQCODE":16,"ROOM_ID":12,)"
         R"("WINNER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":1},)"
         R"("LOSER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":2},"DRAWN":true})"},
        {"spread 12 1,2,3 4", R"({"REQCODE":20,"CARDS":"1,2,3","ROOM_ID":12,"BOX":4})"},
        {"hit 12 7 2", R"({"REQCODE":21,"CARDS":"7","ROOM_ID":12,"BOX":2})"},
        {"changeopp 12 500", R"({"REQCODE":4,"LEVEL":1,"ROOM_ID":12,"BUYIN":500})"},
        {"chat M2 12 3", R"({"REQCODE":111,"ROOM_ID":12,"CODE":"M2","POSITION_IDX":3})"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(build(line), std::optional<std::string>(expected));
    }
}

TEST(PacketByNameTest, WordsThatDoNotFitGiveNothing) {
    // These cover an unknown name, too few or too many words, wrong types, trailing characters as
    // in "500x", and 5000000000, which exceeds 32 bits. "sync 1" fails because a flag must be
    // spelled out.
    const char* lines[] = {
        "ping",      "play 7", "play 7 500 1", "play seven 500", "play 7 500x", "play 7 5000000000",
        "sync yes",  "sync 1", "pause now",    "knock 12 1",     "leave",       "fetch 1.5 1",
        "chat M2 12"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(build(line), std::nullopt);
    }
}

TEST(PacketByNameTest, UsageNamesEveryRequest) {
    const std::string usage = packetNamesUsage();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(usage.rfind("auth KEY | sync IN_GAME(true|false) | pause | play LEVEL BUYIN", 0), 0u);
    EXPECT_NE(usage.find("| chat TEXT ROOM SEAT"), std::string::npos);
}

} // namespace
