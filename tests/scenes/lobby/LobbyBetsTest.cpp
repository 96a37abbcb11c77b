/*
 * Tests the betting rules first on a bare BetTable and then through the lobby scene, with taps,
 * simulated time and recorded packets. The table turns an index, level, balance and session into a
 * decision, and the scene shows that decision as an alert, a popup, a return to the main view or a
 * play request. Scene tests set the player's data and the shell's answers before entering, then
 * open the bets, tap and advance the pump, because animations and delayed requests need time to
 * pass. The popups and the request are therefore checked at chosen moments.
 */
#include "LobbyFixture.h"
#include "platform/engine/Text.h"
#include "scenes/lobby/BetTable.h"

#include <algorithm>

namespace {

// A null node or one that is not a text gives "(no text)", so a wrong path shows up as a failed
// comparison and not as a crash.
std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::ui::Text*>(node);
    return label ? label->getString() : "(no text)";
}

// Remote values count as a whole: one bad number among six drops them all, so remote and built-in
// bets are not mixed.
TEST(BetTable, RemoteValuesThatAreMissingShortOrNegativeKeepTheBuiltInTable) {
    struct Case {
        const char* label;
        BetTable::Values amounts;
        BetTable::Values expected;
    };
    // Zero stands for a value that was not delivered. In the second case 200 and five other
    // numbers arrive, but the -400 alone brings back the built-in table.
    const Case cases[] = {
        {"remote", {200, 400, 800, 1600, 3200, 6400}, {200, 400, 800, 1600, 3200, 6400}},
        {"negative", {200, -400, 800, 1600, 3200, 6400}, BetTable::builtInAmounts},
        {"short (zeros at the end)", {200, 400, 800, 0, 0, 0}, BetTable::builtInAmounts},
        {"missing", {0, 0, 0, 0, 0, 0}, BetTable::builtInAmounts},
    };
    for (const auto& c : cases) {
        BetTable bets;
        bets.setAmounts(c.amounts);
        EXPECT_EQ(bets.amounts(), c.expected) << c.label;
    }
    BetTable bets;
    // The same rule holds for unlock levels: the 0 in third place rejects the other five.
    bets.setUnlockLevels({1, 1, 0, 8, 13, 20});
    EXPECT_EQ(bets.unlockLevels(), BetTable::builtInUnlockLevels);
    // Six bets have the indices 0 to 5. Outside that range there is no amount, and decide answers
    // Ignore even for a rich player of high level.
    EXPECT_EQ(bets.amount(6), std::nullopt);
    EXPECT_EQ(bets.amount(-1), std::nullopt);
    EXPECT_EQ(bets.decide(6, 20, 1000000, 1, true), BetTable::Decision::Ignore);
}

TEST(BetTable, TheLockIsCheckedBeforeTheBalanceAndAnExactBalanceIsEnough) {
    BetTable bets;
    using D = BetTable::Decision;
    struct Case {
        int index, level;
        long long balance;
        bool authenticated;
        D decision;
    };
    // With the built-in table bet 3 costs 1000 and opens at level 8. At level 1 with no money both
    // conditions fail and Locked wins; at level 8, 999 is one short and 1000 is enough. Bet 5
    // opens at level 20, so a million does not help at level 19. Without a session even an
    // affordable bet leads back to the lobby.
    const Case cases[] = {
        {3, 1, 0, true, D::Locked},        {3, 8, 999, true, D::InsufficientBalance},
        {3, 8, 1000, true, D::Join},       {3, 8, 1000, false, D::BackToLobby},
        {1, 1, 250, true, D::Join},        {0, 1, 99, true, D::InsufficientBalance},
        {5, 19, 1000000, true, D::Locked}, {5, 20, 5000, true, D::Join},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bets.decide(c.index, c.level, c.balance, 1, c.authenticated), c.decision)
            << "bet " << c.index << " level " << c.level << " balance " << c.balance;
    // With the locks off, level 1 may join the highest bet, provided the balance covers its 5000.
    bets.setLockLevelsApply(false);
    EXPECT_EQ(bets.decide(5, 1, 5000, 1, true), D::Join);
    // Bets 0 and 1 are never locked, whatever their unlock levels say.
    bets.setLockLevelsApply(true);
    // Bet 1 now asks for level 5 while the player has level 1, and the balance of 250 is exactly
    // its price.
    bets.setUnlockLevels({5, 5, 6, 8, 13, 20});
    EXPECT_EQ(bets.decide(1, 1, 250, 1, true), D::Join);
}

