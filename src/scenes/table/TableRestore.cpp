/*
 * Puts a synced hand back on the table scene, reading the GameState model and changing existing
 * nodes where it can, creating cards only where the model holds more. Three entry points share the
 * work: setGameSyncOpponent fills the seats and fans, onGameSyncRestoreUI redraws the pot, hand,
 * decks and spread boxes, and onGameSyncTurnStart resumes the countdown and later removes the
 * banner. The player's hand nodes must be collected by takeHandNodes before restoreHand can trim
 * or extend them. Card nodes and their timelines live in the scene's shared state as parallel
 * lists, so both are changed together.
 */
#include "scenes/table/TableRestore.h"

#include "online/GameControllerInterface.h"
#include "cards/PlayerCardManager.h"
#include "platform/engine/Log.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/Decks.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/OpponentFans.h"
#include "scenes/table/OpponentPictures.h"
#include "scenes/table/SpreadBoxes.h"
#include "scenes/table/SpreadHitButtons.h"
#include "scenes/table/TableSeats.h"
#include "scenes/table/TurnTimers.h"

#include <cstdlib>

using engine::Node;

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& animations = GameScene::_animationNames;
const auto& face = GameScene::_cardFaceNames;
const auto& texts = GameScene::_texts;
// The next round's stake and pot labels.
constexpr std::string_view ENTRY = "Entry";
constexpr std::string_view POT_AMOUNT = "PotAmount";

std::string text(std::string_view view) {
    return std::string(view);
}

// The world position of a node, in the space of `parent`.
engine::Vec2 placeIn(Node* parent, Node* node) {
    // A missing node or parent gives (0, 0), so callers can pass lookups that found nothing.
    if (!node || !parent)
        return {};
    // A node without a parent has its own position taken as the world position.
    Node* from = node->getParent();
    const engine::Vec2 world = from ? from->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return parent->convertToNodeSpace(world);
}

// An open deck card that is not the first lies at a random tilt of 1 to 10 degrees either way.
float openDeckTilt() {
    // side runs from 0 to 999 and degrees from 1 to 10, so the tilt is never zero: side 499 with
    // degrees 3 gives -3, side 498 gives +3.
    const int side = std::rand() % 1000;
    const int degrees = std::rand() % 10 + 1;
    return static_cast<float>(side > 498 ? -degrees : degrees);
}

} // namespace

TableRestore::TableRestore(GameScene& scene, SpreadBoxes& boxes, OpponentPictures& pictures)
    : scene(scene), boxes(boxes), pictures(pictures) {}

// Table position 1 is the player's own seat; its layout's dealt cards become the hand nodes that
// restoreHand later matches to the model.
void TableRestore::takeHandNodes(int handSize) {
    GameState* table = scene.gameState();
    if (!table)
        return;
    scene.hand().takeDealtCards(scene.lookup().node(table->getPlayerCardLayoutName(1)), handSize);
}

// An empty list or a missing table skips the seats. withCards false leaves the fans' card lists as
// they are, while names, pictures, dealer badge and glow are still set.
void TableRestore::setGameSyncOpponent(const std::vector<oppProfiles>& opponents, bool withCards) {
    GameState* table = scene.gameState();
    if (table && !opponents.empty()) {
        takeHandNodes(opponents.size() >= 2 ? TWO_OPPONENTS_HAND : ONE_OPPONENT_HAND);
        const int layoutCount = opponents.size() == 2 ? TWO_OPPONENTS_HAND : ONE_OPPONENT_HAND;
        for (const oppProfiles& opponent : opponents) {
            const int position = opponent.tablePosition;
            Node* seat = scene.seats().seatNode(position);
            if (seat) {
                SceneLookup::setText(scene.lookup().child(seat, texts.AvtarName), opponent.name);
                SceneLookup::setVisible(scene.lookup().child(seat, texts.Star), true);
                SceneLookup::setText(scene.lookup().child(seat, texts.Level), std::to_string(opponent.level));
                pictures.showPicture(position, opponent.profilePic);
            }
            if (position == table->getDealerPositionIDX())
                scene.seats().showDealer(position);
            // Only positions 2 and 3 have a fan and a looping glow here; another seat is just made
            // visible.
            if (position != 2 && position != 3) {
                SceneLookup::setVisible(seat, true);
                continue;
            }
            Node* layoutNode = scene.lookup().node(table->getPlayerCardLayoutName(position));
            SceneLookup::setVisible(layoutNode, true);
            if (withCards) {
                scene.fans().takeDealtCards(position, layoutNode);
                // The fan gets its final number of cards before arrange runs, so arrange works on
                // the right count.
                fitOpponentFan(position, layoutCount);
            }
            scene.fans().arrange(position, false);
            SceneLookup::setVisible(seat, true);
            scene.seats().loopTurnGlow(position);
        }
    }
    auto* controller = scene.getController();
    // The stake and pot labels are written only when the controller reports a next round, and
    // independently of whether there were opponents to seat.
    if (table && controller && controller->isNextRound()) {
        SceneLookup::setText(SceneLookup::find(scene.getRootNode(), ENTRY),
                             text(texts.moneyPrefix) + std::to_string(table->getBetAmount()));
        SceneLookup::setText(SceneLookup::find(scene.getRootNode(), POT_AMOUNT),
                             text(texts.moneyPrefix) + std::to_string(table->getWinAmount()));
    }
}

