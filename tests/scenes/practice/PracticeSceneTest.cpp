/*
 * Plays the practice hand by taps on the scene files and checks the balance, the hints, the
 * offered nodes and the scene that follows. kHand holds the order of play: walk() goes through
 * proceed(), then for each row waits for the one offered node, compares it with the row and taps
 * it. The tests vary what surrounds that walk, with other view sizes, wrong taps, changed script
 * names or the quit popup. Balance and recorded events carry over from one scene to the next
 * within a test.
 */
#include "CardNames.h"
#include "PracticeSceneFixture.h"
#include "cards/CardSequence.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Sprite.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

using engine::ui::Widget;

// The authored hand, tap by tap: the words the hint says, and the node it asks for.
struct Tap {
    const char* hint;
    const char* node;
};
// The rows stand in the order of play, as walk() taps them one after another. A hint is a part of
// the shown text, a node is the full name. In "S01,0-SetFound,50" the second step has a delay of
// 50 hundredths, which is cut to a wait of zero whole seconds.
const Tap kHand[] = {
    {"Tap the closed deck to draw a card", "S01,0-SetFound,50"},
    {"Three 9s make a set. Tap SPREAD", "P02,0-DiscardHint1,0"},
    {"tap the King", "K03,0-TapAgain1,0"},
    {"Tap the King again to discard it", "KD4,0-MiaDraws1,100-MiaDiscards1,100"},
    {"tap the open deck to take it", "R05,0-RunFound,50"},
    {"make a run. Tap SPREAD", "P06,0-DiscardHint2,0"},
    {"Discard the Queen of spades", "Q07,0-TapAgain2,0"},
    {"Tap the Queen again", "QD8,0-MiaDraws2,100-MiaSpreads,100-MiaDiscards2,100"},
    {"Your turn: tap the closed deck", "S09,0-RunFound2,50"},
    {"another run. Tap SPREAD", "P10,0-HitHint,0"},
    {"fits Mia's Jacks. Tap it", "J11,0-HitButton,0"},
    {"Tap HIT", "H12,0-Win,100"},
};

class PracticeSceneTest : public PracticeSceneFixture {
protected:
    // Needs the introduction popup still showing, so it is called once after start(). This tap
    // takes the stake from the balance, which is why callers note the balance before it.
    void proceed() {
        auto* proceedButton = widget("ProceedBtn");
        ASSERT_NE(proceedButton, nullptr);
        ASSERT_TRUE(node("IdeaPopup")->isVisible());
        pump.advance(0.5);
        pump.tap(proceedButton);
    }

    // What a tap must leave alone when it is not the one the hint asks for.
    struct Moment {
        int balance;
        int frame;
        bool playing;
        std::string hint;
        std::vector<Widget*> offered;
        // Compares member by member. The offered nodes compare as pointers in their order, so a
        // node that appears, goes or is swapped makes the moments differ.
        bool operator==(const Moment&) const = default;
        // GoogleTest finds this function by its name and uses it to print both moments when
        // EXPECT_EQ fails.
        friend void PrintTo(const Moment& m, std::ostream* out) {
            *out << "balance " << m.balance << ", frame " << m.frame << (m.playing ? " playing" : " resting")
                 << ", hint \"" << m.hint << "\", " << m.offered.size() << " offered";
        }
    };
    Moment moment() const {
        // The values follow the order of the fields in Moment, which is filled as an aggregate.
        return {balance(), practice->getMainTimeline()->getCurrentFrame(),
                practice->getMainTimeline()->isPlaying(), shownHint(), offeredScripts()};
    }