// Runs through the levels at which bets open, 3, 8, 13 and 20. At each one a lock mark disappears
// and the glow moves to the bet just opened.
TEST_F(LobbyTest, TheGlowRecommendsTheBetOfTheLevelBandAndLockMarksShowTheUnlockLevel) {
    struct Case {
        int level, games;
        const char* glow;
        std::vector<const char*> locked;
    };
    // The first two rows differ only in games played, which moves the glow from the first bet to
    // the second. At level 8 the mark of the 1000 bet is already gone, so reaching the level is
    // enough.
    const Case cases[] = {
        {1, 0, "Bet1Glow", {"Bet500BtnLocked", "Bet1000BtnLocked", "Bet2500BtnLocked", "Bet5000BtnLocked"}},
        {1, 1, "Bet2Glow", {"Bet500BtnLocked", "Bet1000BtnLocked", "Bet2500BtnLocked", "Bet5000BtnLocked"}},
        {2, 3, "Bet1Glow", {"Bet500BtnLocked", "Bet1000BtnLocked", "Bet2500BtnLocked", "Bet5000BtnLocked"}},
        {3, 3, "Bet3Glow", {"Bet1000BtnLocked", "Bet2500BtnLocked", "Bet5000BtnLocked"}},
        {8, 3, "Bet4Glow", {"Bet2500BtnLocked", "Bet5000BtnLocked"}},
        {13, 3, "Bet5Glow", {"Bet5000BtnLocked"}},
        {20, 3, "Bet6Glow", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", games " << c.games);
        // Must be set before enter, since the glow and marks are checked right after it with no
        // further update.
        players().getCurrentPlayerData()->setLevelNumber(c.level);
        players().getCurrentGameData()->setGamesPlayed(c.games);
        enter("game");
        // Goes through all glows and not just the expected one, so a second glow left on would
        // fail.
        for (auto glow : LobbyScene::_names.betGlows)
            EXPECT_EQ(visible({"SelectBet", glow}), glow == std::string_view(c.glow)) << glow;
        // A bet that has no lock mark has an empty name here, and there is no node to ask for.
        for (auto lock : LobbyScene::_names.betLocks) {
            if (lock.empty())
                continue;
            const bool expected = std::find(c.locked.begin(), c.locked.end(), lock) != c.locked.end();
            EXPECT_EQ(visible({"SelectBet", lock}), expected) << lock;
        }
        if (c.level == 1) {
            EXPECT_EQ(textOf(node({"SelectBet", "Bet1000BtnLocked", "Level"})), "8");
        }
        // The message depends on games played, not on the level: it is hidden for a player without
        // a game.
        EXPECT_EQ(visible({"SelectBet", "LevelUpMessage"}), c.games > 0);
    }
}

// Level 1 would otherwise show four marks and a glow, so their absence comes from the switch. Both
// shell answers must be in place before the scene is entered.
TEST_F(LobbyTest, WithoutLockLevelsThereAreNoMarksNoGlowAndLabelsComeFromTheRemoteAmounts) {
    shell.setAnswer(shell::mainActivityClassPath, "applyLockLevels", false);
    shell.setAnswer(shell::mainActivityClassPath, "getBuyIn",
                    std::vector<int>{150, 300, 600, 1200, 2500, 6000});
    players().getCurrentPlayerData()->setLevelNumber(1);
    enter("game");
    for (auto glow : LobbyScene::_names.betGlows)
        EXPECT_FALSE(visible({"SelectBet", glow})) << glow;
    for (auto lock : LobbyScene::_names.betLocks) {
        if (!lock.empty()) {
            EXPECT_FALSE(visible({"SelectBet", lock})) << lock;
        }
    }
    // Amounts are written without a separator for thousands, as in "$1200".
    const Texts labels = {"$150", "$300", "$600", "$1200", "$2500", "$6000"};
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(textOf(node({"SelectBet", LobbyScene::_names.betButtons[i], "bet_amt"})), labels[i]);
}

