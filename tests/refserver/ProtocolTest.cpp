/*
 * Plays whole conversations with a real RefServer over loopback sockets and checks the numbered
 * messages that come back. Server starts it with a stacked deck and a hand-moved clock, so deals
 * and timeouts are repeatable; DealtTable brings two players to a running hand. A step usually
 * sends a request, then expects the sender's answer and the notice to the other player. Those
 * expectations also keep the threads in step: a test waits for a message before it relies on what
 * the server has done.
 */
#include "RawClient.h"
#include "platform/engine/Log.h"
#include "refserver/RefServer.h"

#include <functional>
#include <memory>
#include <mutex>

using namespace refserver;
using namespace refserver::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kStake = 100;
constexpr int kRoom = 1;

// Port 0 lets the system pick a free port, so two servers can run side by side in one test.
ServerOptions testOptions() {
    ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    return options;
}

// The server on 127.0.0.1 with ports from the system, a stacked deck and a clock moved by hand.
class Server {
public:
    // The rules are copied out first, so that tests can move the clock by the very durations the
    // server was given.
    explicit Server(ServerOptions options = testOptions()) : rules(options.hall.rules) {
        auto stacked = std::make_unique<StackedDealer>(scriptedDeck());
        server = std::make_unique<RefServer>(options, &clock, std::move(stacked));
        EXPECT_TRUE(server->start());
    }

    // Moves the clock once the server has handled everything the client sent before: the pause
    // request is answered in order and changes nothing.
    void advance(Millis ms, RawClient& after) {
        // Only the id of the answer is awaited, so a refusal, as when no hand is running yet,
        // serves just as well. The order holds for this one client; what others have sent may
        // still be under way.
        after.send(R"({"REQCODE":"19"})");
        after.expect(118);
        clock.advance(ms);
        // Moving the clock by hand ends no wait inside the server, so it is woken to look at the
        // new time.
        server->wake();
    }

    std::unique_ptr<RawClient> connect() { return std::make_unique<RawClient>(server->socketPort()); }

    // Registers the guid (as the HTTP registration would) and authenticates a new connection.
    std::unique_ptr<RawClient> login(const std::string& guid, bool expectRestore = false) {
        // The guid doubles as the player's name, which is why the scripted hand finds "ann" in the
        // seat details.
        server->accounts().registerPlayer(guid, guid, "avatar1");
        auto client = connect();
        client->send(authPacket(guid));
        const auto accepted = client->expect(101);
        EXPECT_EQ(accepted.code(), 0);
        EXPECT_EQ(accepted.flag("RESTORE"), expectRestore);
        client->expect(102);
        return client;
    }

    // Waits until the server counts that many authenticated players besides its own probe, which
    // is how a test knows that the server has seen a connection go.
    void waitForOnline(int players) {
        // The probe logs in on first use and stays connected, so it is part of the count: waiting
        // for 1 player means waiting for ONLINE_PLAYERS to reach 2.
        if (!probe)
            probe = login("probe");
        // Authenticating again on the same connection brings a fresh 102 with the current count.
        // The 200 rounds, with pauses of up to 10 ms, bound the wait at about two seconds plus the
        // time for the answers.
        for (int attempt = 0; attempt < 200; ++attempt) {
            probe->send(authPacket("probe"));
            probe->expect(101);
            if (probe->expect(102).number("ONLINE_PLAYERS") == players + 1)
                return;
            // Serves as the pause: it returns after 10 ms, or sooner if some message comes in,
            // which is then dropped.
            probe->next(10ms);
        }
        ADD_FAILURE() << "the server never counted " << players << " players";
    }

    // The guid must be registered already, as the account found is dereferenced at once.
    int balance(const std::string& guid) { return server->accounts().findByGuid(guid)->balance; }

    // Declared before the server, which is given its address, so that the clock is destroyed after
    // it.
    ManualClock clock;
    TableRules rules;
    std::unique_ptr<RefServer> server;
    std::unique_ptr<RawClient> probe;
};

// Ann on seat 1 and Bob on seat 2 at room 1, the hand dealt, Bob to play.
struct DealtTable {
    // Ann's 206 is awaited before Bob asks for a seat; otherwise the two requests could be handled
    // in either order and the seats could swap. The hand starts only once the seat wait has run
    // out on the manual clock. The Server passed in must outlive this table.
    explicit DealtTable(Server& server) : server(server) {
        ann = server.login("ann");
        bob = server.login("bob");
        ann->send(playPacket(kStake));
        ann->expect(206);
        bob->send(playPacket(kStake));
        bob->expect(207);
        ann->expect(207);
        server.advance(server.rules.seatWaitMs, *ann);
        ann->expect(211);
        bob->expect(211);
        EXPECT_EQ(bob->expect(212).number("POSITION_IDX"), 2);
    }
    Server& server;
    std::unique_ptr<RawClient> ann, bob;
};

