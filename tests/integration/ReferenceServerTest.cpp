#include "../net/NetTestSupport.h"
#include "ReferenceServerLink.h"
#include "ReferenceServerTable.h"
#include "core/DeploymentSettings.h"
#include "app/ShellExports.h"
#include "net/ConnectionManager.h"
#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/NetworkChangeReceiver.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"
#include "refserver/RefServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Numbers = std::vector<int>;

constexpr int STAKE = 100;
constexpr int FRAMES_PER_LOOK = 15;

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}
GamePacketHandler& handler() {
    return *GamePacketHandler::getInstance();
}
NetQueueManager& queue() {
    return *players().getQueueManager();
}

// The same deals on every run: the play at the table is then the same too, whatever the timing.
class SeededDealer final : public refserver::Dealer {
public:
    refserver::Cards freshDeck() override {
        refserver::Cards deck(refserver::kDeckSize);
        std::iota(deck.begin(), deck.end(), 1);
        shuffle(deck);
        return deck;
    }
    void shuffle(refserver::Cards& cards) override { std::shuffle(cards.begin(), cards.end(), random_); }

private:
    std::mt19937 random_{20261223};
};

// Real time on the server with short waits, so that whole hands against its bots take a moment;
// the turn time stays long enough that no turn of the player runs out while the test works.
refserver::ServerOptions serverOptions() {
    refserver::ServerOptions options;
    options.socketPort = 0;
    options.httpPort = 0;
    options.hall.rules.bots = true;
    options.hall.rules.seatWaitMs = 50;
    options.hall.rules.botDelayMs = 10;
    options.hall.rules.restartMs = 300;
    return options;
}

struct Line {
    explicit Line(std::string line) : text(std::move(line)) { document.Parse(text.c_str()); }
    int number(const char* key) const {
        return document.IsObject() && document.HasMember(key) && document[key].IsInt()
                   ? document[key].GetInt()
                   : -1;
    }
    int id() const { return number("PACKET_ID"); }
    std::string text;
    rapidjson::Document document;
};

Numbers numbers(const CardList& cards) {
    Numbers result;
    for (const Card& card : cards)
        result.push_back(card.getCardNumber());
    return result;
}