TEST_F(LobbyTest, ALockedBetShowsTheUnlockAlertEvenWhenTheBalanceIsAlsoTooLow) {
    players().getCurrentPlayerData()->setLevelNumber(1);
    // Too low for the 1000 bet, which is also locked at level 1, so both refusals would apply and
    // the alert shows which comes first.
    players().getCurrentPlayerData()->setBalance(10);
    receive(AUTHENTICATED);
    enterAndSettle("game");
    openBets();
    tap({"SelectBet", "Bet1000Btn"});
    pump.advance(0.3);
    ASSERT_TRUE(visible({"GenericAlert"}));
    EXPECT_FALSE(visible({"InsuffMsgNode"}));
    EXPECT_EQ(textOf(node({"GenericAlert", "BackToLobby", "TitleText"})), "Unlock");
    EXPECT_EQ(textOf(node({"GenericAlert", "BackToLobby", "Message"})), "Unlock this bet at Level 8");
    EXPECT_EQ(textOf(node({"GenericAlert", "BackToLobby", "OkText"})), "Ok");
    tap({"GenericAlert", "BackToLobby", "CloseBtn"});
    pump.advance(0.6);
    EXPECT_FALSE(visible({"GenericAlert"}));
    // Closing the alert returns to the open bets. The refused bet stays the chosen one.
    EXPECT_TRUE(lobby().isBetSelectionOpen());
    EXPECT_EQ(lobby().getChosenBet(), 1000);
}

TEST_F(LobbyTest, ABalanceEqualToTheBetIsEnoughOneChipLessOpensTheInsufficientPopup) {
    // Level 3 is exactly where the 500 bet opens, so only the balance can decide.
    players().getCurrentPlayerData()->setLevelNumber(3);
    receive(AUTHENTICATED);
    players().getCurrentPlayerData()->setBalance(499);
    enterAndSettle("game");
    openBets();
    tap({"SelectBet", "Bet500Btn"});
    pump.advance(0.5);
    ASSERT_TRUE(visible({"InsuffMsgNode"}));
    EXPECT_EQ(sentCount(GamePacket::createPlayPacket(3, 500)), 0u);
    tap({"InsuffMsgNode", "RateUs", "CloseBtn"});
    // Time for the popup to close; the bets stay open beneath it, so the second tap needs no new
    // visit.
    pump.advance(0.6);
    EXPECT_FALSE(visible({"InsuffMsgNode"}));
    EXPECT_TRUE(lobby().isBetSelectionOpen());

    // Changed while the bets are on screen, so the balance has to be read at the tap and not when
    // the bets were opened.
    players().getCurrentPlayerData()->setBalance(500);
    tap({"SelectBet", "Bet500Btn"});
    pump.advance(1.0);
    EXPECT_EQ(sentCount(GamePacket::createPlayPacket(3, 500)), 1u);
}

// The 100 bet is never locked, so an empty balance leads straight to the popup. Its lobby button
// closes the bets as well, unlike the close button, which leaves them open.
TEST_F(LobbyTest, TheInsufficientPopupLeadsBackToTheLobby) {
    players().getCurrentPlayerData()->setBalance(0);
    receive(AUTHENTICATED);
    enterAndSettle("game");
    openBets();
    tap({"SelectBet", "Bet100Btn"});
    pump.advance(0.5);
    tap({"InsuffMsgNode", "RateUs", "LobbyBtn"});
    pump.advance(1.5);
    EXPECT_FALSE(visible({"InsuffMsgNode"}));
    EXPECT_FALSE(visible({"SelectBet"}));
    EXPECT_FALSE(lobby().isBetSelectionOpen());
    EXPECT_TRUE(visible({"MidSection", "PlayNow"}));
    EXPECT_TRUE(visible({"InviteFriends"}));
}

TEST_F(LobbyTest, ABetTappedWithoutASessionReturnsToTheMainView) {
    receive(AUTHENTICATED);
    enterAndSettle("game");
    openBets();
    // The session ends after the bets were opened, so the check has to be made at the tap.
    players().setPlayerAuthentication(false);
    tap({"SelectBet", "Bet100Btn"});
    // The state changes at once, while the nodes remain until their animation has finished, hence
    // the advance before the visibility checks.
    EXPECT_FALSE(lobby().isBetSelectionOpen());
    pump.advance(1.5);
    EXPECT_FALSE(visible({"SelectBet"}));
    EXPECT_TRUE(visible({"MidSection", "PlayNow"}));
    EXPECT_EQ(sentCount(GamePacket::createPlayPacket(1, 100)), 0u);
}

