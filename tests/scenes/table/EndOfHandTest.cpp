/*
 * Plays the end of a hand on a small hand-built node tree and checks, against a clock the tests
 * advance themselves, what is shown, what is paid and when the message is completed. The fixture
 * is also the listener of EndOfHand, so callbacks land in counters and lists that the tests read.
 * A hand test sets the balance, calls deal to fill the table state, then starts the sequence and
 * pumps time. Balance, level and game data live in the PlayerDataManager singleton, which the
 * sequence changes and the tests read back.
 */
#include "scenes/table/EndOfHand.h"

#include "CardNames.h"
#include "TablePartTest.h"
#include "platform/engine/Button.h"
#include "platform/engine/Text.h"
#include "player/GameData.h"
#include "player/LevelManager.h"
#include "player/PlayerDataManager.h"

#include <utility>
#include <vector>

namespace {

using engine::Node;

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

// The end-of-hand nodes of a table: the pots, the seats, the win panel and the popups, with a
// main timeline that holds the animations the sequence waits for.
class EndOfHandTest : public TablePartTest, public EndOfHand::Listener {
protected:
    // Nodes are found by name, so the names here must match those looked up in the tests exactly,
    // down to the spelling ChampiomLeague. Seat markers, popups and the win panel start hidden, so
    // a later visible() proves that the code under test showed them.
    void SetUp() override {
        TablePartTest::SetUp();
        for (const char* pot : {"GamePot", "GamePot_All"}) {
            auto label = engine::ui::Text::create();
            label->setName(pot);
            root->addChild(label);
        }
        add(root.get(), "PotBg");
        add(root.get(), "PotBg_All");
        add(root.get(), "WinCoinsParticles");
        for (int position = 1; position <= 3; ++position) {
            Node* seat = add(root.get(), "Player" + std::to_string(position));
            for (const char* child : {"PlayerWin", "PlayersWinGlow", "Win", "PlayerActive", "PlayersTurn"})
                add(seat, child)->setVisible(false);
        }
        add(root.get(), "Win", {}, "winScene/Win1/Win1.csb")->setVisible(false);
        add(root.get(), "ProLeague", {}, "LeagueUnlocked/ProLeague.csb")->setVisible(false);
        add(root.get(), "ChampiomLeague", {}, "LeagueUnlocked/ChampionLeague.csb")->setVisible(false);
        add(root.get(), "LevelupPopup", {}, "LevelUpdatePopupScene/LevelUpdatePopup1/LevelUpdatePopup1.csb")
            ->setVisible(false);
        Node* insufficient = add(root.get(), "InsuffMsgNode");
        insufficient->setVisible(false);
        Node* panel = add(insufficient, "RateUs");
        for (const char* button : {"CloseBtn", "BuyBtn", "LobbyBtn"}) {
            auto widget = engine::ui::Button::create();
            widget->setName(button);
            panel->addChild(widget);
        }
        auto change = engine::ui::Button::create();
        change->setName("ChangeOpponentBtn");
        root->addChild(change);
        auto rematch = engine::ui::Text::create();
        rematch->setName("RematchText");
        rematch->setVisible(false);
        root->addChild(rematch);

        // Ranges are in frames, run at 60 a second: DeadwoodStart spans 0 to 30 and so lasts the
        // 0.5 s that the tests count first in their waiting times.
        auto data = std::make_shared<engine::TimelineData>();
        data->animations = {{"DeadwoodStart", 0, 30},
                            {"ButtonsAppear", 40, 60},
                            {"WinPlayer1", 70, 100},
                            {"WinPlayer2", 110, 140},
                            {"WinPlayer3", 150, 180}};
        data->duration = 180;
        main = engine::ActionTimeline::create(data);
        root->runAction(main);
        end = std::make_unique<EndOfHand>(root.get(), main.get(), *this);
        players().getCurrentGameData();
    }