Numbers sorted(Numbers cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

// Every card the table model places: hands, decks and boxes.
Numbers cardsOnTable(const GameState& table) {
    Numbers all = numbers(table.getPlayerCards());
    for (int position = 2; position <= 3; ++position)
        for (int card : numbers(table.getOpponentCards(position)))
            all.push_back(card);
    for (int card : numbers(table.getOpenDeckCards()))
        all.push_back(card);
    for (int box = 0; box < 9; ++box)
        for (int card : numbers(table.getSpreadBox(box)))
            all.push_back(card);
    return all;
}

// The table as the player would see it: own hand, opponents' hands, decks and boxes.
struct TableView {
    Numbers hand;
    std::vector<Numbers> opponents;
    Numbers openDeck;
    int closedDeck = 0;
    std::vector<Numbers> boxes;

    static TableView of(const GameState& table) {
        TableView view{sorted(numbers(table.getPlayerCards())),
                       {},
                       numbers(table.getOpenDeckCards()),
                       table.getClosedDeckSize(),
                       {}};
        for (int position = 2; position <= 3; ++position)
            view.opponents.push_back(sorted(numbers(table.getOpponentCards(position))));
        for (int box = 0; box < 9; ++box)
            view.boxes.push_back(numbers(table.getSpreadBox(box)));
        return view;
    }
    bool operator==(const TableView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TableView& view) {
    auto list = [&](const Numbers& cards) {
        out << "[";
        for (int card : cards)
            out << card << " ";
        out << "]";
    };
    out << "hand ";
    list(view.hand);
    for (const auto& opponent : view.opponents)
        list(opponent);
    out << " open ";
    list(view.openDeck);
    out << " closed " << view.closedDeck << " boxes ";
    for (const auto& box : view.boxes)
        list(box);
    return out;
}

// The real library against the reference server, both in this process and talking over
// 127.0.0.1: registration over HTTP, the desktop socket client through a relay that can cut the
// line, the session, the packet queue, the dispatcher and the controller, into self-playing table
// scenes. The test thread is the engine's main thread.
class ReferenceServerTest : public ::testing::Test {
protected:
    explicit ReferenceServerTest(refserver::ServerOptions options = serverOptions())
        : server(std::move(options), nullptr, std::make_unique<SeededDealer>()) {
        engine::testing::Pump::setUpView({1334, 750});
        DeploymentSettings settings;
        settings.baseAddress = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/";
        settings.socketPort = link.port();
        DeploymentSettings::install(settings);
        shell::installMainActivity(shell);
        // The desktop receiver finds the library's receivers by weak link: make sure they are here.
        [[maybe_unused]] volatile auto linked =
            &Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec;
        shell::installNetworkChangeReceiver(shell);
        shell::installSocketClient(shell, "127.0.0.1", link.port());
        // The connection watch repeats the registration as the game does, without its 30 s pause.
        ConnectionManager::getInstance()->setRetryHooks(
            {[] { players().startF_Reg(); },
             [](auto) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }});
        handler().setTableSceneFactory([this] { return ReferenceServerTable::create(play); });
        play.onShown = [this](const std::string& call, const GameState& table) { checkCards(call, table); };
    }
    // No retry thread may outlive the test: the one of the restore ends once the session is back,
    // and with the internet reported gone the socket lost at the server's stop starts none.
    ~ReferenceServerTest() override {
        shell::NetworkChangeReceiver::reportInternetCheck(false);
        pump.waitFor([] { return !ConnectionManager::getInstance()->isRetrying(); });
        server.stop();
    }

    // Runs the engine until `done`, within a bound of real time. The virtual clock runs a few
    // frames ahead at each look, so animations do not pace the server's real-time bots.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::seconds timeout = std::chrono::seconds(20)) {
        return pump.waitFor(
            [&] {
                pump.advance(FRAMES_PER_LOOK * engine::testing::Pump::kFrameSeconds);
                return done();
            },
            timeout);
    }
    // Every table message received so far has been completed: the queue hands out a marker
    // queued behind them only then, and the dispatcher completes it at once.
    bool settle() {
        queue().addPacketToQueue(R"({"PACKET_ID":999,"RESPONSE_CODE":0})");
        return runUntil([] { return queue().getQueueSize() == 0; });
    }

    bool heard(const std::string& event) const {
        return std::count(events.heard.begin(), events.heard.end(), event) > 0;
    }
    int serverBalance() {
        return server.accounts().findByGuid(players().getCurrentPlayerData()->getGuid())->balance;
    }
    int clientBalance() { return players().getCurrentPlayerData()->getBalance(); }
    GameControllerInterface& controller() { return *handler().getGameController(); }
    GameState& table() { return *controller().getCurrentGameState(); }

    std::vector<Line> serverLines(int id) const {
        std::vector<Line> found;
        for (const auto& text : link.linesFromServer())
            if (Line line(text); line.id() == id)
                found.push_back(std::move(line));
        return found;
    }
    std::set<int> serverIds() const {
        std::set<int> ids;
        for (const auto& text : link.linesFromServer())
            ids.insert(Line(text).id());
        return ids;
    }
    // Every answer in which the server refused a request.
    std::vector<std::string> refusals() const {
        std::vector<std::string> refused;
        for (const auto& text : link.linesFromServer())
            if (Line(text).number("RESPONSE_CODE") != 0)
                refused.push_back(text);
        return refused;
    }

    // While a hand runs, the model holds each of the 52 cards exactly once, less the stock.
    void checkCards(const std::string& call, const GameState& table) {
        Numbers all = sorted(cardsOnTable(table));
        if (all.empty())
            return;
        const bool distinct = std::adjacent_find(all.begin(), all.end()) == all.end();
        const bool complete = static_cast<int>(all.size()) + table.getClosedDeckSize() == 52;
        if (!distinct || !complete)
            cardFaults.push_back(call + ": " + std::to_string(all.size()) + " cards placed, " +
                                 std::to_string(table.getClosedDeckSize()) + " in the stock" +
                                 (distinct ? "" : ", some twice"));
    }

    // Loading the profile registers it over HTTP, which opens the socket session.
    void registerAndAuthenticate() {
        players().initPlayer();
        ASSERT_TRUE(runUntil([&] { return heard("SOCKETAUTHENTICATED"); })) << "no socket session";
        ASSERT_TRUE(runUntil([] { return players().getCurrentPlayerData()->getServerplayerId() > 0; }));
        EXPECT_EQ(players().getCurrentPlayerData()->getServerplayerId(),
                  server.accounts().findByGuid(players().getCurrentPlayerData()->getGuid())->id);
    }

    // The lobby's table start.
    void sitDown() {
        queue().stopProcessFromPlay();
        handler().onPlay(players().getCurrentPlayerData()->getLevelNumber(), STAKE);
    }

    WritableFolder folder;
    shell::DesktopShell shell;
    refserver::RefServer server;
    bool serverStarted = server.start();
    ReferenceServerLink link{server.socketPort()};
    engine::testing::Pump pump;
    EventLog events;
    TablePlay play;
    std::vector<std::string> cardFaults;
};

