/*
 * Drives the lobby scene on a virtual clock and checks what a player would see and trigger:
 * layout, entrances, returns, bonus, hints, panels, mails and advertisements. A typical test
 * prepares stored flags, player data and shell answers, enters a lobby, advances the clock, then
 * compares node visibility with the calls the shell recorded. The preparation comes first because
 * the ready check acts on it soon after entry. Player data, stored flags and recorded calls
 * outlive a single lobby, so tests that enter several lobbies depend on the order of their passes.
 */
#include "LobbyFixture.h"
#include "TempDir.h"
#include "core/DeploymentSettings.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

TEST(LobbyLayout, TheVisibleRatioPicksTheSceneFile) {
    struct Case {
        double ratio;
        int layout;
    };
    // Layout 1 is the fallback around narrow bands: 1.45 and 1.55 on either side of 1.5 give 1,
    // and so do 1.69 and 1.73 around 1.7. At the low end 1.349 still gives 0 while 1.35 already
    // gives 1.
    const Case cases[] = {{1.0, 0},  {1.333, 0}, {1.349, 0}, {1.35, 1}, {1.4, 1},  {1.45, 1},  {1.5, 2},
                          {1.55, 1}, {1.6, 3},   {1.69, 1},  {1.7, 4},  {1.73, 1}, {1.778, 1}, {2.1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LobbyScene::layoutForRatio(c.ratio), c.layout) << c.ratio;
}

TEST_F(LobbyTest, EachLayoutLoadsItsFilesWithoutADiagnosticAndWideScreensGetTheWideBackground) {
    struct Case {
        engine::Size frame;
        const char* sceneFile;
        bool wideBackground;
    };
    // The background does not follow the scene file: 1400x1000 (1.4) and 1450x1000 (1.45) both
    // load Lobby.csb, but only the second gets the wide image. 1024x600 is about 1.707, close
    // enough to 1.7 for its own file.
    const Case cases[] = {
        {{2048, 1536}, "Lobby/iPadLobby.csb", false},
        {{1400, 1000}, "Lobby/Lobby.csb", false},
        {{1450, 1000}, "Lobby/Lobby.csb", true},
        {{960, 640}, "Lobby/LobbyAndroid960x640.csb", true},
        {{1280, 800}, "Lobby/LobbyAndroid1280x800.csb", true},
        {{1024, 600}, "Lobby/LobbyAndroid1024x600.csb", true},
        {{1920, 1080}, "Lobby/Lobby.csb", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sceneFile);
        // The view is resized before the lobby is made, since the lobby picks its file from the
        // ratio. Clearing the lines afterwards limits the diagnostics check at the end of the pass
        // to this lobby's own output.
        engine::testing::Pump::setUpView(c.frame);
        lines.clear();
        enterAndSettle("game");
        EXPECT_EQ(lobby().getSceneFile(), c.sceneFile);
        auto* label = dynamic_cast<engine::ui::Text*>(node({"SceneNameLabel"}));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.sceneFile);
        EXPECT_FALSE(label->isVisible());
        auto* background = dynamic_cast<engine::ui::ImageView*>(node({"Background", "Background"}));
        ASSERT_NE(background, nullptr);
        // Comparing two booleans checks both directions: the wide image where it is expected, and
        // some other image where it is not.
        EXPECT_EQ(background->getTextureFile() == LobbyScene::_names.wideBackground, c.wideBackground);
        EXPECT_TRUE(lobby().isLobbyReady());
        EXPECT_EQ(diagnostics(), Texts{});
    }
}