// Code 20 lays a new meld into the box and is answered with 221; code 21 adds to a box already
// laid and is answered with 219. The room is fixed at 1, where the first table of a fresh server
// sits.
std::string spreadPacket(std::string_view names, int box, int code = 20) {
    return R"({"REQCODE":)" + std::to_string(code) + R"(,"CARDS":")" + cardListText(cards(names)) +
           R"(","ROOM_ID":1,"BOX":)" + std::to_string(box) + "}";
}

TEST(Protocol, AScriptedHandCarriesEveryRequestAndAnswer) {
    Server server;
    auto ann = server.login("ann");
    auto bob = server.login("bob");

    ann->send(playPacket(kStake));
    ann->expect(204);
    const auto placed = ann->expect(205);
    EXPECT_EQ(placed.number("ROOM_ID"), kRoom);
    EXPECT_EQ(placed.number("BET"), kStake);
    EXPECT_EQ(ann->expect(206).number("POSITION_IDX"), 1);
    bob->send(playPacket(kStake));
    bob->expect(204);
    EXPECT_EQ(bob->expect(206).number("POSITION_IDX"), 2);
    const auto annDetails = bob->expect(207);
    EXPECT_EQ(annDetails.number("POSITION_IDX"), 1);
    EXPECT_EQ(std::string(annDetails["PLAYER_DETAILS"]["PLAYER_NAME"].GetString()), "ann");
    EXPECT_EQ(ann->expect(207).number("POSITION_IDX"), 2);

    ann->send(R"({"REQCODE":111,"ROOM_ID":1,"CODE":"M2","POSITION_IDX":3})");
    // The sender gets her own chat back as well, so both clients must see it.
    for (auto* client : {ann.get(), bob.get()}) {
        const auto chat = client->expect(111);
        EXPECT_EQ(chat.text("CODE"), "M2");
        EXPECT_EQ(chat.number("POSITION_IDX"), 1) << "the sender's real seat, not the one it claims";
    }

    server.advance(server.rules.seatWaitMs, *ann);
    ann->expect(211);
    bob->expect(211);
    bob->expect(212);
    // The stake has left the balance by the time the hand runs: 4000 - 100 = 3900.
    EXPECT_EQ(server.balance("ann"), 4000 - kStake);

    // The request code is a string here and a number in the chat above; the server takes both.
    ann->send(R"({"REQCODE":"19"})");
    EXPECT_EQ(ann->expect(118).code(), 0);
    ann->send(R"({"REQCODE":"18","IN_GAME":true})");
    const auto sync = ann->expect(208);
    EXPECT_TRUE(sync.flag("RESTORE"));
    EXPECT_EQ(sync.number("ROOM_STATE"), 3);

    // Bob's ten cards become eleven with KC. Laying three, one and three leaves four, and
    // discarding KC leaves three; his next turn draws one, lays three and adds the last, so his
    // hand is empty when he ends the game.
    bob->send(fetchPacket(kRoom, 0));
    EXPECT_EQ(bob->expect(213).number("FETCHED_CARD"), card("KC"));
    ann->expect(214);
    bob->send(spreadPacket("2S 3S 4S", 1));
    bob->expect(221);
    ann->expect(222);
    bob->send(spreadPacket("AS", 1, 21));
    bob->expect(219);
    ann->expect(220);
    bob->send(spreadPacket("5H 5D 5C", 2));
    bob->expect(221);
    bob->send(discardPacket(kRoom, card("KC")));
    bob->expect(215);
    ann->expect(216);
    EXPECT_EQ(ann->expect(212).number("POSITION_IDX"), 1);

    ann->send(fetchPacket(kRoom, 0));
    ann->expect(213);
    ann->send(spreadPacket("10H JH QH", 3));
    ann->expect(221);
    ann->send(discardPacket(kRoom, card("QC")));
    ann->expect(215);

    bob->send(fetchPacket(kRoom, 0));
    bob->expect(213);
    bob->send(spreadPacket("7D 8D 9D", 4));
    bob->expect(221);
    bob->send(spreadPacket("10D", 4, 21));
    bob->expect(219);
    // Bob, having no cards left, declares the hand over. He gets 270 as the answer, while Ann is
    // told by 271 which seat did it.
    bob->send(
        R"({"REQCODE":16,"ROOM_ID":1,"WINNER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":2},)"
        R"("LOSER":{"MELD":"[]","DEADWOOD":"[]","POINTS":0,"POSITION_IDX":2},"DRAWN":false})");
    EXPECT_FALSE(bob->expect(270).flag("DRAWN"));
    EXPECT_EQ(ann->expect(271).number("POSITION_IDX"), 2);
    ann->expect(230);
    bob->expect(230);
    // Two stakes of 100 make 200, of which the winner is paid 160: Bob ends at 4060 and Ann stays
    // at 3900.
    EXPECT_EQ(server.balance("bob"), 4000 - kStake + 160);
    EXPECT_EQ(server.balance("ann"), 4000 - kStake);
    EXPECT_EQ(server.server->accounts().findByGuid("bob")->gamesWon, 1);

    ann->send(leavePacket(kRoom));
    EXPECT_EQ(ann->expect(237).code(), 0);
    EXPECT_EQ(bob->expect(240).number("POSITION_IDX"), 1);

    // RawClient also remembers messages that expect passed over. The two sets are joined because
    // some ids go to one side only, such as 213 to the player who draws and 214 to the one who
    // watches.
    std::set<int> seen = ann->seen;
    seen.insert(bob->seen.begin(), bob->seen.end());
    for (int id : {101, 102, 111, 118, 204, 205, 206, 207, 208, 211, 212, 213,
                   214, 215, 216, 219, 220, 221, 222, 230, 237, 240, 270, 271})
        EXPECT_TRUE(seen.count(id)) << id;
}