TEST_F(ReferenceServerTest, WholeHandsWithARestoreInTheMiddle) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    EXPECT_EQ(clientBalance(), serverBalance()) << "the registration names the server's balance";

    sitDown();
    std::vector<std::pair<int, int>> balancesAtDeals; // client, server, once the stake is paid
    play.onShown = [&](const std::string& call, const GameState& shownTable) {
        checkCards(call, shownTable);
        if (call.starts_with("showAllOpponents"))
            balancesAtDeals.emplace_back(clientBalance(), serverBalance());
    };

    // The first hand to its end and the deal of the second.
    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 1 && play.deals == 2; })) << play.calls.size();

    // Mid-hand, on the player's turn, the line goes down.
    TableView beforeDrop;
    play.holdTurn = [&] {
        if (link.connections() > 1)
            return false;
        beforeDrop = TableView::of(table());
        link.cut();
        return true;
    };
    ASSERT_TRUE(runUntil([&] { return heard("RESTOREAVAILABLE"); }))
        << "no restore offered after the reconnect";
    EXPECT_EQ(link.connections(), 2);
    // What the lobby does with a restore on offer.
    players().getCurrentSocketNetworkUtil()->sendGameSync(false);
    queue().appForeground();
    players().setRestoreAvailable(false);
    ASSERT_TRUE(runUntil([&] { return play.saw("onGameSyncTurnStart(1)"); })) << "the table was not rebuilt";
    ASSERT_EQ(serverLines(208).size(), 1u);
    EXPECT_EQ(TableView::of(table()), beforeDrop) << "the server's table after the restore";

    // The rest of that hand, the next one, and the deal after it.
    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 3 && play.deals == 4; })) << play.calls.size();
    play.holdTurn = [] { return true; };
    ASSERT_TRUE(settle()) << "a message was never completed";
    controller().onLeaveRoom();
    ASSERT_TRUE(runUntil([&] { return !serverLines(237).empty(); }));
    ASSERT_TRUE(settle()) << "a message was never completed";

    EXPECT_EQ(refusals(), std::vector<std::string>{}) << "the server refused what the client sent";
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0) << "two messages shown at once";
    EXPECT_EQ(play.timeouts, 0);
    ASSERT_EQ(balancesAtDeals.size(), 4u);
    for (const auto& [client, server] : balancesAtDeals)
        EXPECT_EQ(client, server) << "balances after the payout and the next stake";
    // The seeded deals give the player and the bots spreads, hits and knocks of their own, a stock
    // rebuilt from the discard pile and a hand drawn when it runs out again.
    const std::set<int> expected = {101, 102, 204, 205, 206, 207, 208, 211, 212, 213, 214,
                                    215, 216, 219, 220, 221, 222, 230, 237, 270, 271};
    const std::set<int> seen = serverIds();
    EXPECT_TRUE(std::includes(seen.begin(), seen.end(), expected.begin(), expected.end()));
    auto reshuffles = [&](int id) {
        const auto draws = serverLines(id);
        return std::count_if(draws.begin(), draws.end(), [](const Line& draw) {
            return draw.document["CLOSED_DECK_CARDS"].GetStringLength() > 0;
        });
    };
    EXPECT_GT(reshuffles(213) + reshuffles(214), 0);
    const auto ends = serverLines(271);
    EXPECT_TRUE(std::any_of(ends.begin(), ends.end(),
                            [](const Line& end) { return end.document["DRAWN"].GetBool(); }));
}