TEST_F(LobbyTest, EveryReturnShowsTheEndPoseAndRunsItsReadyStep) {
    // A shown advertisement leaves "ads" as the stored origin, which would upset the expected
    // originAfter of the "game" row, so the level for advertisements is raised to 100.
    shell.setAnswer(shell::mainActivityClassPath, "getMinimumLevelAds", 100);
    // Sent once for all passes: the session belongs to the player hub, not to a lobby, so each
    // ready check in the loop finds it authenticated and enables Play.
    receive(AUTHENTICATED);
    struct Case {
        const char* origin;
        bool alert;
        bool mail;
        bool storePage;
        const char* originAfter;
    };
    // Each origin has at most one extra effect: "rate" opens the store page and is then stored as
    // "game", "iapFail" opens a mail, "restoref" raises the alert. The other origins stay stored
    // as they were.
    const Case cases[] = {
        {"game", false, false, false, "game"},        {"practice", false, false, false, "practice"},
        {"rate", false, false, true, "game"},         {"iapFail", false, true, false, "iapFail"},
        {"restoref", true, false, false, "restoref"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        // Without this the store page opened by the "rate" pass would still be listed in the
        // "iapFail" pass, which expects none.
        shell.clearCalls();
        enter(c.origin);
        EXPECT_FALSE(lobby().isLobbyReady());
        EXPECT_EQ(lobby().getOrigin(), c.origin);
        // A return skips the animation, so 0.12 seconds are enough here, against the roughly 0.77
        // of ENTRANCE_SECONDS that the loader entrance needs.
        pump.advance(0.12);
        EXPECT_TRUE(lobby().isLobbyReady());
        EXPECT_TRUE(lobby().isPlayEnabled());
        EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Hidden);
        pump.advance(0.3);
        EXPECT_TRUE(visible({"MidSection", "PlayNow"}));
        EXPECT_TRUE(visible({"InviteFriends"}));
        EXPECT_FALSE(visible({"WelcomeBonus"}));
        EXPECT_EQ(visible({"GenericAlert"}), c.alert);
        if (c.alert) {
            auto* title = dynamic_cast<engine::ui::Text*>(node({"GenericAlert", "BackToLobby", "TitleText"}));
            auto* message = dynamic_cast<engine::ui::Text*>(node({"GenericAlert", "BackToLobby", "Message"}));
            EXPECT_EQ(title->getString(), "Out of Game");
            EXPECT_EQ(message->getString(), "Sorry, Looks like You missed multiple turns.");
            tap({"GenericAlert", "BackToLobby", "LeaveOkBtn"});
            pump.advance(0.6);
            EXPECT_FALSE(visible({"GenericAlert"}));
        }
        const auto urls = shell.openedUrls();
        bool mailed = false, storePage = false;
        for (const auto& url : urls) {
            mailed |= url.starts_with("mailto:");
            storePage |= url == DeploymentSettings::current().storePageUrl;
        }
        EXPECT_EQ(mailed, c.mail);
        EXPECT_EQ(storePage, c.storePage);
        EXPECT_EQ(players().getFromSceneToLobby(), c.originAfter);
    }
    // Checked after the loop because the stored value outlives the lobby that wrote it.
    EXPECT_EQ(store().getStringForKey(ManagerConstants::_storageNames.RATE_US, ""), "RATE_DONE");
}

TEST_F(LobbyTest, TheLoaderEntranceBecomesReadyAtTheEndOfTheFullAnimation) {
    receive(AUTHENTICATED);
    // Back from an advertisement the lobby enters as from the loading scene.
    for (const char* origin : {"loader", "ads"}) {
        SCOPED_TRACE(origin);
        enter(origin);
        // The full entrance takes 0.05 + 40/60 + 0.05, about 0.77 seconds. At 0.5 the lobby must
        // still be waiting; the next 0.3 brings it to 0.8, just past the ready check.
        pump.advance(0.5);
        EXPECT_FALSE(lobby().isLobbyReady());
        EXPECT_FALSE(lobby().isPlayEnabled());
        EXPECT_FALSE(visible({"InviteFriends"}));
        pump.advance(0.3);
        EXPECT_TRUE(lobby().isLobbyReady());
        EXPECT_TRUE(lobby().isPlayEnabled());
        pump.advance(1.0);
        EXPECT_TRUE(visible({"InviteFriends"}));
        EXPECT_FALSE(visible({"WelcomeBonus"}));
    }
}