TEST_F(LobbyTest, ThePlayRequestLeavesOnceAtTheLastFrameOfTheDisappearance) {
    players().getCurrentPlayerData()->setLevelNumber(1);
    receive(AUTHENTICATED);
    enterAndSettle("game");
    openBets();
    // Taken before a bet is tapped: both events belong to opening the bets, not to the play
    // request.
    const auto events = tracked();
    EXPECT_NE(std::find(events.begin(), events.end(), "FIRST_PLAY"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "PLAY"), events.end());
    const auto play = GamePacket::createPlayPacket(1, 250);
    tap({"SelectBet", "Bet250Btn"});
    // A second tap during the disappearance must not cause a second request; the count below stays
    // at 1.
    tap({"SelectBet", "Bet250Btn"});
    EXPECT_EQ(sentCount(play), 0u);
    pump.advance(0.25);
    EXPECT_EQ(sentCount(play), 0u) << "not before the last frame of SelectBetDisappear";
    // Brings the time since the taps to 0.35 seconds. The request must leave between 0.25 and this
    // moment.
    pump.advance(0.1);
    EXPECT_EQ(sentCount(play), 1u);
    pump.advance(1.0);
    // By now the request is out, so a late tap on another bet must be ignored and send nothing.
    tap({"SelectBet", "Bet100Btn"});
    pump.advance(1.0);
    EXPECT_EQ(sentCount(play), 1u);
    EXPECT_EQ(sentCount(GamePacket::createPlayPacket(1, 100)), 0u);
    EXPECT_FALSE(visible({"SelectBet", "Bet2Glow"}));
    EXPECT_FALSE(visible({"SelectBet", "Bet1Glow"}));
}

// Follows the hint in steps: first the dark cover, then the pointer, and finally its removal when
// the player goes back.
TEST_F(LobbyTest, ANewPlayerGetsTheFirstBetHintFiveSecondsAfterTheBetsAppear) {
    players().getCurrentGameData()->setGamesPlayed(0);
    receive(AUTHENTICATED);
    enterAndSettle("practice");
    tap({"MidSection", "PlayNow"});
    // 0.6 seconds for the bets to appear and 4.8 of the five seconds' wait, so the cover must
    // still be hidden. The next 0.4 passes the limit at 5.2.
    pump.advance(0.6 + 4.8);
    EXPECT_FALSE(visible({"SelectBet", "BlackOut"}));
    pump.advance(0.4);
    EXPECT_TRUE(visible({"SelectBet", "BlackOut"}));
    pump.advance(0.4);
    EXPECT_TRUE(visible({"SelectBet", "Pointer"}));
    tap({"ButtonsPanel", "BackBtn", "BackBtn"});
    pump.advance(1.0);
    EXPECT_FALSE(visible({"SelectBet"}));
    // Asks for the pointer's own flag, because a hidden SelectBet hides it anyway. A flag left on
    // would show the pointer as soon as the bets open again.
    EXPECT_FALSE(node({"SelectBet", "Pointer"})->isVisible());
}

} // namespace

namespace {

// The other five amounts are usable, yet the first button must read $100 and not $150: the buttons
// follow the rule that one bad value drops the whole table.
TEST_F(LobbyTest, NegativeRemoteBetAmountsLeaveTheBuiltInBetsOnTheButtons) {
    shell.setAnswer(shell::mainActivityClassPath, "getBuyIn",
                    std::vector<int>{150, -300, 600, 1200, 2500, 6000});
    enter("game");
    const Texts labels = {"$100", "$250", "$500", "$1000", "$2500", "$5000"};
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(textOf(node({"SelectBet", LobbyScene::_names.betButtons[i], "bet_amt"})), labels[i]);
    // The table behind the decisions must hold the same amounts as the labels, or a player would
    // be charged by other numbers than those shown.
    EXPECT_EQ(lobby().getBetTable().amounts(), BetTable::builtInAmounts);
}

} // namespace