TEST(Protocol, RefusesRequestsItCannotAcceptAndKeepsTheConnection) {
    Server server;
    auto stranger = server.connect();
    stranger->send(fetchPacket(kRoom, 0));
    EXPECT_NE(stranger->expect(213).code(), 0) << "not authenticated";
    stranger->send(authPacket("nobody"));
    EXPECT_NE(stranger->expect(101).code(), 0) << "an unknown guid is refused";

    DealtTable table(server);
    struct Case {
        const char* label;
        std::string request;
        int answer;
    };
    // Ann sends all of these from seat 1 while it is Bob's turn. The last column is the id of the
    // refusal; it is 0 where the request has no usable code to answer to.
    const Case cases[] = {
        {"unknown code", R"({"REQCODE":77})", 0},
        {"no code", R"({"ROOM_ID":1})", 0},
        {"a room that is not the player's", fetchPacket(2, 0), 213},
        {"a draw out of turn", fetchPacket(kRoom, 0), 213},
        {"a card list that is no list", R"({"REQCODE":20,"CARDS":"1,,2","ROOM_ID":1,"BOX":1})", 221},
        {"play while seated", playPacket(kStake), 204},
        {"leave another room", leavePacket(5), 237},
        {"change of opponent from another room", R"({"REQCODE":4,"LEVEL":1,"ROOM_ID":9,"BUYIN":100})", 204},
        {"a chat code outside M1 to M6", R"({"REQCODE":111,"ROOM_ID":1,"CODE":"hello"})", 111},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        table.ann->send(row.request);
        EXPECT_NE(table.ann->expect(row.answer).code(), 0);
    }
    // A new account holds 4000, far below the million asked for.
    auto broke = server.login("broke");
    broke->send(playPacket(1'000'000));
    EXPECT_NE(broke->expect(204).code(), 0) << "the balance does not cover the stake";
    broke->send(R"({"REQCODE":"19"})");
    EXPECT_NE(broke->expect(118).code(), 0) << "no running hand to pause";

    // Bob's draw still succeeds and Ann still hears of it, so none of the refused requests used up
    // his turn or broke the table.
    table.bob->send(fetchPacket(kRoom, 0));
    EXPECT_EQ(table.bob->expect(213).code(), 0) << "the table went on untouched";
    EXPECT_EQ(table.ann->expect(214).number("POSITION_IDX"), 2);
}