TEST_F(LobbyTest, TheFirstRunPaysTheWelcomeBonusOnceThenOffersThePracticeHand) {
    // SetUp stores true, which marks the bonus as collected; false makes this a first run.
    store().setBoolForKey("bonusButton", false);
    receive(AUTHENTICATED);
    players().getCurrentPlayerData()->setBalance(5000);
    enterAndSettle("loader");
    EXPECT_TRUE(lobby().isLobbyReady());
    pump.advance(0.4);
    EXPECT_TRUE(visible({"WelcomeBonus"}));
    EXPECT_FALSE(visible({"InviteFriends"}));
    EXPECT_FALSE(visible({"WelcomeBonus", "Pointer"}));
    // The box unfolds in stages after the ready check: visible by 0.4 seconds, the blackout by
    // 2.4, and the pointer to the button only by 2.7.
    pump.advance(2.0);
    EXPECT_TRUE(visible({"WelcomeBonus", "BlackoutForCollect"}));
    pump.advance(0.3);
    EXPECT_TRUE(visible({"WelcomeBonus", "Pointer"}));

    tap({"WelcomeBonus", "CollectButton"});
    // The second tap must not pay again: 5000 + 1000 gives 6000, where a double payment would show
    // 7000.
    tap({"WelcomeBonus", "CollectButton"});
    // The flag is already stored at the tap, before the closing animation has run. The default
    // passed here is the opposite of the expected value, so a missing key fails the check too.
    EXPECT_TRUE(store().getBoolForKey("bonusButton", false));
    pump.advance(0.3);
    EXPECT_FALSE(visible({"WelcomeBonus", "Pointer"}));
    EXPECT_FALSE(visible({"WelcomeBonus", "BlackoutForCollect"}));
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), 6000);
    pump.advance(2.0);
    EXPECT_FALSE(visible({"WelcomeBonus"}));
    EXPECT_TRUE(visible({"InviteFriends"}));

    EXPECT_EQ(lobby().getBanner(), LobbyScene::Banner::Hidden);
    EXPECT_FALSE(visible({"PracticePopup"}));
    // The practice offer waits for the bonus box to go: it is still absent 2.3 seconds after the
    // tap and present 3 seconds later.
    pump.advance(3.0);
    ASSERT_TRUE(visible({"PracticePopup"}));
    // Paid through the balance panel, which has counted up to the new balance.
    auto* shown =
        dynamic_cast<engine::ui::Text*>(node({"ButtonsPanel", "BalanceHolder", "BalanceNode", "Balance"}));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getString(), "6000");

    tap({"PracticePopup", "BackToLobby", "NoBtn"});
    pump.advance(0.6);
    EXPECT_FALSE(visible({"PracticePopup"}));
    EXPECT_FALSE(visible({"MidSection", "Pointer"}));
    // Declining the offer leads to the Play hint instead, but only after a pause, so it is checked
    // as absent first and present 10 seconds later.
    pump.advance(10.0);
    EXPECT_TRUE(visible({"MidSection", "Pointer"}));
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), 6000);
    const auto events = tracked();
    EXPECT_NE(std::find(events.begin(), events.end(), "PRACTICE_SKIP"), events.end());

    // Collected once: the next lobby neither shows the box nor offers the practice hand.
    enterAndSettle("loader");
    // Six seconds outlast both the staged box and the pause before the practice offer, so their
    // absence is not just a matter of checking too early.
    pump.advance(6.0);
    EXPECT_FALSE(visible({"WelcomeBonus"}));
    EXPECT_FALSE(visible({"PracticePopup"}));
    EXPECT_EQ(players().getCurrentPlayerData()->getBalance(), 6000);
}

TEST_F(LobbyTest, ASecondBackPressWithinTwoSecondsEndsTheApplication) {
    enterAndSettle("game");
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACK);
    // The second press comes 2.1 seconds after the first, too late to exit, so it counts as a new
    // first press and shows the message again. The third comes 1.9 seconds after the second and
    // ends the application without a third message.
    pump.advance(2.1);
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(shell.toasts(), (Texts{"Please click BACK again to exit", "Please click BACK again to exit"}));
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    pump.advance(1.9);
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACK);
    pump.frame();
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
    EXPECT_EQ(shell.toasts().size(), 2u);
}

// The empty toast list shows that the key press was used up by the bet selection and did not also
// start the exit countdown.
TEST_F(LobbyTest, TheBackKeyClosesAnOpenBetSelectionInsteadOfAskingToExit) {
    receive(AUTHENTICATED);
    enterAndSettle("game");
    openBets();
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACK);
    pump.advance(1.0);
    EXPECT_FALSE(lobby().isBetSelectionOpen());
    EXPECT_FALSE(visible({"SelectBet"}));
    EXPECT_TRUE(visible({"MidSection", "PlayNow"}));
    EXPECT_TRUE(shell.toasts().empty());
}

