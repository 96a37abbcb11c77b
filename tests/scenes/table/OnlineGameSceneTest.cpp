#include "../../net/ScriptedPeer.h"
#include "../../online/GamePacketHandlerHarness.h"
#include "CardNames.h"
#include "TableSceneFixture.h"
#include "cards/PlayerCardManager.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/testing/Pump.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/MainActivity.h"
#include "platform/shell/SocketClient.h"
#include "scenes/table/SceneLookup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}
GamePacketHandler& handler() {
    return DispatcherHarness::handler();
}

std::string line(int packetId, const std::string& members = "") {
    return R"({"PACKET_ID":)" + std::to_string(packetId) + R"(,"RESPONSE_CODE":0)" +
           (members.empty() ? "" : "," + members) + "}\n";
}

std::string seatLine(int seat, const std::string& name) {
    return line(207, R"("ROOM_ID":12,"POSITION_IDX":)" + std::to_string(seat) + R"(,"PLAYER_DETAILS":{"PLAYER_NAME":")" +
                         name + R"(","PLAYER_LEVEL":4,"PLAYER_ID":3)" + std::to_string(seat) +
                         R"(,"PROFILE_PIC":"ann.png"})");
}

// A deal to the player (seat 2) and the opponents of `hands` (seat, cards).
std::string dealLine(const std::string& ownHand, const std::vector<std::pair<int, std::string>>& others,
                     const std::string& open, const std::string& closed, int dealerSeat) {
    std::string list = R"({"POSITION_IDX":2,"HAND_CARD_DETAIL":")" + cards(ownHand) + R"("})";
    for (const auto& [seat, hand] : others)
        list += R"(,{"POSITION_IDX":)" + std::to_string(seat) + R"(,"HAND_CARD_DETAIL":")" + cards(hand) + R"("})";
    return line(211, R"("ROOM_ID":12,"DEALER_POSITION_IDX":)" + std::to_string(dealerSeat) +
                         R"(,"POSITION_DETAIL_LIST":[)" + list + R"(],"OPEN_DECK_CARDS":")" + cards(open) +
                         R"(","CLOSED_DECK_CARDS":")" + cards(closed) + R"(")");
}

std::string turnLine(int seat) {
    return line(212, R"("ROOM_ID":12,"POSITION_IDX":)" + std::to_string(seat) + R"(,"TURN_TIMER":30,"ROUND_ID":5)");
}

const std::string ONE_OPPONENT_HAND = "AS 2S 3S 4S 9H KD 5C 6C JH QC";
const std::string ANN_HAND = "AH 2H 3H 7C 8C 9C 10C 5S 6D 8H";

// The player's side of a table on a real socket, shown on the real table scene: the desktop
// socket client connected to a scripted server on 127.0.0.1, the session, the packet queue, the
// dispatcher and the controller. The test thread is the main thread and taps the scene.
class OnlineGameSceneTest : public ::testing::Test {
protected:
    OnlineGameSceneTest() {
        shell::installMainActivity(shell);
        shell::installSocketClient(shell, "127.0.0.1", peer.port());
        handler().setTableSceneFactory([] { return GameScene::createScene(); });
        players().getCurrentPlayerData()->setSortDetails("BYRANK");
    }

    // Connects, authenticates and starts a table at level 3 and stake 500; the scene is ready.
    void playTable() {
        players().getCurrentPlayerData()->setGuid("guid-9");
        players().connectSocket("host named by the server");
        ASSERT_TRUE(peer.accept());
        peer.readLine();
        peer.send(line(101, R"("RESTORE":false,"PLAYER_ID":41)"));
        ASSERT_TRUE(
            harness.runUntil([] { return players().getCurrentPlayerData()->getServerplayerId() == 41; }));
        ASSERT_TRUE(harness.startTable(3, 500)) << "the new table scene reports ready";
        EXPECT_EQ(peer.readLine(), R"({"REQCODE":"4","LEVEL":3,"BUYIN":500})");
        showAndSettle(line(204), true);
        ASSERT_NE(table(), nullptr);
        ASSERT_NE(table()->getController(), nullptr);
    }