TEST(Protocol, ADroppedPlayerKeepsTheSeatForTheGraceAndGameSyncRebuildsTheTable) {
    Server server;
    DealtTable table(server);
    table.bob->send(fetchPacket(kRoom, 0));
    table.bob->expect(213);
    // Destroying the client closes its socket. The wait makes sure the server has noticed, so that
    // the next login is a return after a drop and not the replacement of a live connection.
    table.bob.reset();
    server.waitForOnline(1);

    auto bob = server.login("bob", /*expectRestore=*/true);
    bob->send(R"({"REQCODE":"18","IN_GAME":false})");
    const auto sync = bob->expect(208);
    EXPECT_TRUE(sync.flag("RESTORE"));
    EXPECT_EQ(sync.number("ROOM_ID"), kRoom);
    EXPECT_EQ(sync.number("CURRENT_POSITION_INDEX"), 2);
    // The list counts from 0 and seats from 1, so seat 2 is entry 1. Bob drew before he dropped,
    // which is why the draw is marked complete and he holds 11 cards.
    const auto& bobEntry = sync["POSITION_LIST"][1];
    EXPECT_EQ(bobEntry["POSITION_IDX"].GetInt(), 2);
    EXPECT_TRUE(bobEntry["FETCH_COMPLETED"].GetBool());
    EXPECT_EQ(parseCardList(bobEntry["HAND_CARD_DETAIL"].GetString())->size(), 11u);
    // With 11 cards at Bob, 10 at Ann and 30 here, one of the 52 is left for the open pile.
    EXPECT_EQ(parseCardList(sync.text("CLOSED_DECK_CARDS"))->size(), 30u);
    bob->send(discardPacket(kRoom, card("KC")));
    EXPECT_EQ(bob->expect(215).code(), 0);
    EXPECT_EQ(table.ann->expect(216).number("DISCARDED_CARD"), card("KC"));

    // Ann drops for good: her turns time out meanwhile, and after the grace the seat is gone.
    table.ann.reset();
    server.waitForOnline(1);
    // Once Ann's turn time is up the server draws and discards for her, so Bob sees 214 and 216
    // from seat 1 before his own turn comes.
    server.advance(server.rules.turnMs, *bob);
    EXPECT_EQ(bob->expect(214).number("POSITION_IDX"), 1);
    EXPECT_EQ(bob->expect(216).number("POSITION_IDX"), 1);
    bob->expect(212);
    bob->send(fetchPacket(kRoom, 0));
    // The inner expect runs before the send, so Bob throws away the very card he has just drawn.
    bob->send(discardPacket(kRoom, bob->expect(213).number("FETCHED_CARD")));
    bob->expect(215);
    // The default grace applies because testOptions leaves the hall settings alone.
    server.advance(HallSettings{}.reconnectGraceMs, *bob);
    EXPECT_EQ(bob->expect(240).number("POSITION_IDX"), 1);
    bob->expect(236);
}

TEST(Protocol, AChangeOfOpponentMovesThePlayerToAnotherTableAtTheStake) {
    Server server;
    DealtTable table(server);
    // The same request code as for a first seat, but naming the player's current room makes it a
    // change of table; without the room it is refused while seated.
    table.ann->send(R"({"REQCODE":4,"LEVEL":1,"ROOM_ID":1,"BUYIN":100})");
    EXPECT_EQ(table.ann->expect(204).code(), 0);
    const auto placed = table.ann->expect(205);
    EXPECT_NE(placed.number("ROOM_ID"), kRoom);
    EXPECT_EQ(placed.number("BET"), kStake);
    EXPECT_EQ(table.bob->expect(240).number("POSITION_IDX"), 1);
    table.bob->expect(236); // alone in the hand, Bob takes the pot and waits
    // The pot is the same as for a hand played to its end: 3900 + 160 = 4060.
    EXPECT_EQ(server.balance("bob"), 4000 - kStake + 160);
}

TEST(Protocol, ASecondLoginReplacesTheFirstConnection) {
    Server server;
    auto first = server.login("ann");
    first->send(playPacket(kStake));
    first->expect(206);
    // Ann was only waiting for an opponent, so there is no hand to restore; login itself checks
    // the flag.
    auto second = server.login("ann", /*expectRestore=*/false);
    EXPECT_TRUE(first->closedByServer());
    // A seated player would be refused here, so code 0 shows that the old seat is free.
    second->send(playPacket(kStake));
    EXPECT_EQ(second->expect(204).code(), 0) << "the waiting seat went with the first connection";

    // A fresh server for the opposite case: Bob is in a running hand, so his second login must
    // restore it.
    Server running;
    DealtTable table(running);
    auto again = running.login("bob", /*expectRestore=*/true);
    EXPECT_TRUE(table.bob->closedByServer());
    again->send(fetchPacket(kRoom, 0));
    EXPECT_EQ(again->expect(213).code(), 0) << "the running hand goes on on the new connection";
}

} // namespace