TEST_F(LobbyTest, TheAdvertisementShowsAfterTheEleventhGameOnly) {
    shell.setAnswer(shell::mainActivityClassPath, "getMinimumLevelAds", 1);
    shell.setAnswer(shell::mainActivityClassPath, "getMinNoOfGameForAds", 3);
    // Holds the games count at which an advertisement was last shown. Level 4 and 10 or 11 games
    // already meet the minimums of 1 and 3, so this stored count alone decides the outcome.
    store().setIntegerForKey("ADS_SHOWN_GAMES", 10);
    players().getCurrentPlayerData()->setLevelNumber(4);
    struct Case {
        int games;
        bool shown;
    };
    // The order matters: 10 games equal the stored 10 and show nothing, 11 exceed it and store 11,
    // and the repeated 11 then equals the stored value and shows nothing.
    for (const auto& c : {Case{10, false}, Case{11, true}, Case{11, false}}) {
        SCOPED_TRACE(c.games);
        players().getCurrentGameData()->setGamesPlayed(c.games);
        shell.clearCalls();
        enterAndSettle("game");
        pump.advance(0.3);
        EXPECT_EQ(shell.callsTo(shell::mainActivityClassPath, "showInterstitialAd").size(),
                  c.shown ? 1u : 0u);
        EXPECT_EQ(players().getFromSceneToLobby(), c.shown ? "ads" : "game");
        EXPECT_EQ(store().getIntegerForKey("ADS_SHOWN_GAMES", 0), c.games == 10 ? 10 : 11);
        players().setFromSceneToLobby("game");
    }
}

TEST_F(LobbyTest, TheFeedbackPanelTogglesByTheStoredFlagAndMailsTheFeedbackAddress) {
    // Closed with the panel open last time: the first tap closes it.
    store().setBoolForKey("feedValue", true);
    enterAndSettle("game");
    tap({"FeedBackNode", "Feedback", "FeedbackBtn"});
    // The default is again the opposite of the expected value, so the check passes only if the
    // flag was really written.
    EXPECT_FALSE(store().getBoolForKey("feedValue", true));
    tap({"FeedBackNode", "Feedback", "FeedbackBtn"});
    pump.advance(0.3);
    EXPECT_TRUE(store().getBoolForKey("feedValue", false));
    auto* blackout = dynamic_cast<engine::ui::Widget*>(node({"FeedBackNode", "Blackout"}));
    // While the panel is open the blackout takes touches. Sending the mail closes the panel, so
    // both the flag and the touch state must return.
    EXPECT_TRUE(blackout->isTouchEnabled());
    tap({"FeedBackNode", "Feedback", "SendEmailBtn"});
    EXPECT_FALSE(store().getBoolForKey("feedValue", true));
    EXPECT_FALSE(blackout->isTouchEnabled());
    const auto guid = players().getCurrentPlayerData()->getGuid();
    EXPECT_EQ(shell.openedUrls(), Texts{"mailto:" + DeploymentSettings::current().feedbackMail +
                                        "?subject=Kestrel%20Cards%20(Android)%20Feedback&body=GUID:" + guid +
                                        "%0AWrite%20below%20this%20line%0A"});
}

// The player's identifier appears in both subject and body of the purchase mail, and the brackets
// around it become %5B and %5D. The addresses themselves are inserted unescaped.
TEST(LobbyMail, TheFailedPurchaseMailEscapesSubjectAndBody) {
    EXPECT_EQ(
        LobbyScene::failedPurchaseMailUrl("help@example.org", "ab-12"),
        "mailto:help@example.org?&subject=URGENT-%20Failed%20transaction%20-%20%5Bab-12%5D"
        "&body=-----------------------------------------------%20%5BDo%20not%20delete%20text%20below%5D%20"
        "%2Fn%2FnGUID%3Aab-12");
    // An identifier that is not ours cannot add parts to the link.
    EXPECT_EQ(LobbyScene::feedbackMailUrl("f@example.org", "x&cc=evil"),
              "mailto:f@example.org?subject=Kestrel%20Cards%20(Android)%20Feedback&body=GUID:x%26cc%3Devil"
              "%0AWrite%20below%20this%20line%0A");
}