// Makes the fan match the model's card count, adding at most one card per call. With a layout of
// 7, a model of 6 hides and drops the front card, and a model of 8 appends one.
void TableRestore::fitOpponentFan(int tablePosition, int layoutCount) {
    GameState* table = scene.gameState();
    auto& fan = scene.fans().cards(tablePosition);
    if (static_cast<int>(fan.size()) > layoutCount)
        fan.resize(static_cast<size_t>(layoutCount));
    // Without a table the fan's own size is the target, so nothing is added or removed.
    const size_t held = table ? table->getOpponentCards(tablePosition).size() : fan.size();
    // The model may hold one card more or fewer than the layout (a drawn card not yet thrown).
    while (fan.size() > held) {
        fan.front()->setVisible(false);
        fan.erase(fan.begin());
    }
    // An empty fan has no card to copy scale and place from, so none is added; this check also
    // protects the front() and back() calls below.
    if (fan.size() >= held || fan.empty())
        return;
    Node* layoutNode = scene.fans().layoutNode(tablePosition);
    auto card = CardNodes::create();
    if (!card || !layoutNode)
        return;
    card->setScale(fan.front()->getScaleX(), fan.front()->getScaleY());
    layoutNode->addChild(card);
    card->setPosition(placeIn(layoutNode, scene.decks().closedDeckBack()));
    // The added card lies exactly on the last one; the arrange call that follows in
    // setGameSyncOpponent settles the fan.
    if (!fan.empty()) {
        card->setPosition(fan.back()->getPosition());
        card->setRotation(fan.back()->getRotation());
    }
    fan.push_back(card.get());
}

// Answers true even without a table, in which case the screen stays untouched. The restore helpers
// called from here use the table without checking it again, so they depend on the check below.
bool TableRestore::onGameSyncRestoreUI() {
    GameState* table = scene.gameState();
    if (!table)
        return true;
    scene.seats().showPot(table->getWinAmount());
    restoreHand();
    restoreOpenDeck();
    restoreClosedDeck();
    // Boxes count from 1 on screen and from 0 in the model, so box 1 shows getSpreadBox(0).
    for (int box = 1; box <= SpreadBoxes::BOX_COUNT; ++box)
        boxes.restoreBox(box, table->getSpreadBox(box - 1));
    scene.hand().enableSortButton();
    // The layout comes after restoreHand, because only then does the node list hold the right
    // cards, including one drawn but not yet discarded.
    scene.hand().layOut(true);
    scene.updatePlayerDeadwood();
    return true;
}