// The session's own requests against the server's answers: a pause outside a hand is refused, a
// chat code comes back to the table, and a pause during a hand rebuilds it from the game sync
// the session sends on the acceptance, as after a spell in the background.
TEST_F(ReferenceServerTest, PauseChatAndResumeFromTheBackground) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    auto* session = players().getCurrentSocketNetworkUtil();
    session->sendPausePacket();
    ASSERT_TRUE(runUntil([&] { return heard("PAUSE_GAME_FAIL"); })) << "a pause without a hand is refused";

    bool resumed = false;
    play.holdTurn = [&] { return !resumed; };
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.saw("playerTurnStart()"); }));
    controller().sendChatMessage("M3");
    ASSERT_TRUE(runUntil([&] { return play.saw("showChatFromOpp(M3,1)"); })) << "the chat did not come back";

    const TableView beforePause = TableView::of(table());
    queue().appBackground();
    session->sendPausePacket();
    ASSERT_TRUE(runUntil([&] { return play.saw("onGameSyncTurnStart(1)"); })) << "the table was not rebuilt";
    resumed = true;
    EXPECT_EQ(TableView::of(table()), beforePause) << "the server's table after the resume";
    EXPECT_EQ(Line(serverLines(208).front().text).number("ROOM_STATE"), 3);

    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 1 && play.deals == 2; })) << play.calls.size();
    play.holdTurn = [] { return true; };
    controller().onLeaveRoom();
    ASSERT_TRUE(runUntil([&] { return !serverLines(237).empty(); }));
    ASSERT_TRUE(settle()) << "a message was never completed";

    ASSERT_EQ(refusals().size(), 1u);
    EXPECT_EQ(Line(refusals().front()).id(), 118);
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0);
    EXPECT_EQ(clientBalance(), serverBalance());
}

// Turns that run out while the player does nothing: the server draws and discards for the player
// and takes the seat after the third, which the player then learns from the refused pause.
class ReferenceServerTimeoutTest : public ReferenceServerTest {
protected:
    static constexpr int TURN_MS = 300;

    ReferenceServerTimeoutTest() : ReferenceServerTest(shortTurns()) {}

    static refserver::ServerOptions shortTurns() {
        auto options = serverOptions();
        options.hall.rules.turnMs = TURN_MS;
        return options;
    }
};

TEST_F(ReferenceServerTimeoutTest, TheServerPlaysMissedTurnsThenTakesTheSeat) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    play.holdTurn = [] { return true; };
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.timeouts == 3; })) << play.calls.size();
    ASSERT_TRUE(runUntil([&] { return !serverLines(112).empty(); })) << "no word of the lost seat";
    ASSERT_TRUE(settle()) << "a message was never completed";

    queue().appBackground();
    players().getCurrentSocketNetworkUtil()->sendPausePacket();
    ASSERT_TRUE(runUntil([&] { return heard("PAUSE_GAME_FAIL"); })) << "the pause found a seat";

    EXPECT_EQ(serverLines(213).size(), 3u);
    for (const auto& line : serverLines(213))
        EXPECT_TRUE(line.document["TIMED_OUT"].GetBool()) << line.text;
    EXPECT_EQ(serverLines(215).size(), 3u);
    // The alert bypasses the queue, so it shows up as soon as it arrives.
    EXPECT_TRUE(std::any_of(play.calls.begin(), play.calls.end(),
                            [](const std::string& call) { return call.starts_with("showAlertMessage("); }));
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0);
    EXPECT_EQ(clientBalance(), serverBalance()) << "the stake of the abandoned hand is lost on both sides";
}

// A change of opponent during the countdown to the next hand: the play code as a number moves
// the player to another table at the same stake, where play goes on.
class ReferenceServerChangeTest : public ReferenceServerTest {
protected:
    ReferenceServerChangeTest() : ReferenceServerTest(longCountdown()) {}

    // The next hand at the first table never comes while the test looks.
    static refserver::ServerOptions longCountdown() {
        auto options = serverOptions();
        options.hall.rules.restartMs = 60'000;
        return options;
    }
};

TEST_F(ReferenceServerChangeTest, ChangeOfOpponentMovesThePlayerToAnotherTable) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.saw("restartWithCounter(60)"); })) << play.calls.size();
    const int firstRoom = handler().getRoomId();
    controller().onChangeOpponentClick();
    ASSERT_TRUE(runUntil([&] { return play.deals == 2; })) << "no deal at the new table";
    EXPECT_NE(handler().getRoomId(), firstRoom);
    EXPECT_EQ(table().getCurrentRoomId(), handler().getRoomId());

    ASSERT_TRUE(runUntil([&] { return play.handsEnded == 2; })) << play.calls.size();
    play.holdTurn = [] { return true; };
    controller().onLeaveRoom();
    ASSERT_TRUE(runUntil([&] { return !serverLines(237).empty(); }));
    ASSERT_TRUE(settle()) << "a message was never completed";

    EXPECT_EQ(serverLines(204).size(), 2u);
    EXPECT_EQ(serverLines(205).size(), 2u);
    EXPECT_EQ(refusals(), std::vector<std::string>{});
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
    EXPECT_EQ(play.overlaps, 0);
    EXPECT_EQ(clientBalance(), serverBalance());
}

} // namespace