namespace {

TEST(Protocol, BadInputClosesOnlyTheConnectionThatSentIt) {
    ServerOptions options = testOptions();
    // The burst of 400 sits between the two senders below: 1000 requests at once exceed it, while
    // the sleeper's 392 stay under it and run into the output limit instead. The small buffers let
    // that limit be reached quickly.
    options.limits.requestBurst = 400;
    options.limits.requestsPerSecond = 40;
    options.limits.maxQueuedOutput = 16 * 1024;
    options.limits.sendBufferBytes = 32 * 1024;
    Server server(options);
    DealtTable table(server);
    // The mutex guards the lines, since the sink can be called from a server thread while the test
    // reads them.
    std::mutex logMutex;
    std::vector<std::string> log;
    engine::setLogSink([&](std::string_view line) {
        std::lock_guard lock(logMutex);
        log.emplace_back(line);
    });

    struct Case {
        const char* label;
        std::function<void(RawClient&)> offend;
        const char* reason;
    };
    // The oversized line has no newline, so the server must give up on its length alone, without
    // waiting for its end.
    const Case cases[] = {
        {"malformed line", [](RawClient& c) { c.send("{\"REQCODE\":"); }, "not a JSON object"},
        {"a JSON array", [](RawClient& c) { c.send("[1,2,3]"); }, "not a JSON object"},
        {"a line over 1 MiB", [](RawClient& c) { c.sendRaw(std::string((1 << 20) + 16, 'x')); },
         "size limit"},
        {"a flood",
         [](RawClient& c) {
             std::string burst;
             for (int i = 0; i < 1000; ++i)
                 burst += "{\"REQCODE\":\"18\"}\n";
             c.sendRaw(burst);
         },
         "flood"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        server.server->accounts().registerPlayer("rogue", "rogue", "");
        RawClient rogue(server.server->socketPort(), 4096);
        rogue.send(authPacket("rogue"));
        row.offend(rogue);
        // Waiting for the close first means the last log line can be checked as the one about this
        // offender.
        EXPECT_TRUE(rogue.closedByServer());
        {
            std::lock_guard lock(logMutex);
            ASSERT_FALSE(log.empty());
            EXPECT_NE(log.back().find(row.reason), std::string::npos) << log.back();
        }

        table.ann->send(R"({"REQCODE":111,"ROOM_ID":1,"CODE":"M1"})");
        EXPECT_EQ(table.bob->expect(111).text("CODE"), "M1") << "the other table goes on";
    }

    // A reader that never reads: its answers pile up until the server lets it go, which its
    // table partner sees as the seat coming free.
    auto partner = server.login("partner");
    // The stake of 250 seats these two at a table of their own, away from Ann and Bob, who play
    // for 100.
    partner->send(playPacket(250));
    partner->expect(206);
    server.server->accounts().registerPlayer("sleeper", "sleeper", "");
    RawClient sleeper(server.server->socketPort(), 4096);
    sleeper.send(authPacket("sleeper"));
    sleeper.send(playPacket(250));
    EXPECT_EQ(partner->expect(207).number("POSITION_IDX"), 2);
    std::string syncs;
    // With the login and the request for a seat this makes 392 requests, just below the burst of
    // 400.
    for (int i = 0; i < 390; ++i)
        syncs += "{\"REQCODE\":\"18\"}\n";
    sleeper.sendRaw(syncs);
    // The partner's notice must come first: closedByServer reads from the sleeper's socket, which
    // would drain the backlog that the server is meant to trip over.
    EXPECT_EQ(partner->expect(240).number("POSITION_IDX"), 2);
    EXPECT_TRUE(sleeper.closedByServer());
    {
        std::lock_guard lock(logMutex);
        EXPECT_NE(log.back().find("too far behind"), std::string::npos) << log.back();
    }

    table.bob->send(fetchPacket(kRoom, 0));
    EXPECT_EQ(table.bob->expect(213).code(), 0);
    auto newcomer = server.login("newcomer");
    EXPECT_TRUE(newcomer->connected());
    // The sink refers to the local log and mutex, so it has to be removed before they go out of
    // scope.
    engine::setLogSink({});
}

} // namespace
