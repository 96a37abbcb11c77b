#pragma once

// The real library against the reference server in this process, over 127.0.0.1, for tests that
// play whole hands: the fixture, its seeded dealer and the table as the player sees it.

#include "../net/NetTestSupport.h"
#include "FaultProxy.h"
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

namespace reference_server {

using Numbers = std::vector<int>;

constexpr int STAKE = 100;
constexpr int FRAMES_PER_LOOK = 15;

inline PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}
inline GamePacketHandler& handler() {
    return *GamePacketHandler::getInstance();
}
inline NetQueueManager& queue() {
    return *players().getQueueManager();
}

// Real time on the server with short waits, so that whole hands against its bots take a moment;
// the turn time stays long enough that no turn of the player runs out while the test works.
inline refserver::ServerOptions serverOptions() {
    refserver::ServerOptions options = refserver::withQuickBots();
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

inline Numbers numbers(const CardList& cards) {
    Numbers result;
    for (const Card& card : cards)
        result.push_back(card.getCardNumber());
    return result;
}

inline Numbers sorted(Numbers cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

// Every card the table model places: hands, decks and boxes.
inline Numbers cardsOnTable(const GameState& table) {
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

inline std::ostream& operator<<(std::ostream& out, const TableView& view) {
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
    // Without a clock the server runs on real time; a clock given must outlive the fixture.
    explicit ReferenceServerTest(refserver::ServerOptions options = serverOptions(),
                                 const refserver::Clock* clock = nullptr)
        : server(std::move(options), clock, std::make_unique<refserver::RandomDealer>(20261223)) {
        engine::testing::Pump::setUpView({1334, 750});
        DeploymentSettings settings;
        settings.useLocalServer(link.port(), server.httpPort());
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
    FaultProxy link{server.socketPort()};
    engine::testing::Pump pump;
    EventLog events;
    TablePlay play;
    std::vector<std::string> cardFaults;
};

} // namespace reference_server
