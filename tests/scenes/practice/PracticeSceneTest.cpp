#include "CardNames.h"
#include "PracticeSceneFixture.h"
#include "cards/CardSequence.h"
#include "platform/engine/Sprite.h"

#include <algorithm>
#include <map>

namespace {

using engine::ui::Widget;

// The authored hand, tap by tap: the words the hint says, and the node it asks for.
struct Tap {
    const char* hint;
    const char* node;
};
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
        bool operator==(const Moment&) const = default;
        friend void PrintTo(const Moment& m, std::ostream* out) {
            *out << "balance " << m.balance << ", frame " << m.frame << (m.playing ? " playing" : " resting")
                 << ", hint \"" << m.hint << "\", " << m.offered.size() << " offered";
        }
    };
    Moment moment() const {
        return {balance(), practice->getMainTimeline()->getCurrentFrame(),
                practice->getMainTimeline()->isPlaying(), shownHint(), offeredScripts()};
    }

    // Taps that the hint does not ask for: the other deck, the other script nodes (hidden or
    // spent), a card of the hand that is not asked for, the empty felt.
    void tapWrongly(Widget* expected) {
        std::vector<engine::Vec2> places = {centre(node("Felt")) + engine::Vec2(0, 120),
                                            centre(node("ClosedDeckCard")), centre(node("Pile8S")),
                                            centre(node("Card2C")) + engine::Vec2(-20, 0)};
        for (const auto& child : root()->getChildren())
            if (auto* script = dynamic_cast<Widget*>(child.get());
                script && practice::isScriptName(script->getName()))
                places.push_back(centre(script));
        for (auto place : places) {
            if (expected->hitTest(place))
                continue;
            pump.touchBegan(place);
            pump.touchEnded();
        }
    }

    void walk(bool wrongTaps) {
        proceed();
        for (const Tap& tap : kHand) {
            SCOPED_TRACE(tap.node);
            Widget* offered = waitForOffer();
            ASSERT_NE(offered, nullptr) << "no single script node is offered";
            EXPECT_EQ(offered->getName(), tap.node);
            EXPECT_NE(shownHint().find(tap.hint), std::string::npos) << shownHint();
            EXPECT_TRUE(pointedAt(offered));
            EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE);
            if (wrongTaps) {
                const Moment before = moment();
                tapWrongly(offered);
                pump.frame();
                EXPECT_EQ(moment(), before);
            }
            pump.tap(offered);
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
            if (std::abs(centre(card).y - boxY) > 1)
                continue;
            row.emplace_back(centre(card).x, std::stoi(card->getTextureFile().substr(prefix.size(), 2)));
        }
        std::sort(row.begin(), row.end());
        std::vector<CardList> groups;
        for (size_t i = 0; i < row.size(); ++i) {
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
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE + PracticeScene::PRACTICE_WIN);
    EXPECT_EQ(std::count(events.begin(), events.end(), "PRACTICE_COMPLETED"), 1);
}

TEST_F(PracticeSceneTest, TapsTheHintsDoNotAskForChangeNothing) {
    start();
    walk(true);
    pump.advance(2.5);
    EXPECT_EQ(balance(), START_BALANCE - PracticeScene::PRACTICE_STAKE + PracticeScene::PRACTICE_WIN);
    pump.tap(widget("PlayNowBtn"));
    pump.tap(widget("PlayNowBtn"));
    pump.advance(0.1);
    ASSERT_NE(LobbyScene::getRunningLobby(), nullptr);
    EXPECT_EQ(LobbyScene::getRunningLobby()->getOrigin(), "practice");
    EXPECT_EQ(std::count(events.begin(), events.end(), "PRACTICE_COMPLETED"), 1);
}

TEST_F(PracticeSceneTest, TheCardsLaidInTheBoxesAreMelds) {
    start();
    walk(false);
    pump.advance(2.1);
    const auto laid = boxes();
    ASSERT_EQ(laid.size(), 4u);
    const std::vector<CardList> expected = groups({"9S 9D 9C", "4H 5H 6H 7H", "JS JH JC JD", "2C 3C 4C"});
    for (size_t box = 0; box < laid.size(); ++box) {
        SCOPED_TRACE(box + 1);
        CardList cards = laid[box];
        EXPECT_TRUE(CardSequence::checkIsSequence(cards) || CardSequence::checkIsSameOfKind(cards));
        std::vector<int> numbers, wanted;
        for (const auto& card : cards)
            numbers.push_back(card.getCardNumber());
        for (const auto& card : expected[box])
            wanted.push_back(card.getCardNumber());
        EXPECT_EQ(numbers, wanted);
    }
}

} // namespace