    // Taps that the hint does not ask for: the other deck, the other script nodes (hidden or
    // spent), a card of the hand that is not asked for, the empty felt.
    void tapWrongly(Widget* expected) {
        std::vector<engine::Vec2> places = {centre(node("Felt")) + engine::Vec2(0, 120),
                                            centre(node("ClosedDeckCard")), centre(node("Pile8S")),
                                            centre(node("Card2C")) + engine::Vec2(-20, 0)};
        // Hidden and spent script nodes are added on purpose: one that still reacted out of its
        // turn would show up as a changed Moment.
        for (const auto& child : root()->getChildren())
            if (auto* script = dynamic_cast<Widget*>(child.get());
                script && practice::isScriptName(script->getName()))
                places.push_back(centre(script));
        for (auto place : places) {
            // Some places can lie on the node that is asked for, and its own centre is in the list
            // too. A tap there would be the right one and would move the hand on, so it is left
            // out.
            if (expected->hitTest(place))
                continue;
            // Touches a point instead of a node, since a place such as the spot on the felt is
            // only a position.
            pump.touchBegan(place);
            pump.touchEnded();
        }
    }

    void walk(bool wrongTaps, const std::map<std::string, std::string>& renamed = {},
              const std::function<void()>& afterProceed = nullptr) {
        // Read before proceed() takes the stake. The balance must then stay at this value through
        // all the rows, as the win is paid only after the last tap.
        const int staked = balance() - PracticeScene::PRACTICE_STAKE;
        proceed();
        // Runs after the popup is dismissed and before the first offer is awaited, so a test can
        // clear away nodes that would disturb the wait.
        if (afterProceed)
            afterProceed();
        for (const Tap& tap : kHand) {
            SCOPED_TRACE(tap.node);
            Widget* offered = waitForOffer();
            ASSERT_NE(offered, nullptr) << "no single script node is offered";
            // Maps an authored name to the one written into a changed scene file; a name that is
            // not in the map is expected as it stands in kHand.
            const auto name = renamed.find(tap.node);
            EXPECT_EQ(offered->getName(), name == renamed.end() ? tap.node : name->second);
            EXPECT_NE(shownHint().find(tap.hint), std::string::npos) << shownHint();
            EXPECT_TRUE(pointedAt(offered));
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            const engine::Vec2 at = centre(offered);
            // The centre must lie strictly inside the view, otherwise a layout could ask for a tap
            // the player cannot make.
            EXPECT_TRUE(at.x > 0 && at.x < visible.width && at.y > 0 && at.y < visible.height);
            EXPECT_EQ(balance(), staked);
            if (wrongTaps) {
                const Moment before = moment();
                tapWrongly(offered);
                // One frame gives a wrongly accepted tap the chance to show. The timeline was at
                // rest when waitForOffer() returned, so its frame number does not move by itself.
                pump.frame();
                EXPECT_EQ(moment(), before);
            }
            pump.tap(offered);
            // The node gives up its touch with the tap itself, which keeps the next waitForOffer()
            // from returning it again. After the last row its script has only just begun, so
            // callers must advance the clock to see the payout.
            EXPECT_FALSE(offered->isTouchEnabled());
        }
    }

    // The cards lying in the spread boxes: face images in the box row, grouped by their gaps.
    std::vector<CardList> boxes() const {
        std::vector<std::pair<float, int>> row;
        const float boxY = centre(node("BoxOutline1")).y;
        for (const auto& child : node("Table")->getChildren()) {
            auto* card = dynamic_cast<engine::Sprite*>(child.get());
            const std::string prefix = "Cards/Graphics And Particles/Card1/";
            if (!card || !card->isVisible() || card->getTextureFile().rfind(prefix, 0) != 0)
                continue;
            // The height of the first box outline marks the row; a card more than 1 unit above or
            // below it lies elsewhere on the table.
            if (std::abs(centre(card).y - boxY) > 1)
                continue;
            // The two characters after the prefix are the card number, so a file name that goes on
            // with "07" gives 7. The x position comes first in the pair because the sort below
            // goes by it.
            row.emplace_back(centre(card).x, std::stoi(card->getTextureFile().substr(prefix.size(), 2)));
        }
        std::sort(row.begin(), row.end());
        std::vector<CardList> groups;
        for (size_t i = 0; i < row.size(); ++i) {
            // A step of more than 40 units starts a new box: cards at 100, 130 and 200 make one
            // group of two and one of one. Testing i == 0 first keeps row[i - 1] in range and
            // makes sure groups.back() exists.
            if (i == 0 || row[i].first - row[i - 1].first > 40)
                groups.emplace_back();
            groups.back().emplace_back(row[i].second);
        }
        return groups;
    }
};

