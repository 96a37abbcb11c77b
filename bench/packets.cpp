/*
 * Times the JSON side of the online game: parsing a sync answer and copying out its values,
 * restoring those values into a GameState, and building request texts. Both sync benchmarks go
 * through GamePacket::parsePacket and readGameSync on the same text, so the gap between their
 * times is roughly the cost of creating and filling the table. The request benchmarks share one
 * template that takes the builder to call as a lambda.
 */
#include "core/GameConstants.h"
#include "online/FrameworkPacket.h"
#include "online/GamePacket.h"
#include "online/GameState.h"
#include "online/PacketReader.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Only a reference is bound here. The names are read inside readGameSync, which runs once main has
// started, so they need not be initialised before this file's own globals.
const GamePacketParamNames& keys = GameConstants::_gamePacketParamName;

// A game sync answer of a running hand: three players of seven cards, nine boxes of which four
// hold melds, and both decks.
const std::string gameSyncAnswer =
    R"({"PACKET_ID":208,"RESPONSE_CODE":0,"ROOM_ID":4711,"RESTORE":true,"ROOM_STATE":3,"BET":500,)"
    R"("PRIZE":1200,"ROUND_ID":17,"SPREADBOXES":{"BOX1":"1,2,3","BOX2":"14,27,40","BOX3":"20,21,22,23",)"
    R"("BOX4":"9,22,35","BOX5":"","BOX6":"","BOX7":"","BOX8":"","BOX9":""},"CURRENT_POSITION_INDEX":2,)"
    R"("DEALER_POSITION_INDEX":1,"DEFAULT_TURN_TIMER":30,"NEXT_ROUNDSTART_TIME":0,"TURN_TIMER":12500,)"
    R"("SHUFFLE_COUNT":0,"POSITION_LIST":[)"
    R"({"PLAYER_ID":1001,"POSITION_IDX":1,"HAND_CARD_DETAIL":"4,5,6,30,31,45,52","FETCH_COMPLETED":false,)"
    R"("WAIT":0,"PLAYER_NAME":"Ann","PLAYER_LEVEL":12,"PROFILE_PIC":"https://example.invalid/a.png"},)"
    R"({"PLAYER_ID":1002,"POSITION_IDX":2,"HAND_CARD_DETAIL":"7,8,10,11,12,13,41","FETCH_COMPLETED":true,)"
    R"("WAIT":3,"PLAYER_NAME":"Bob","PLAYER_LEVEL":3,"PROFILE_PIC":"1"},)"
    R"({"PLAYER_ID":1003,"POSITION_IDX":3,"HAND_CARD_DETAIL":"15,16,17,18,19,24,25","FETCH_COMPLETED":false,)"
    R"("WAIT":0,"PLAYER_NAME":"Cleo","PLAYER_LEVEL":40,"PROFILE_PIC":"2"}],)"
    R"("OPEN_DECK_CARDS":"26,28","CLOSED_DECK_CARDS":"29,32,33,34,36,37,38,39,42,43,44,46,47,48,49,50,51"})";

// Texts are kept as std::string, so a reading can be used without the document it came from.
struct GameSyncReading {
    int roomState = 0;
    int bet = 0;
    int roundId = 0;
    // Entry 0 belongs to box 1 and entry 8 to box 9.
    std::vector<std::string> boxTexts;
    std::vector<_playerCardStruct> hands;
    std::vector<oppProfiles> opponents;
    std::string openDeck;
    std::string closedDeck;
};

// Reads the answer the way the dispatcher does, copying out every text it keeps.
GameSyncReading readGameSync(const PacketReader& message) {
    GameSyncReading reading;
    reading.roomState = message.getInt(keys.ROOM_STATE);
    reading.bet = message.getInt(keys.BET);
    reading.roundId = message.getInt(keys.ROUND_ID);
    const PacketReader boxes = message.getObject(keys.SPREADBOXES);
    // Empty boxes are added too: skipping BOX5 to BOX9 would leave four entries, and a place in
    // the vector would no longer tell the box number in general.
    for (int box = 1; box <= 9; ++box)
        reading.boxTexts.emplace_back(boxes.getString(GamePacket::spreadBoxKey(box)));
    // The reading has no members for these six values. Their sum is handed to the benchmark
    // library so that the lookups stay part of the measured work.
    benchmark::DoNotOptimize(
        message.getInt(keys.CURRENT_POSITION_INDEX) + message.getInt(keys.DEALER_POSITION_INDEX) +
        message.getInt(keys.DEFAULT_TURN_TIMER) + message.getInt(keys.NEXT_ROUNDSTART_TIME) +
        message.getInt(keys.TURN_TIMER) + message.getInt(keys.SHUFFLE_COUNT));
    // Every player adds one entry to hands and one to opponents, the local player included; the
    // caller has to filter him out.
    for (const PacketReader& player : message.getArray(keys.POSITION_LIST)) {
        const int seat = player.getInt(keys.SYNC_POSITION_IDX);
        reading.hands.push_back({seat, std::string(player.getString(keys.HAND_CARD_DETAIL))});
        reading.opponents.push_back({seat, 0, std::string(player.getString(keys.SYNC_PLAYER_NAME)),
                                     player.getInt(keys.SYNC_PLAYER_LEVEL),
                                     player.getInt(keys.SYNC_PLAYER_ID),
                                     std::string(player.getString(keys.SYNC_PROFILE_PIC))});
        // WAIT is looked up only when FETCH_COMPLETED is false, so here for players 1001 and 1003
        // but not for 1002.
        benchmark::DoNotOptimize(player.getBool(keys.FETCH_COMPLETED) || player.getInt(keys.WAIT) > 0);
    }
    reading.openDeck = message.getString(keys.OPEN_DECK_CARDS);
    reading.closedDeck = message.getString(keys.CLOSED_DECK_CARDS);
    return reading;
}