    // Seats Ann (seat 3) after the player (seat 2), and with `withBob` Bob (seat 1), then deals.
    void dealTable(bool withBob, const std::string& closed = "8D 9D 10D JD QD") {
        std::string seats = line(205, R"("ROOM_ID":12,"BET":500,"PRIZE":800)") +
                            line(206, R"("ROOM_ID":12,"POSITION_IDX":2)") + seatLine(3, "Ann");
        std::vector<std::pair<int, std::string>> others{{3, withBob ? "AH 2H 3H 7C 8C 9C 10C" : ANN_HAND}};
        std::string own = ONE_OPPONENT_HAND;
        if (withBob) {
            seats += seatLine(1, "Bob");
            others.emplace_back(1, "4H 5H 6H 7H 8H 9H 10H");
            own = "AS 2S 3S 4S 9H KD 5C";
        }
        const std::string deal = dealLine(own, others, "7D", closed, 3);
        peer.send(seats + deal);
        showAndSettle(deal);
    }

public:
    void checkDeal(bool twoOpponents, const std::string& layoutNode, size_t handSize) {
        const auto& hand = table()->state().handCardNodes;
        ASSERT_EQ(hand.size(), handSize);
        for (engine::Node* card : hand) {
            EXPECT_EQ(card->getParent()->getName(), layoutNode);
            EXPECT_TRUE(card->getChildByName("CardFront")->isVisible()) << "flipped before the completion";
        }
        EXPECT_EQ(PlayerCardManager::getInstance().getSafeCopy().size(), handSize) << "stored after the flip";
        EXPECT_EQ(table()->owedCompletions(), 0);
        EXPECT_EQ(label("ClosedDeckCard/Counter"), "5");
        EXPECT_EQ(label("PotPlayer1"), "$500");
        EXPECT_EQ(label("Player2/AvtarName"), "Ann");
        EXPECT_EQ(table()->state().opponentCardNodes[0].size(), twoOpponents ? 7u : 10u);
        EXPECT_EQ(table()->state().opponentCardNodes[1].size(), twoOpponents ? 7u : 0u);
        EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BET_DEDUCTED", false));
        EXPECT_EQ(diagnostics.about("completion without a message"), std::vector<std::string>{});
    }

protected:
    GameScene* table() const { return GameScene::getRunningTable(); }
    // Sends the message when it is not sent yet, waits until the queue hands it out, then
    // until it and everything before it are completed.
    void showAndSettle(const std::string& message, bool send = false) {
        if (send)
            peer.send(message);
        ASSERT_TRUE(harness.runUntil([&] { return handed(message); })) << message;
        ASSERT_TRUE(harness.settle()) << "not completed: " << message;
    }
    engine::Node* node(std::string_view path) const { return SceneLookup::find(table()->getRootNode(), path); }
    std::string label(std::string_view path) const {
        auto* text = dynamic_cast<engine::ui::Text*>(node(path));
        return text ? text->getString() : "?";
    }
    std::vector<std::string> handNames() const {
        std::vector<std::string> names;
        for (engine::Node* card : table()->state().handCardNodes)
            names.push_back(card->getName());
        return names;
    }
    bool handed(const std::string& message) const {
        const auto all = harness.handed();
        return std::find(all.begin(), all.end(), message.substr(0, message.size() - 1)) != all.end();
    }
    void tapHandCard(std::string_view name) {
        for (engine::Node* card : table()->state().handCardNodes)
            if (card->getName() == name) {
                harness.pump.tap(card->getChildByName("card_touch"));
                return;
            }
        ADD_FAILURE() << "no card " << name << " in hand";
    }

    TableSceneEnvironment environment;
    shell::DesktopShell shell;
    ScriptedPeer peer;
    DispatcherHarness harness;
    DiagnosticLines diagnostics;
};

// A deal lays the hand out under the layout node named for the seat count and completes once,
// after the last card has turned face up.
void expectDealLaidOut(OnlineGameSceneTest& test, bool twoOpponents, const std::string& layoutNode,
                       size_t handSize);

TEST_F(OnlineGameSceneTest, ADealToTwoPlayersLaysOutTenCards) {
    playTable();
    dealTable(false);
    expectDealLaidOut(*this, false, "CardsPlayer1", 10);
}

TEST_F(OnlineGameSceneTest, ADealToThreePlayersLaysOutSevenCards) {
    playTable();
    dealTable(true);
    expectDealLaidOut(*this, true, "CardsPlayer7_1", 7);
}

void expectDealLaidOut(OnlineGameSceneTest& test, bool twoOpponents, const std::string& layoutNode,
                       size_t handSize) {
    test.checkDeal(twoOpponents, layoutNode, handSize);
}

} // namespace