TEST_F(PracticeSceneTest, TheAuthoredHandIsWalkedFromProceedToPlayNow) {
    start();
    EXPECT_EQ(practice->getSceneFileName(), "PracticeScene.csb");
    EXPECT_EQ(balance(), START_BALANCE);
    walk(false);

    // The hit ends the hand: the win plays and pays once; Play Now waits for its end.
    auto* playNow = widget("PlayNowBtn");
    ASSERT_NE(playNow, nullptr);
    // The last script is "H12,0-Win,100", so Win waits one whole second after H12 ends and pays as
    // it starts. At 1.5 s only the stake is gone, at 1.7 s the win is in, and at 2.4 s the button
    // takes touches.
    pump.advance(1.5);
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE);
    pump.advance(0.2);
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE + PracticeScene::PRACTICE_WIN);
    EXPECT_FALSE(playNow->isTouchEnabled());
    pump.advance(0.7);
    EXPECT_TRUE(playNow->isTouchEnabled());
    EXPECT_TRUE(playNow->isVisibleOnScreen());
    EXPECT_TRUE(offeredScripts().empty());
    EXPECT_TRUE(shownHint().empty());

    pump.tap(playNow);
    pump.advance(0.1);
    auto* lobby = LobbyScene::getRunningLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getOrigin(), "practice");
    // Leaving for the lobby neither pays again nor charges anything.
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE + PracticeScene::PRACTICE_WIN);
    EXPECT_EQ(std::count(events.begin(), events.end(), "PRACTICE_COMPLETED"), 1);
}

TEST_F(PracticeSceneTest, EveryLayoutPlaysTheWholeHand) {
    struct Case {
        engine::Size visible;
        const char* file;
        const char* background;
    };
    // The height is 750 in each row, so the width alone picks the file: 1000 / 750 is 1.33, 1125 /
    // 750 is 1.5, 1200 / 750 is 1.6 and 1280 / 750 is 1.71.
    const Case cases[] = {
        {{1000, 750}, "PracticeSceneIpad.csb", "Common/Graphics And Particles/TableFelt.jpg"},
        {{1125, 750}, "AndroidPracticeScene960x640.csb", "Backgroud/Graphics And Particles/Background2.jpg"},
        {{1200, 750}, "AndroidPracticeScene1280x800.csb", "Backgroud/Graphics And Particles/Background2.jpg"},
        {{1280, 750}, "AndroidPracticeScene1024x600.csb", "Backgroud/Graphics And Particles/Background2.jpg"},
    };
    // The balance is not reset between the layouts, so the expected value moves by the win less
    // the stake with each hand.
    int paid = START_BALANCE;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        start(c.visible);
        EXPECT_EQ(practice->getSceneFileName(), c.file);
        // The node has a child of the same name, and the texture belongs to that child.
        auto* background = node("Background")->getChildByName<engine::ui::ImageView>("Background");
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getTextureFile(), c.background);
        walk(false);
        pump.advance(2.5);
        paid += PracticeScene::PRACTICE_WIN - PracticeScene::PRACTICE_STAKE;
        EXPECT_EQ(balance(), paid);
        pump.tap(widget("PlayNowBtn"));
        pump.advance(0.1);
        ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
    }
}

TEST_F(PracticeSceneTest, TapsTheHintsDoNotAskForChangeNothing) {
    start();
    walk(true);
    pump.advance(2.5);
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE + PracticeScene::PRACTICE_WIN);
    pump.tap(widget("PlayNowBtn"));
    // The second tap must not report the hand again: the event is still counted once below.
    pump.tap(widget("PlayNowBtn"));
    pump.advance(0.1);
    ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
    EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "practice");
    EXPECT_EQ(std::count(events.begin(), events.end(), "PRACTICE_COMPLETED"), 1);
}