void BM_ParseAndReadGameSync(benchmark::State& state) {
    for (auto _ : state) {
        // Parsed anew in each iteration, so building and releasing the document both count towards
        // the time.
        const rapidjson::Document document = GamePacket::parsePacket(gameSyncAnswer);
        GameSyncReading reading = readGameSync(PacketReader(document));
        benchmark::DoNotOptimize(reading);
    }
    // Throughput is given in bytes of JSON text, one whole answer per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(gameSyncAnswer.size()));
}
BENCHMARK(BM_ParseAndReadGameSync);

// The same answer restored into a table state: parse, read, deal every hand and box.
void BM_RestoreGameSyncIntoTableState(benchmark::State& state) {
    for (auto _ : state) {
        const rapidjson::Document document = GamePacket::parsePacket(gameSyncAnswer);
        const GameSyncReading reading = readGameSync(PacketReader(document));
        // A new table each time, so no iteration deals into one that already holds cards; its
        // construction and destruction are timed as well.
        GameState table;
        // The room 4711 and the prize 1200 repeat the answer's values, because the reading does
        // not keep them.
        table.currentGameCashDetails(4711, reading.bet, 1200);
        for (const oppProfiles& opponent : reading.opponents) {
            // Player 1002 sits at position 2, the seat given to setPlayerPosition below, so he is
            // the local player and only the other two get opponent profiles.
            if (opponent.playerId != 1002)
                table.opponentProfileDetails(opponent.seat, opponent.name, opponent.level, opponent.playerId,
                                             opponent.profilePic);
        }
        table.setPlayerPosition(2);
        table.currentGameCards(reading.openDeck, reading.closedDeck, reading.hands, reading.boxTexts);
        // Using a value of the filled table keeps the compiler from dropping the work that led to
        // it.
        benchmark::DoNotOptimize(table.getClosedDeckSize());
    }
}
BENCHMARK(BM_RestoreGameSyncIntoTableState);

// The lambda arrives as an extra argument from BENCHMARK_CAPTURE, whose second argument names the
// case, as in BM_BuildRequest/auth. The string is created and destroyed in each iteration, so its
// allocation is part of the result.
template <class Build> void BM_BuildRequest(benchmark::State& state, Build build) {
    for (auto _ : state) {
        std::string text = build();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(BM_BuildRequest, auth,
                  [] { return FrameworkPacket::createAuthPacket("6f1c2d3e-4b5a-4c6d-8e7f-0123456789ab"); });
BENCHMARK_CAPTURE(BM_BuildRequest, sync, [] { return FrameworkPacket::createGameSyncRequest(true); });
BENCHMARK_CAPTURE(BM_BuildRequest, pause, [] { return FrameworkPacket::createPauseGamePacket(); });
// Packets are built and dropped, never sent, so the numbers passed here need no room or hand
// behind them.
BENCHMARK_CAPTURE(BM_BuildRequest, play, [] { return GamePacket::createPlayPacket(7, 500); });
BENCHMARK_CAPTURE(BM_BuildRequest, fetch, [] { return GamePacket::createFetchCardPacket(4711, 1); });
BENCHMARK_CAPTURE(BM_BuildRequest, discard, [] { return GamePacket::createDiscardCardPacket(4711, 52); });
BENCHMARK_CAPTURE(BM_BuildRequest, leave, [] { return GamePacket::createLeaveRoomPacket(4711); });
BENCHMARK_CAPTURE(BM_BuildRequest, knock,
                  [] { return GamePacket::createPlaceholderKnockPacket(4711, 3, false); });
BENCHMARK_CAPTURE(BM_BuildRequest, spread, [] { return GamePacket::createSpreadPacket(4711, "1,2,3,4", 4); });
BENCHMARK_CAPTURE(BM_BuildRequest, hit, [] { return GamePacket::createHitPacket(4711, "5", 4); });
BENCHMARK_CAPTURE(BM_BuildRequest, changeopp, [] {
    return GamePacket::createChangeOppPlayPacket(GamePacket::CHANGE_OPPONENT_LEVEL, 4711, 500);
});
BENCHMARK_CAPTURE(BM_BuildRequest, chat, [] { return GamePacket::createChatMessagePacket("M3", 4711, 2); });

} // namespace

BENCHMARK_MAIN();
