/*
 * Plays up to four turns on the running table scene by tapping its nodes, with the server's bots
 * in the other seats. Each turn waits until the scene shows that the player may move, draws a
 * card, throws one, and compares the hand on screen with the hand in the model. The scene moves on
 * only while runUntil() or settle() runs, so each tap is followed by a wait for its visible
 * result. At the end the opponents' fans and the open deck are compared as well.
 */
#include "../../integration/ReferenceServerFixture.h"
#include "Sanitizers.h"
#include "cards/PlayerCardManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Widget.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/SceneLookup.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace reference_server;

// The real table scene against the reference server and its bots: the test taps the decks and
// double-taps cards as a player would, and the scene, the controller and the server stay in step.
class ReferenceServerSceneTest : public ReferenceServerTest {
protected:
    // The factory has to be in place before sitDown(), so that the handler opens the real scene,
    // and the resource paths before that scene loads its layouts.
    ReferenceServerSceneTest() {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(KESTREL_SOURCE_DIR);
        files->setSearchPaths({"res"});
        handler().setTableSceneFactory([] { return GameScene::createScene(); });
    }

    // Looked up anew on each call and null while no table runs. The helpers that check for this
    // can be polled before the scene exists.
    GameScene* scene() const { return GameScene::getRunningTable(); }
    engine::Node* node(std::string_view path) const {
        return scene() ? SceneLookup::find(scene()->getRootNode(), path) : nullptr;
    }
    // Needs a touchable deck, a visible countdown and no message still being shown. Without a
    // scene, back is null and the test stops before scene() is dereferenced.
    bool playersTurn() const {
        auto* back = dynamic_cast<engine::ui::Widget*>(node("ClosedDeckCard/CardBack"));
        auto* countdown = node("TimerPlayer1");
        return back && back->isTouchEnabled() && countdown && countdown->isVisible() &&
               scene()->owedCompletions() == 0;
    }
    bool handShown() const {
        return scene() && !scene()->state().handCardNodes.empty() && scene()->owedCompletions() == 0;
    }
    // A multiset ignores the order of the cards, which may differ between screen and model, but
    // still counts a card that appears twice.
    std::multiset<std::string> handOnScreen() const {
        std::multiset<std::string> names;
        for (engine::Node* card : scene()->state().handCardNodes)
            names.insert(card->getName());
        return names;
    }
    std::multiset<std::string> handInModel() {
        std::multiset<std::string> names;
        for (const Card& card : table().getPlayerCards())
            names.insert(std::to_string(card.getCardNumber()));
        return names;
    }
    void tapCard(engine::Node* card) { pump.tap(card->getChildByName("card_touch")); }

    // The highest card of the hand that may be thrown (not the one just taken from the open deck).
    engine::Node* cardToThrow() const {
        engine::Node* chosen = nullptr;
        for (engine::Node* card : scene()->state().handCardNodes) {
            const int number = std::stoi(card->getName());
            if (number == scene()->state().lockedDiscardCard)
                continue;
            // Cards are numbered from 1 in suits of 13, so 13 gives rank 12 and 14 gives rank 0.
            // On equal ranks the earlier card stays chosen.
            if (!chosen || (number - 1) % 13 > (std::stoi(chosen->getName()) - 1) % 13)
                chosen = card;
        }
        return chosen;
    }
};

TEST_F(ReferenceServerSceneTest, TurnsPlayedByTapsOnTheSceneStayInStepWithTheServer) {
    // Whole turns against the server's real-time bots and timers; the races of this path are covered
    // under ThreadSanitizer by the scripted-peer table tests.
    if (kThreadSanitizer)
        GTEST_SKIP() << "too slow under ThreadSanitizer for the server's real-time turns";
    registerAndAuthenticate();
    sitDown();
    ASSERT_TRUE(runUntil([&] { return handShown(); })) << "no deal shown";
    const size_t dealt = scene()->state().handCardNodes.size();
    EXPECT_TRUE(dealt == 10 || dealt == 7) << dealt;

    int turns = 0;
    for (int turn = 0; turn < 4; ++turn) {
        // The end of the hand also ends this wait, so the turn is checked again below before a
        // card is tapped.
        if (!runUntil([&] { return playersTurn() || !table().isGameStarted(); }))
            break;
        if (!playersTurn())
            break; // the hand ended
        const size_t before = scene()->state().handCardNodes.size();
        // The second and fourth turns draw from the open deck if it has a card, so that both ways
        // of drawing are played.
        const bool fromOpenDeck = turn % 2 == 1 && !scene()->state().openDeckNodes.empty();
        if (fromOpenDeck)
            tapCard(scene()->state().openDeckNodes.back());
        else
            pump.tap(node("ClosedDeckCard/CardBack"));
        ASSERT_TRUE(runUntil([&] {
            return scene()->state().handCardNodes.size() == before + 1 && scene()->owedCompletions() == 0;
        })) << "the drawn card never arrived";
        EXPECT_EQ(handOnScreen(), handInModel());

        engine::Node* thrown = cardToThrow();
        ASSERT_NE(thrown, nullptr);
        // Copied before the taps, so the wait below compares names and does not depend on what
        // becomes of the node.
        const std::string name = thrown->getName();
        tapCard(thrown);
        tapCard(thrown);
        ASSERT_TRUE(runUntil([&] {
            const auto& open = scene()->state().openDeckNodes;
            return !open.empty() && open.back()->getName() == name;
        })) << "the discard never landed";
        ++turns;
        EXPECT_EQ(handOnScreen(), handInModel());
    }
    EXPECT_GE(turns, 1);
    ASSERT_TRUE(settle()) << "the queue stalled";
    EXPECT_EQ(refusals(), std::vector<std::string>{}) << "the server refused a move the scene sent";
    if (table().isGameStarted()) {
        EXPECT_EQ(handOnScreen(), handInModel());
        // Table positions 2 and 3 are the opponents, stored at indexes 0 and 1.
        for (int position = 2; position <= 3; ++position)
            EXPECT_EQ(scene()->state().opponentCardNodes[position - 2].size(),
                      table().getOpponentCards(position).size())
                << "fan of table position " << position;
        EXPECT_EQ(scene()->state().openDeckNodes.size(), table().getOpenDeckCards().size());
    }
    EXPECT_EQ(cardFaults, std::vector<std::string>{});
}

} // namespace
