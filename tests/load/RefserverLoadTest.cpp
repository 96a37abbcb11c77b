/*
 * Runs the reference server in this process and loads it with 300 socket connections from a single
 * thread: 200 scripted players at 100 tables and 100 idle askers. The loop polls the sockets,
 * drains each into complete lines and answers the players' messages by packet id, so a player's
 * seat and room must be known before its turn comes. It ends once the last player has left or the
 * time bound is reached. Only then are the finished rooms counted and the throughput and peak
 * memory printed and recorded.
 */
#include "../refserver/RawClient.h"
#include "refserver/RefServer.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <vector>

using namespace refserver;
using namespace refserver::testing;

namespace {

constexpr int kTables = 100;
constexpr int kPlayersPerTable = 2; // the bots take the third seat
constexpr int kLurkers = 100;       // connected and asking for game syncs, never seated
// Bounds the loop only; after it the checks still run and fail on what is unfinished, so a stuck
// hand cannot hang the test.
constexpr auto kTimeBound = std::chrono::seconds(90);

// One scripted player: sits at its table's stake, draws from the stock and throws the card back
// on every turn, and leaves when the hand is over.
struct Player {
    std::unique_ptr<RawClient> client;
    // Holds the tail of an unfinished line between two calls of drain.
    std::string buffer;
    int seat = 0;
    int room = 0;
    bool left = false;
};

// Reads whatever has arrived; complete lines come back one by one.
std::vector<Message> drain(Player& player) {
    std::vector<Message> messages;
    char chunk[65536];
    while (true) {
        // MSG_DONTWAIT turns an empty socket into a negative result, so one silent client never
        // blocks the other 299.
        const auto received = recv(player.client->fd(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (received <= 0)
            break;
        player.buffer.append(chunk, static_cast<size_t>(received));
    }
    // A read may stop in the middle of a line: "a\nb" yields the message "a" and leaves "b" to be
    // completed by a later read.
    for (size_t end; (end = player.buffer.find('\n')) != std::string::npos;) {
        messages.emplace_back(player.buffer.substr(0, end));
        player.buffer.erase(0, end + 1);
    }
    return messages;
}

TEST(RefserverLoad, ThreeHundredConnectionsPlayAHundredTablesToTheEnd) {
    ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    options.hall.rules.bots = true;
    // Long enough for both scripted players of a stake to sit before the bots come.
    options.hall.rules.seatWaitMs = 1'000;
    options.hall.rules.botDelayMs = 1;
    options.hall.rules.turnMs = 5'000;
    options.hall.rules.restartMs = 60'000;
    RefServer server(options);
    ASSERT_TRUE(server.start());

    const auto started = std::chrono::steady_clock::now();
    std::vector<Player> players(kTables * kPlayersPerTable + kLurkers);
    for (size_t i = 0; i < players.size(); ++i) {
        const std::string guid = "load-" + std::to_string(i);
        // The account is registered before the authentication packet is sent, so the server
        // already knows the guid when it arrives.
        server.accounts().registerPlayer(guid, guid, "");
        players[i].client = std::make_unique<RawClient>(server.socketPort());
        ASSERT_TRUE(players[i].client->connected());
        players[i].client->send(authPacket(guid));
        // Each pair shares a stake of its own: players 0 and 1 ask for 100, players 198 and 199
        // for 199.
        if (i < kTables * kPlayersPerTable)
            players[i].client->send(playPacket(100 + static_cast<int>(i) / kPlayersPerTable));
    }

    // A set, because both players of a table report the same room and it must count once.
    std::set<int> finishedRooms;
    std::optional<std::chrono::steady_clock::time_point> firstDeal, lastEnd;
    int leftPlayers = 0;
    auto lastLurk = std::chrono::steady_clock::now();
    while (leftPlayers < kTables * kPlayersPerTable &&
           std::chrono::steady_clock::now() - started < kTimeBound) {
        std::vector<pollfd> polls;
        for (auto& player : players)
            polls.push_back({player.client->fd(), POLLIN, 0});
        // Waits at most 10 ms so the time bound and the askers' timer are still looked at when
        // nothing arrives. The returned events are not read; drain tries the sockets itself.
        poll(polls.data(), polls.size(), 10);
        for (size_t i = 0; i < kTables * kPlayersPerTable; ++i) {
            auto& player = players[i];
            for (const auto& message : drain(player)) {
                switch (message.id()) {
                case 206:
                    player.seat = message.number("POSITION_IDX");
                    player.room = message.number("ROOM_ID");
                    break;
                case 211:
                    if (!firstDeal)
                        firstDeal = std::chrono::steady_clock::now();
                    break;
                case 212:
                    // The message names the seat whose turn it is, and only the player sitting
                    // there may answer.
                    if (message.number("POSITION_IDX") == player.seat)
                        player.client->send(fetchPacket(player.room, 0));
                    break;
                case 213:
                    if (!message.flag("TIMED_OUT"))
                        player.client->send(discardPacket(player.room, message.number("FETCHED_CARD")));
                    break;
                case 270:
                case 271:
                    // Either id counts as the end of a hand; the last one seen fixes the end of
                    // the measured span.
                    finishedRooms.insert(message.number("ROOM_ID"));
                    lastEnd = std::chrono::steady_clock::now();
                    break;
                case 230:
                    player.client->send(leavePacket(player.room));
                    break;
                case 237:
                    player.left = true;
                    // Counted on the server's message, not when the leave packet is sent, so the
                    // loop keeps serving players until their leaving is confirmed.
                    ++leftPlayers;
                    break;
                }
            }
        }
        // The answers are thrown away, but they must be read or the sockets' receive buffers would
        // fill up.
        for (size_t i = kTables * kPlayersPerTable; i < players.size(); ++i)
            drain(players[i]);
        if (std::chrono::steady_clock::now() - lastLurk > std::chrono::milliseconds(250)) {
            lastLurk = std::chrono::steady_clock::now();
            for (size_t i = kTables * kPlayersPerTable; i < players.size(); ++i)
                players[i].client->send(R"({"REQCODE":"18","IN_GAME":false})");
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Both times stay empty if no hand was dealt or ended, and they are dereferenced just below.
    ASSERT_TRUE(firstDeal && lastEnd);
    const double playing = std::chrono::duration<double>(*lastEnd - *firstDeal).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    EXPECT_EQ(finishedRooms.size(), static_cast<size_t>(kTables));
    EXPECT_EQ(leftPlayers, kTables * kPlayersPerTable);
    // Linux gives ru_maxrss in KiB, so dividing by 1024 prints MiB.
    std::printf("load: %zu connections, %zu hands in %.2f s (%.2f s from the first deal to the last end): "
                "%.1f hands/s, peak RSS %.1f MiB (server and clients)\n",
                players.size(), finishedRooms.size(), seconds, playing, finishedRooms.size() / playing,
                usage.ru_maxrss / 1024.0);
    RecordProperty("hands_per_second", static_cast<int>(finishedRooms.size() / playing));
    RecordProperty("peak_rss_kib", static_cast<int>(usage.ru_maxrss));
}

} // namespace