TEST_F(PracticeSceneTest, TheCardsLaidInTheBoxesAreMelds) {
    start();
    walk(false);
    // The hand goes on after the last tap; the wait lets the card of the hit reach its box, which
    // makes the third group four Jacks.
    pump.advance(2.1);
    const auto laid = boxes();
    ASSERT_EQ(laid.size(), 4u);
    const std::vector<CardList> expected = groups({"9S 9D 9C", "4H 5H 6H 7H", "JS JH JC JD", "2C 3C 4C"});
    for (size_t box = 0; box < laid.size(); ++box) {
        SCOPED_TRACE(box + 1);
        CardList cards = laid[box];
        // This alone would accept another valid meld, so the numbers are compared as well, in the
        // order the cards lie from left to right.
        EXPECT_TRUE(CardSequence::checkIsSequence(cards) || CardSequence::checkIsSameOfKind(cards));
        std::vector<int> numbers, wanted;
        for (const auto& card : cards)
            numbers.push_back(card.getCardNumber());
        for (const auto& card : expected[box])
            wanted.push_back(card.getCardNumber());
        EXPECT_EQ(numbers, wanted);
    }
}

TEST_F(PracticeSceneTest, TheQuitPopupLeavesForTheLobbyWithoutARefund) {
    struct Case {
        const char* label;
        bool playing;
        int balanceAfter;
    };
    // Before Proceed nothing has been staked, so quitting leaves 1000. Once the hand runs, the
    // stake stays spent.
    for (const Case& c :
         {Case{"from the introduction", false, START_BALANCE},
          Case{"in the middle of the hand", true, START_BALANCE - PracticeScene::PRACTICE_STAKE}}) {
        SCOPED_TRACE(c.label);
        players()->getCurrentPlayerData()->setBalance(START_BALANCE);
        start();
        if (c.playing) {
            proceed();
            // One tap into the hand, so the back button is pressed after a script has been set
            // off.
            pump.tap(waitForOffer());
        }
        pump.tap(widget("BackBtn"));
        pump.advance(0.5);
        auto* popup = node("BackToLobby");
        ASSERT_TRUE(popup->isVisibleOnScreen());
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(node("Message"))->getString(), "Quit the practice game?");
        pump.tap(widget("LeaveOkBtn"));
        pump.advance(0.1);
        ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
        // A hand that was quit reports "game" as the origin, while a finished one reports
        // "practice".
        EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "game");
        EXPECT_EQ(balance(), c.balanceAfter);
        EXPECT_EQ(std::count(events.begin(), events.end(), "PRACTICE_COMPLETED"), 0);
    }
}

TEST_F(PracticeSceneTest, CancellingTheQuitPopupLetsPlayGoOnAndNoTapReachesTheHandWhileItShows) {
    start();
    proceed();
    Widget* draw = waitForOffer();
    ASSERT_NE(draw, nullptr);
    pump.tap(widget("BackBtn"));
    pump.advance(0.5);
    // The popup covers the table: the tap the hint asks for does not reach the deck.
    pump.tap(draw);
    pump.advance(1.0);
    // A tap that reached the deck would have switched its touch off at once, so a node that is
    // still enabled and still the only one offered shows that the popup kept the tap.
    EXPECT_TRUE(draw->isTouchEnabled());
    EXPECT_EQ(offeredScripts(), std::vector<Widget*>{draw});

    pump.tap(widget("LeaveCancelBtn"));
    pump.advance(0.5);
    EXPECT_FALSE(node("BackToLobby")->isVisible());
    // The buttons must lose their touch together with the popup, or they could catch taps meant
    // for the table beneath.
    EXPECT_FALSE(widget("LeaveOkBtn")->isTouchEnabled());
    EXPECT_FALSE(widget("LeaveCancelBtn")->isTouchEnabled());
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE);

    // The same node that ignored the tap under the popup now accepts it, and the hand moves to the
    // second row of kHand.
    pump.tap(draw);
    Widget* spread = waitForOffer();
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->getName(), kHand[1].node);
    // And the popup opens again.
    pump.tap(widget("BackBtn"));
    pump.advance(0.5);
    EXPECT_TRUE(node("BackToLobby")->isVisibleOnScreen());
}

