#include "../../integration/ReferenceServerFixture.h"
#include "Sanitizers.h"
#include "cards/PlayerCardManager.h"
#include "player/GameData.h"
#include "player/LevelManager.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/SceneLookup.h"
#include "scenes/table/TableParts.h"

namespace {

using namespace reference_server;

// Whole hands against the reference server's bots on the real table scene: the player draws
// from the closed deck, spreads with the spread button whenever it shows, and throws the highest
// card outside a meld, all through the scene's own operations; the scene knocks when the hand
// runs empty and shows the end of each hand.
class ReferenceServerGameSceneTest : public ReferenceServerTest {
protected:
    ReferenceServerGameSceneTest() {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        handler().setTableSceneFactory([] { return GameScene::createScene(); });
    }

    GameScene* scene() const { return GameScene::getRunningTable(); }
    bool idle() const {
        GameScene* table = scene();
        return table && table->owedCompletions() == 0 && queue().getQueueSize() == 0;
    }

    enum class Move { None, Draw, Spread, Discard };

    // One look at the table: the player's next move, when it is the player's to make. The model
    // is read only while the worker processes nothing, as the scene itself reads it.
    Move nextMove(GameScene& table, engine::ui::Widget*& spreadButton, int& discard) const {
        GameState* model = table.gameState();
        if (!model || !model->isGameStarted() || model->getCurrentPlayerTableIdx() != 1)
            return Move::None;
        auto& state = table.state();
        if (!state.drewThisTurn) {
            // The player's countdown runs from the turn's start to its end: a deal alone is no turn.
            engine::Node* countdown = SceneLookup::find(table.getRootNode(), "TimerPlayer1");
            return countdown && countdown->isVisible() ? Move::Draw : Move::None;
        }
        if (!state.discardAllowed)
            return Move::None;
        engine::Node* spread = SceneLookup::find(table.getRootNode(), "Spread");
        spreadButton = dynamic_cast<engine::ui::Widget*>(SceneLookup::find(spread, "SpreadBtn"));
        if (spread && spread->isVisible() && spreadButton && spreadButton->isTouchEnabled() &&
            model->getAvailableSpreadbox() > 0)
            return Move::Spread;
        int highest = -1;
        for (const auto& entry : PlayerCardManager::getInstance().getSafeCopy()) {
            if (entry.cardNumber == state.lockedDiscardCard)
                continue;
            const int rank = Card(entry.cardNumber).getCardIdx() + (entry.grouped ? 0 : 100);
            if (rank > highest) {
                highest = rank;
                discard = entry.cardNumber;
            }
        }
        return discard > 0 ? Move::Discard : Move::None;
    }

    void playerMove() {
        GameScene* table = scene();
        if (!table || !idle())
            return;
        Move move = Move::None;
        engine::ui::Widget* spreadButton = nullptr;
        int discard = -1;
        if (auto hold = queue().holdWhileIdle())
            move = nextMove(*table, spreadButton, discard);
        switch (move) {
        case Move::Draw:
            table->onClosedDeckTouch();
            return;
        case Move::Spread:
            table->onButtonTouched(spreadButton, engine::ui::Widget::TouchEventType::ENDED);
            ++spreads;
            return;
        case Move::Discard:
            table->onPlayerDiscardTouch(std::to_string(discard));
            return;
        case Move::None:
            return;
        }
    }

    bool playUntil(const std::function<bool()>& done) {
        return runUntil(
            [&] {
                playerMove();
                return done();
            },
            std::chrono::seconds(60));
    }
    int handsOver() const { return static_cast<int>(serverLines(270).size() + serverLines(271).size()); }

    int spreads = 0;
};

TEST_F(ReferenceServerGameSceneTest, WholeHandsEndWithTheBalanceAndLevelOfTheServersAccount) {
    // Whole turns against the server's real-time bots and timers; the races of this path are covered
    // under ThreadSanitizer by the scripted-peer table tests.
    if (kThreadSanitizer)
        GTEST_SKIP() << "too slow under ThreadSanitizer for the server's real-time turns";
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    sitDown();
    std::vector<std::string> mismatches;
    int checkedHands = 0;
    ASSERT_TRUE(playUntil([&] {
        // Between hands (the rematch countdown on screen), the account and the screen agree.
        if (handsOver() > checkedHands && idle() &&
            serverLines(230).size() >= static_cast<size_t>(handsOver())) {
            checkedHands = handsOver();
            if (clientBalance() != serverBalance())
                mismatches.push_back("hand " + std::to_string(checkedHands) + ": balance " +
                                     std::to_string(clientBalance()) + " on screen, " +
                                     std::to_string(serverBalance()) + " at the server");
        }
        return checkedHands >= 3;
    })) << "hands over: "
        << handsOver();
    EXPECT_EQ(mismatches, std::vector<std::string>{});
    // The seeded deals end in an opponent's knock and in drawn hands, with spreads of the player's.
    const auto ends = serverLines(271);
    EXPECT_TRUE(std::any_of(ends.begin(), ends.end(),
                            [](const Line& end) { return !end.document["DRAWN"].GetBool(); }));
    EXPECT_TRUE(std::any_of(ends.begin(), ends.end(),
                            [](const Line& end) { return end.document["DRAWN"].GetBool(); }));
    EXPECT_GT(spreads, 0);
    EXPECT_FALSE(serverLines(221).empty());
    EXPECT_EQ(refusals(), std::vector<std::string>{}) << "the server refused what the scene sent";
    EXPECT_EQ(players().getCurrentPlayerData()->getLevelNumber(),
              players().getLevelManager()->getCurrentLevel());
    auto account = [&] { return server.accounts().findByGuid(players().getCurrentPlayerData()->getGuid()); };
    EXPECT_TRUE(runUntil([&] {
        return account()->level == players().getCurrentPlayerData()->getLevelNumber() &&
               account()->gamesPlayed == players().getCurrentGameData()->getGamesPlayed();
    })) << "the profile sync after the last hand carries the level and the games played";
}

} // namespace