TEST_F(LobbyTest, ASceneFileWithoutANodeSkipsItsStepWithOneDiagnosticAndStillEnters) {
    // A copy of the lobby without its connection banner and bet panel.
    TempDir resources;
    auto source = std::filesystem::path(KESTREL_SOURCE_DIR) / "res";
    std::filesystem::copy(source, resources.path(), std::filesystem::copy_options::recursive);
    // The fixture's 1334x750 view has a ratio of about 1.78, which selects this scene file, so it
    // is the one to alter. Working on a copy leaves the source tree untouched.
    auto file = resources.path() / "Lobby" / "Lobby.csb";
    rapidjson::Document scene;
    {
        std::ifstream in(file);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Parse copies the strings into the document, so the text and the stream can go out of
        // scope before the tree is edited and the same file is rewritten.
        scene.Parse(content.c_str());
    }
    auto& children = scene["node"]["children"];
    for (auto it = children.Begin(); it != children.End();) {
        std::string name = (*it)["name"].GetString();
        // Erase returns the position of the element that moved into the gap, so the iterator
        // advances only when a node is kept. The end is read again on each round because the array
        // shrinks.
        it = name == "ConnectionMessage" || name == "SelectBet" ? children.Erase(it) : it + 1;
    }
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        scene.Accept(writer);
        // The temporary stream closes at the end of the statement, so the file is completely
        // written before the lobby loads it.
        std::ofstream(file) << buffer.GetString();
    }
    engine::FileUtils::getInstance()->setSearchPaths({resources.str()});
    // A scene file cached earlier would hide the edited copy; both the new search path and the
    // purge must come before the lobby is created.
    engine::SceneReader::purgeCache();

    receive(AUTHENTICATED);
    enterAndSettle("game");
    EXPECT_TRUE(lobby().isLobbyReady());
    // The missing node is reported exactly once, even though the entrance and the ready check have
    // both run by now.
    EXPECT_EQ(diagnostics("\"ConnectionMessage\"").size(), 1u);
    EXPECT_EQ(diagnostics("\"SelectBet\"").size(), 1u);
    // Play still opens, the missing panel is skipped.
    tap({"MidSection", "PlayNow"});
    pump.advance(1.0);
    // The open state is kept apart from the panel node, so it becomes true even with no panel to
    // show.
    EXPECT_TRUE(lobby().isBetSelectionOpen());
}

} // namespace

namespace {

TEST_F(LobbyTest, TheShortcutsOpenTheirPanels) {
    struct Case {
        const char* button;
        const char* panel;
    };
    const Case cases[] = {{"Buy Coins", "BuyScreen"},
                          {"Settings", "SettingnewNode"},
                          {"Help", "HelpNew"},
                          {"InviteFriends", "InviteFriend"},
                          {"LeaderBoard", "LeaderBoardFinal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each shortcut gets a fresh lobby, so a panel left open by the previous pass cannot cover
        // the next button.
        enterAndSettle("game");
        pump.advance(0.5);
        ASSERT_FALSE(visible({c.panel}));
        tap({c.button});
        pump.advance(0.5);
        EXPECT_TRUE(visible({c.panel}));
    }
    const auto events = tracked();
    // Calls are not cleared between passes, so a count of 1 covers all five taps: the leaderboard
    // button tracked its event once and no other shortcut sent it.
    EXPECT_EQ(std::count(events.begin(), events.end(), "LEADERBOARD_TOUCH"), 1);
}

} // namespace

namespace {

TEST_F(LobbyTest, PointerHintsForPlayAfterPracticeAndForTheProfileAfterAGame) {
    // One game played, together with a profile panel not yet seen, brings up the profile hint by
    // the ready check. The Play hint appears only during the following 5 seconds.
    players().getCurrentGameData()->setGamesPlayed(1);
    receive(AUTHENTICATED);
    enterAndSettle("practice");
    EXPECT_TRUE(visible({"ProfilePointer"}));
    EXPECT_FALSE(visible({"MidSection", "Pointer"}));
    pump.advance(5.0);
    EXPECT_TRUE(visible({"MidSection", "Pointer"}));
    // Play takes both hints away.
    tap({"MidSection", "PlayNow"});
    pump.advance(0.1);
    EXPECT_FALSE(visible({"MidSection", "Pointer"}));
    EXPECT_FALSE(visible({"ProfilePointer"}));

    // Once the profile panel has been seen, no more profile hint.
    store().setBoolForKey("PROFILE_HAND_SHOWN", true);
    enterAndSettle("game");
    EXPECT_FALSE(visible({"ProfilePointer"}));
}

TEST_F(LobbyTest, YesToThePracticeOfferOpensThePracticeTable) {
    store().setBoolForKey("bonusButton", false);
    receive(AUTHENTICATED);
    enterAndSettle("loader");
    pump.advance(2.5);
    tap({"WelcomeBonus", "CollectButton"});
    // Covers the box closing and the pause before the offer in one step: 5.7 seconds, a little
    // more than the 5.3 between collecting and the offer in the first-run test.
    pump.advance(2.0 + 0.7 + 3.0);
    ASSERT_TRUE(visible({"PracticePopup"}));
    tap({"PracticePopup", "BackToLobby", "YesBtn"});
    pump.advance(1.0);
    auto* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // The lobby has been replaced by now, so the check goes through the director and the scene's
    // name; lobby() would have no running lobby to return.
    EXPECT_EQ(running->getName(), "PracticeScene");
    const auto events = tracked();
    EXPECT_NE(std::find(events.begin(), events.end(), "PRACTICE_START"), events.end());
}

} // namespace
