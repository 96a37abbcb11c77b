/*
 * Tests the ways a table is left: the back key, the back button with its prompt, the rating prompt
 * and a change of opponent. The fixture builds a small node tree and passes itself to TableLeaving
 * as its listener, so what the part asks of its host ends up in counters, a list of wired button
 * names and the recording controller. A test acts on `leaving`, checks the recorded calls, and
 * pumps a frame before it looks for the lobby as the running scene.
 */
#include "scenes/table/TableLeaving.h"

#include "TablePartTest.h"
#include "platform/engine/Button.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"

namespace {

using engine::Node;

class TableLeavingTest : public TablePartTest, public TableLeaving::Listener {
protected:
    void SetUp() override {
        TablePartTest::SetUp();
        auto button = engine::ui::Button::create();
        button->setName("BackBtn");
        add(root.get(), "Buttons")->addChild(button);
        add(root.get(), "BackToLobby", {667, 375}, "BackToLobby/BackToLobby.csb")->setVisible(false);
        add(root.get(), "RateUsPopup", {667, 375}, "RateUs/RateUs.csb")->setVisible(false);
        // Built after the button and both hidden prompts are in the tree, so the part can find
        // them by name whenever it looks them up.
        leaving = std::make_unique<TableLeaving>(root.get(), scene.get(), *this);
        PlayerDataManager::getInstance()->getCurrentGameData();
    }
    bool lobbyRuns() const {
        auto* running = engine::Director::getInstance()->getRunningScene();
        return running && running->getName() == LobbyScene::SCENE_NAME;
    }
    // Counts exact matches in the recorder's call list, so a second request for the same action
    // shows up as 2.
    int leaveRequests() const { return static_cast<int>(std::count(recorder.calls.begin(), recorder.calls.end(), "onLeaveRoom")); }

    // The flag is read at each call, so a test can take the controller away after SetUp has built
    // the part.
    GameControllerInterface* controller() override { return withController ? &recorder : nullptr; }
    GameState* gameState() override { return &table; }
    void wireButton(Node* button) override { wired.push_back(button->getName()); }
    void stopBeep() override { ++beepStops; }
    void restartGame() override { ++restarts; }

    std::unique_ptr<TableLeaving> leaving;
    bool withController = true;
    std::vector<std::string> wired;
    int beepStops = 0;
    int restarts = 0;
};

TEST_F(TableLeavingTest, TheBackKeyWhileWaitingLeavesAtOnceOncePerRelease) {
    // The controller and the waiting state both enable the back button at a next-round table.
    leaving->enableBackButton();
    // Enabling twice must not register the key twice, or the single release below would count as
    // two leave requests.
    leaving->enableBackButton();
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(leaveRequests(), 1) << "one release, one back action";
    pump.frame();
    ASSERT_TRUE(lobbyRuns());
    EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "game");
    EXPECT_EQ(beepStops, 1);
}

TEST_F(TableLeavingTest, OtherKeysAndTheKeyOfAGoneTableDoNothing) {
    leaving->enableBackButton();
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(leaveRequests(), 0);
    // Destroying the part must end its key handling too; a handler left behind would act on a dead
    // object at the next release.
    leaving.reset();
    pump.release(engine::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(leaveRequests(), 0);
}

TEST_F(TableLeavingTest, DuringAHandTheBackButtonAsksAndCancelLeavesTheTableAsItWas) {
    // A started hand is what makes the back button ask first; the back key test above leaves this
    // unset and gets no prompt.
    table.setGameStarted(true);
    leaving->enableBackButton();
    leaving->onBackButtonTouched();
    Node* confirm = root->getChildByName("BackToLobby");
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(wired, (std::vector<std::string>{"BackBtn", "LeaveOkBtn", "LeaveCancelBtn"}));
    EXPECT_EQ(leaveRequests(), 0);
    // Time passes before and after the cancel, as the prompt is only expected to be hidden once
    // half a second has gone by.
    pump.advance(0.5);
    leaving->onLeaveCancel();
    pump.advance(0.5);
    EXPECT_FALSE(confirm->isVisible());
    pump.frame();
    EXPECT_FALSE(lobbyRuns());
    EXPECT_EQ(leaveRequests(), 0);

    // A second round shows that cancelling used nothing up: the prompt can be raised again and its
    // OK sends the first and only leave request.
    leaving->onBackButtonTouched();
    leaving->onLeaveOk();
    EXPECT_EQ(leaveRequests(), 1);
    pump.frame();
    EXPECT_TRUE(lobbyRuns());
}

TEST_F(TableLeavingTest, WithoutAControllerTheBackButtonGoesToTheLobby) {
    // With no controller there is nobody to send onLeaveRoom to, yet the lobby must still open,
    // with the same "game" origin.
    withController = false;
    leaving->onBackButtonTouched();
    pump.frame();
    ASSERT_TRUE(lobbyRuns());
    EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "game");
}

TEST_F(TableLeavingTest, RatingLeavesForTheLobbyWithTheRateOriginWhenThePromptHasClosed) {
    root->getChildByName("RateUsPopup")->setVisible(true);
    leaving->onRateNow();
    // Nothing may be sent while the prompt is still closing; the request is expected only after
    // the half second pumped next.
    EXPECT_EQ(leaveRequests(), 0);
    pump.advance(0.5);
    EXPECT_EQ(leaveRequests(), 1);
    pump.frame();
    ASSERT_TRUE(lobbyRuns());
    EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "rate");
}

TEST_F(TableLeavingTest, AChangeOfOpponentLeavesAsksAndBuildsANewTable) {
    leaving->onChangeOpponent();
    // Comparing the whole list fixes the order, leave before change, and rules out an extra
    // onLeaveRoom.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"onLeaveButtonPress", "onChangeOpponentClick"}));
    EXPECT_EQ(restarts, 1);
}

} // namespace