// Fits the hand nodes to the model's cards, then shows each face by index. Against one opponent
// the hand is 10: a model of 9 hides and drops the front node, and a model of 11 gets one new node
// at the end.
void TableRestore::restoreHand() {
    GameState* table = scene.gameState();
    auto& state = scene.state();
    const CardList cards = table->getPlayerCards();
    const size_t handSize = table->getAllOpponent().size() == 2 ? TWO_OPPONENTS_HAND : ONE_OPPONENT_HAND;
    if (state.handCardNodes.size() > handSize)
        state.handCardNodes.resize(handSize);
    while (state.handCardNodes.size() > cards.size()) {
        state.handCardNodes.front()->setVisible(false);
        state.handCardNodes.erase(state.handCardNodes.begin());
        // The timeline at the front goes with its node, otherwise each later card would play its
        // neighbour's timeline.
        if (!state.handCardTimelines.empty())
            state.handCardTimelines.erase(state.handCardTimelines.begin());
    }
    Node* layoutNode = scene.hand().layoutNode();
    // Exactly one extra card is handled here, the eighth or the eleventh, and only when the hand's
    // layout node exists.
    if (cards.size() == handSize + 1 && layoutNode) {
        if (auto card = CardNodes::create()) {
            card->setScale(DRAWN_CARD_SCALE);
            // The new card goes in front of the hand: with 10 nodes present its order is 89 + 10 =
            // 99.
            layoutNode->addChild(card, FIRST_HAND_Z_ORDER + static_cast<int>(state.handCardNodes.size()));
            Node* deck = scene.getClosedDeckNode();
            // The card starts over the closed deck's front; if that is not found it starts at the
            // layout's origin.
            card->setPosition(placeIn(layoutNode, deck ? deck->getChildByName(face.CardFront) : nullptr));
            state.handCardNodes.push_back(card.get());
            state.handCardTimelines.push_back(scene.lookup().runTimeline(card.get(), animations.CardFile));
        }
    }
    // Stops at the shorter list, so a node without a card, or a card without a node, is left
    // alone.
    for (size_t i = 0; i < state.handCardNodes.size() && i < cards.size(); ++i) {
        Node* card = state.handCardNodes[i];
        // A node without a front child cannot show a face, so it is passed over and gets no touch
        // either.
        if (!card->getChildByName(face.CardFront))
            continue;
        CardNodes::showCard(card, cards[i].getCardNumber());
        card->setVisible(true);
        // The card's own timeline is used when there is one at this index; otherwise CardNodes
        // does the flip.
        if (i < state.handCardTimelines.size() && state.handCardTimelines[i])
            scene.lookup().play(state.handCardTimelines[i].get(), animations.FlipToFront, false, animations.CardFile);
        else
            CardNodes::flip(card, animations.FlipToFront);
        scene.hand().addCardTouch(card);
    }
    PlayerCardManager::getInstance().storeCardPositions(state.handCardNodes);
}

// Nodes already in the open deck are reused by index and the rest are created. With 2 nodes and 5
// cards, the first two get new faces and three cards are added on top. An empty model pile only
// hides the deck's Card1.
void TableRestore::restoreOpenDeck() {
    GameState* table = scene.gameState();
    auto& state = scene.state();
    Node* openDeck = scene.getOpenDeckNode();
    const CardList cards = table->getOpenDeckCards();
    if (cards.empty()) {
        if (openDeck)
            SceneLookup::setVisible(openDeck->getChildByName(scene._touchEventObjectNames.Card1), false);
        return;
    }
    Node* closedDeck = scene.getClosedDeckNode();
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i < state.openDeckNodes.size()) {
            CardNodes::showCard(state.openDeckNodes[i], cards[i].getCardNumber());
            CardNodes::flip(state.openDeckNodes[i], animations.FlipToFront);
            continue;
        }
        auto card = CardNodes::create();
        // Ends the whole restore of the pile, not just this card, since the order of the nodes
        // must follow the order of the cards.
        if (!card || !openDeck)
            return;
        // The size the open deck's cards have in this layout; the closed deck's parent's otherwise.
        Node* sample = openDeck->getChildByName(scene._touchEventObjectNames.Card1);
        if (!sample && closedDeck)
            sample = closedDeck->getParent();
        if (sample)
            card->setScale(sample->getScaleX(), sample->getScaleY());
        // The first card gets a fixed tilt of 8 degrees and order 1; each later one lies one order
        // above the last, so the newest card is on top.
        const bool first = state.openDeckNodes.empty();
        card->setRotation(first ? 8.0f : openDeckTilt());
        const int zOrder = first ? 1 : state.openDeckNodes.back()->getLocalZOrder() + 1;
        CardNodes::showCard(card.get(), cards[i].getCardNumber());
        openDeck->addChild(card, zOrder);
        // openDeckCentre is in the root node's space, so it goes through world space into the open
        // deck's. Without a root it is taken as a world position.
        card->setPosition(openDeck->convertToNodeSpace(
            scene.getRootNode() ? scene.getRootNode()->convertToWorldSpace(state.openDeckCentre) : state.openDeckCentre));
        card->setVisible(true);
        CardNodes::flip(card.get(), animations.FlipToFront);
        state.openDeckNodes.push_back(card.get());
    }
}