    // Stake 500 at room 12; the player (seat 1) against the opponents of `hands` (seats 2, 3).
    void deal(const std::string& own, const std::vector<std::string>& opponents) {
        table.currentGameCashDetails(12, 500, 800);
        table.setPlayerPosition(1);
        // The player's cards go in first as seat 1; opponents[0] becomes seat 2 and opponents[1]
        // seat 3.
        std::vector<_playerCardStruct> hands{{1, formatCardList(::hand(own))}};
        for (size_t i = 0; i < opponents.size(); ++i) {
            const int seat = static_cast<int>(i) + 2;
            table.opponentProfileDetails(seat, "Opponent" + std::to_string(seat), 3, 30 + seat, "pic.png");
            hands.push_back({seat, formatCardList(::hand(opponents[i]))});
        }
        table.currentGameCards("", "", hands, {});
        // The table state takes the knock before the sequence does, so a test can assert isTie()
        // or isPlayerWinner() as a precondition right after dealing.
        table.startKnockProcess(false, 1);
    }
    void setBalance(int balance) { players().getCurrentPlayerData()->setBalance(balance); }
    std::string potText(const char* name) const {
        return root->getChildByName<engine::ui::Text>(name)->getString();
    }
    // Walks the path one name at a time from root. For Player1/PlayerWin the slash is at index 7,
    // so Player1 is looked up first, start moves to 8 and PlayerWin follows. A name that is not
    // found gives false, just like a hidden node.
    bool visible(const std::string& path) const {
        Node* node = root.get();
        size_t start = 0;
        while (node) {
            const size_t slash = path.find('/', start);
            node = node->getChildByName(
                path.substr(start, slash == std::string::npos ? path.npos : slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        return node && node->isVisible();
    }
    // Runs the clock for `seconds`, noting each new text of a label.
    std::vector<std::string> watch(const char* label, double seconds) {
        // The list begins with the text after the first frame. Only repeats in a row are dropped,
        // so a text that came back later would be listed again.
        std::vector<std::string> texts;
        for (double t = 0; t < seconds; t += engine::testing::Pump::kFrameSeconds) {
            pump.frame();
            const std::string now = potText(label);
            if (texts.empty() || texts.back() != now)
                texts.push_back(now);
        }
        return texts;
    }

    GameControllerInterface* controller() override { return &recorder; }
    GameState* gameState() override { return &table; }
    void completeMessage() override { recorder.onPacketProcessComplete(); }
    // Takes a snapshot at the moment of the call, because totals read at the end could not show
    // the order: {0, 10800} means the money was in the balance while no completion had been
    // reported.
    void handEndShown() override {
        endsShown.push_back({recorder.completions, players().getCurrentPlayerData()->getBalance()});
    }
    std::vector<Node*> handCards() override { return {}; }
    std::vector<Node*> opponentCards(int) override { return {}; }
    void setCardFace(Node*, const Card&) override {}
    void removeHandTouches() override { ++touchRemovals; }
    void lockTurn() override { ++turnLocks; }
    void stopBeep() override {}
    void disableChat() override { ++chatDisabled; }
    void hideSpreadBoxCards() override { ++boxesHidden; }
    void wireButton(Node* button) override { wired.push_back(button->getName()); }
    void refreshBalance() override { ++balanceRefreshes; }

    engine::RefPtr<engine::ActionTimeline> main;
    // Declared after main so that it is destroyed first, while the timeline it was given still
    // exists.
    std::unique_ptr<EndOfHand> end;
    std::vector<std::string> wired;
    // Each time the end was shown: the completions reported before it, and the balance then.
    std::vector<std::pair<int, int>> endsShown;
    int touchRemovals = 0;
    int turnLocks = 0;
    int chatDisabled = 0;
    int boxesHidden = 0;
    int balanceRefreshes = 0;
};

// The player holds three runs and a lone two, and wins the prize of 800. The balance receives all
// of it when the payout starts, while the label is still draining.
TEST_F(EndOfHandTest, TheWinnersPotDrainsStepByStepToZeroIntoTheBalance) {
    setBalance(10000);
    deal("AS 2S 3S 4D 5D 6D 7C 8C 9C 2H", {"KS KH QD QC JD 10D 9S 9H 8S 8H"});
    end->startKnockProcess(false, 1);
    EXPECT_EQ(chatDisabled, 1);
    EXPECT_EQ(boxesHidden, 1);
    // DeadwoodStart (0.5 s), a second to the winner, the big win panel and two pauses of 1 s.
    pump.advance(0.5 + 1 + 2);
    EXPECT_EQ(end->getPaidOutAmount(), 300) << "the first step is taken when the payout starts";
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), 10800);
    EXPECT_EQ(balanceRefreshes, 1);
    EXPECT_EQ(recorder.completions, 0);
    // The steps shrink with the amount left: hundreds from 300 to 100, one step of 50, tens from
    // 50 to 10, then ones down to 0.
    const auto texts = watch("GamePot", 4.0);
    EXPECT_EQ(texts, (std::vector<std::string>{"$300", "$200", "$100", "$50", "$40", "$30", "$20", "$10",
                                               "$9", "$8", "$7", "$6", "$5", "$4", "$3", "$2", "$1", "$0"}));
    EXPECT_FALSE(visible("GamePot")) << "hidden on the step after 0";
    EXPECT_FALSE(visible("PotBg"));
    EXPECT_TRUE(visible("Player1/PlayerWin"));
    pump.advance(2);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_EQ(players().getCurrentGameData()->getGamesWon(), 1);
    EXPECT_EQ(players().getCurrentGameData()->getTotalWin(), 800);
    pump.advance(5);
    EXPECT_EQ(recorder.completions, 1) << "one completion a hand";
    EXPECT_EQ(endsShown, (std::vector<std::pair<int, int>>{{0, 10800}}))
        << "once, paid, before its completion";
}

// Both hands are three runs and a two, so the prize is halved: 800 / 2 = 400. The share counts
// towards the total win, but a tie is not a game won.
TEST_F(EndOfHandTest, ATwoPlayerTiePaysEachFourHundredAtStakeFiveHundredWithoutABigWin) {
    setBalance(10000);
    deal("AS 2S 3S 4D 5D 6D 7C 8C 9C 2H", {"AH 2H 3H 4C 5C 6C 7D 8D 9D 2C"});
    ASSERT_TRUE(table.isTie());
    end->startKnockProcess(false, 1);
    pump.advance(0.5 + 1 + 0.1);
    EXPECT_FALSE(visible("Win")) << "a tie share is no big win";
    EXPECT_TRUE(visible("GamePot_All"));
    const auto texts = watch("GamePot_All", 5.0);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "$400") << "what the opponent's share leaves in the pot";
    EXPECT_EQ(texts[1], "$300") << "then the player's share drains from it";
    EXPECT_EQ(texts.back(), "$0");
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), 10400);
    pump.advance(3);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_EQ(players().getCurrentGameData()->getGamesWon(), 0);
    EXPECT_EQ(players().getCurrentGameData()->getTotalWin(), 400);
}