// Script names with malformed steps, and script nodes with nothing valid: each malformed step is
// named once in the diagnostics when the scene is built, and the hand still plays to the end.
TEST_F(PracticeSceneTest, MalformedScriptStepsAreSkippedOnceEachAndTheHandCanStillBeFinished) {
    // Used twice: to rewrite the names in the scene file, and by walk() to know which name to
    // expect for each row.
    const std::map<std::string, std::string> renamed = {
        {"S01,0-SetFound,50", "S01,0--SetFound,50-Nope,10"},  // empty, missing
        {"P02,0-DiscardHint1,0", "P02,0-Zzz-DiscardHint1,0"}, // no comma
        {"K03,0-TapAgain1,0", "K03,0-Bad,1,2-TapAgain1,0"},   // two commas
        {"KD4,0-MiaDraws1,100-MiaDiscards1,100", "KD4,0-MiaDraws1,100-Oops,-5-MiaDiscards1,100"}, // negative
        {"R05,0-RunFound,50", "R05,0-RunFound,50-Late,abc"}, // not a number
    };
    // A name can hold more than one bad step. "WWW,0-" gives two lines, one for an animation the
    // timeline lacks and one for the empty step after the dash.
    const std::map<std::string, int> expectedDiagnostics = {
        {"S01,0--SetFound,50-Nope,10", 2},
        {"P02,0-Zzz-DiscardHint1,0", 1},
        {"K03,0-Bad,1,2-TapAgain1,0", 1},
        {"KD4,0-MiaDraws1,100-Oops,-5-MiaDiscards1,100", 1},
        {"R05,0-RunFound,50-Late,abc", 1},
        {"QQQ,xyz", 1},
        {"WWW,0-", 2},
    };
    std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/res/PracticeScene.csb");
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quotes in the search make it match whole names only, and each occurrence is changed, so
    // other entries that refer to the node by name stay in step. The search goes on from the same
    // place, which ends only because the new name differs from the old one.
    for (const auto& [from, to] : renamed)
        for (size_t at = file.find('"' + from + '"'); at != std::string::npos;
             at = file.find('"' + from + '"', at))
            file.replace(at + 1, from.size(), to);
    // Two tap nodes with no valid step, shown over the felt from the start.
    const std::string extra =
        R"({"name": "QQQ,xyz", "type": "Widget", "size": [80, 80], "position": [100, 400],
                                  "touchEnabled": true},
                                 {"name": "WWW,0-", "type": "Widget", "size": [80, 80], "position": [1230, 400],
                                  "touchEnabled": true}, )";
    // The extra nodes go to the front of the first child list. Their text ends with a comma, so
    // the children already there can follow and the file stays valid.
    const std::string anchor = R"("children": [)";
    file.insert(file.find(anchor) + anchor.size(), extra);
    writeScene("PracticeScene.csb", file);

    start();
    for (const auto& [name, count] : expectedDiagnostics) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count_if(diagnostics.begin(), diagnostics.end(),
                                [&](const std::string& line) {
                                    return line.find('"' + name + '"') != std::string::npos;
                                }),
                  count);
    }
    const size_t built = diagnostics.size();
    // Until they are tapped, the two extra nodes are offered beside the real one, and
    // waitForOffer() accepts only a single offer. Tapping them first uses up their touch although
    // they have nothing to play.
    walk(false, renamed, [&] {
        pump.advance(0.5);
        pump.tap(widget("QQQ,xyz"));
        pump.tap(widget("WWW,0-"));
        EXPECT_FALSE(widget("QQQ,xyz")->isTouchEnabled());
    });
    pump.advance(2.5);
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE + PracticeScene::PRACTICE_WIN);
    pump.tap(widget("PlayNowBtn"));
    pump.advance(0.1);
    ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
    EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "practice");
    // Parsed once, when the scene was built: the taps add no diagnostic about the scripts.
    EXPECT_EQ(std::count_if(
                  diagnostics.begin() + built, diagnostics.end(),
                  [](const std::string& line) { return line.find("practice script") != std::string::npos; }),
              0);
}

} // namespace