void TableRestore::restoreClosedDeck() {
    GameState* table = scene.gameState();
    Node* deck = scene.getClosedDeckNode();
    if (!deck)
        return;
    // An exhausted deck is hidden and its counter is not updated.
    if (table->getClosedDeckSize() < 1) {
        deck->setVisible(false);
        return;
    }
    scene.decks().showCounter(table->getClosedDeckSize());
}

// Resumes the turn of positions 1 to 3 with the seconds left in the model, or a full turn without
// a table. The banner is removed after the delay for any position, even one that resumes nothing,
// so the message still completes.
void TableRestore::onGameSyncTurnStart(int tablePosition) {
    GameState* table = scene.gameState();
    const int remaining = table ? table->getGameSyncRemainingTime() : scene.state().turnSeconds;
    if (tablePosition == 1)
        resumePlayerTurn(remaining);
    else if (tablePosition == 2 || tablePosition == 3)
        resumeOpponentTurn(tablePosition, remaining);
    else
        engine::log("table: a restored turn of table position " + std::to_string(tablePosition) + "; none resumed");
    scene.afterDelay(BANNER_DELAY, [this] { removeBanner(); });
}

// startPlayer must run first, because it writes a full turn into the label and the counter, which
// are then replaced. With 12 seconds remaining the label shows 12, the counter holds 11, and the
// next tick shows 11.
void TableRestore::resumePlayerTurn(int remaining) {
    auto& state = scene.state();
    scene.timers().startPlayer();
    SceneLookup::setText(scene.lookup().node(text(nodes.TimerPlayer1) + "/" + text(nodes.Time)),
                         std::to_string(remaining));
    state.playerSecondsLeft = remaining - 1;
    scene.seats().showTurn(1);
    GameState* table = scene.gameState();
    // The player has already drawn, so only the discard is left: the turn is marked as drawn and
    // the draw options are not enabled.
    if (table && table->isFetchedCompleted()) {
        state.drewThisTurn = true;
        scene.hand().showTapToDiscard();
        scene.afterDelay(HINTS_DELAY, [this] {
            // The hit hint is tried only when the spread hint answers false, so the spread hint
            // has priority.
            if (!scene.spreadHitButtons().checkAndShowTapToSpread())
                scene.spreadHitButtons().checkAndShowTapToHit();
            scene.startPlayerDiscard(-1, 0);
        });
        return;
    }
    scene.enablePlayerOptions();
    Node* glow = scene.lookup().node(text(nodes.Player1) + "/" + text(nodes.PlayersTurn));
    SceneLookup::setVisible(glow, true);
    scene.lookup().runAndPlay(glow, animations.PlayersTurnFile, animations.PlayersTurn, true);
}

// As for the player, the remaining time is written after startOpponent has set a full turn.
// Positions 2 and 3 use counter slots 0 and 1, so other positions must not get here.
void TableRestore::resumeOpponentTurn(int tablePosition, int remaining) {
    scene.seats().showTurn(tablePosition);
    scene.timers().startOpponent(tablePosition);
    const std::string timer = text(nodes.TimerPlayer) + std::to_string(tablePosition);
    SceneLookup::setText(scene.lookup().node(timer + "/" + text(nodes.Time)), std::to_string(remaining));
    scene.state().opponentSecondsLeft[static_cast<size_t>(tablePosition - 2)] = remaining - 1;
    SceneLookup::setVisible(scene.lookup().node(timer), true);
}

// Each of the three ways out calls completeMessage: no banner, a banner without its disappear
// animation, and the end of that animation. Leaving it out of one would keep the sync message
// open.
void TableRestore::removeBanner() {
    Node* banner = scene.lookup().node(nodes.RestoringGame);
    if (!banner) {
        scene.completeMessage();
        return;
    }
    auto* timeline = scene.lookup().runTimeline(banner, animations.RestoringGameFile);
    if (!timeline || !timeline->IsAnimationInfoExists(text(animations.RestoringGameDisappear))) {
        banner->setVisible(false);
        scene.completeMessage();
        return;
    }
    // The end callback is set before the animation starts, so its end cannot be missed.
    timeline->setAnimationEndCallFunc(text(animations.RestoringGameDisappear), [this, banner] {
        banner->setVisible(false);
        scene.completeMessage();
    });
    scene.lookup().play(timeline, animations.RestoringGameDisappear, false, animations.RestoringGameFile);
}