// Each hand is two runs and a two. The 400 paid is not the prize of 800 split three ways, which
// would be about 267; it is the stake of 500 less 100.
TEST_F(EndOfHandTest, AThreeWayTieListsThreeTwoOneAndPaysEachTheStakeLessTheHouseShare) {
    setBalance(10000);
    deal("AS 2S 3S 4D 5D 6D 2H", {"AH 2H 3H 4C 5C 6C 2C", "AD 2D 3D 4S 5S 6S 2D"});
    ASSERT_TRUE(table.allThreeWinGame());
    end->startKnockProcess(false, 1);
    pump.advance(0.5 + 1 + 0.1);
    EXPECT_FALSE(visible("Player3/PlayerWin")) << "no seat is singled out when all tie";
    pump.advance(12);
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), 10400);
    EXPECT_EQ(recorder.completions, 1);
}

TEST_F(EndOfHandTest, ANewLevelShowsItsPopupAndCompletesWhenThePopupEnds) {
    struct Case {
        const char* label;
        int fromLevel;
        const char* popup;
    } cases[] = {
        {"level 25: the pro league", 24, "ProLeague"},
        {"level 50: the champion league", 49, "ChampiomLeague"},
        {"any other level: the level popup", 7, "LevelupPopup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelManager* levels = players().getLevelManager();
        // The thresholds are indexed from zero: entry 24 is the score at which level 25 begins.
        levels->setLevel(c.fromLevel + 1, static_cast<float>(LevelManager::levelThresholds()[c.fromLevel]));
        // The cases share one fixture, so completions add up and each case compares with the count
        // at its own start.
        const int before = recorder.completions;
        end->showLevelUpPopup();
        EXPECT_TRUE(visible(c.popup));
        pump.advance(1);
        EXPECT_EQ(recorder.completions, before) << "not before the popup ends";
        pump.advance(2);
        EXPECT_FALSE(visible(c.popup));
        EXPECT_EQ(recorder.completions, before + 1);
        ASSERT_FALSE(endsShown.empty());
        EXPECT_EQ(endsShown.back().first, before) << "shown when the popup ends, before the completion";
    }
    EXPECT_EQ(root->getChildByName("LevelupPopup")
                  ->getChildByName("MidStarAndLevel")
                  ->getChildByName<engine::ui::Text>("Level")
                  ->getString(),
              std::to_string(players().getLevelManager()->getCurrentLevel()));
}

// The score starts one point short of level 25, so the points of this single win are enough to
// reach it.
TEST_F(EndOfHandTest, AWinThatRaisesTheLevelShowsThePopupBeforeTheButtons) {
    setBalance(10000);
    LevelManager* levels = players().getLevelManager();
    levels->setLevel(24, static_cast<float>(LevelManager::levelThresholds()[24]) - 1);
    deal("AS 2S 3S 4D 5D 6D 7C 8C 9C 2H", {"KS KH QD QC JD 10D 9S 9H 8S 8H"});
    end->startKnockProcess(false, 1);
    // The sum is 7.26 s: 3.5 s up to the payout, as in the single-winner test, then time for the
    // popup to open. The completion is still held back here and comes once the popup has ended.
    pump.advance(0.5 + 1 + 2 + 2.66 + 1.1);
    EXPECT_EQ(levels->getCurrentLevel(), 25);
    EXPECT_EQ(players().getCurrentPlayerData()->getLevelNumber(), 25);
    EXPECT_TRUE(visible("ProLeague"));
    EXPECT_EQ(recorder.completions, 0);
    pump.advance(3);
    EXPECT_EQ(recorder.completions, 1);
}

// Watching for 7 s, longer than five numbers need, shows that the text does not go on to 0. The
// completion is checked before a frame runs, so restartWithCounter itself must report it.
TEST_F(EndOfHandTest, TheRematchCountdownShowsFiveToOneASecondApartAndStaysAtOne) {
    end->restartWithCounter(5);
    EXPECT_EQ(recorder.completions, 1) << "the countdown does not hold the next message";
    EXPECT_TRUE(visible("RematchText"));
    const auto texts = watch("RematchText", 7);
    EXPECT_EQ(texts, (std::vector<std::string>{"Rematch In 5 Secs", "Rematch In 4 Secs", "Rematch In 3 Secs",
                                               "Rematch In 2 Secs", "Rematch In 1 Secs"}));
}

// The player has 300, less than the stake of 500, and loses, so no winnings lift the balance
// first. CloseBtn is hidden and not wired, which leaves buying chips or going to the lobby.
TEST_F(EndOfHandTest, ABalanceBelowTheStakeAfterAHandLeavesTheTableAndOffersChips) {
    setBalance(300);
    deal("KS KH QD QC JD 10D 9S 9H 8S 8H", {"AS 2S 3S 4D 5D 6D 7C 8C 9C 2H"});
    ASSERT_FALSE(table.isPlayerWinner());
    end->startKnockProcess(false, 2);
    pump.advance(8);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_TRUE(visible("Player2/PlayerWin"));
    EXPECT_TRUE(recorder.called("onLeaveRoom"));
    EXPECT_TRUE(visible("InsuffMsgNode"));
    EXPECT_FALSE(visible("InsuffMsgNode/RateUs/CloseBtn"));
    EXPECT_FALSE(root->getChildByName<engine::ui::Button>("ChangeOpponentBtn")->isEnabled());
    EXPECT_EQ(wired, (std::vector<std::string>{"BuyBtn", "LobbyBtn"}));
}

// A tap answers no message, so it must not report a completion. TimerPlayer1 is added here because
// SetUp does not build it, and visible() is false for an absent node too.
TEST_F(EndOfHandTest, TheKnockSendsTheRequestAndLocksTheHand) {
    add(root.get(), "TimerPlayer1");
    end->onKnockButtonTap();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"sendKnockPacket(false)"});
    EXPECT_EQ(touchRemovals, 1);
    EXPECT_EQ(turnLocks, 1);
    EXPECT_FALSE(visible("TimerPlayer1"));
    EXPECT_EQ(recorder.completions, 0);
}

} // namespace
