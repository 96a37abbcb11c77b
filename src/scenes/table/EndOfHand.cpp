/*
 * Plays out the end of a hand as a chain of timed steps, where the callback or delay of one step
 * starts the next. startKnockProcess clears the turn display and leads to declareWinner, on a draw
 * by way of the two deadwood count-ups. declareWinner picks the tie, player or opponent sequence;
 * these settle balance, statistics and level, and levelOrButtons then reaches finish, which
 * reports to the listener. The steps pass amounts, totals and the previous level along in members.
 * The rematch countdown runs apart from this chain.
 */
#include "scenes/table/EndOfHand.h"

#include "cards/PlayerCardManager.h"
#include "core/ManagerConstants.h"
#include "online/GameControllerInterface.h"
#include "online/GameState.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Helper.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/Widget.h"
#include "player/GameData.h"
#include "player/LevelManager.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/TableNodes.h"
#include "services/LPHelper.h"

#include <algorithm>
#include <memory>

using engine::Node;
using engine::Vec2;

namespace {

constexpr float OPPONENT_KNOCK_PAUSE = 0.8f;
constexpr float SCORE_STEP = 0.5f;
constexpr float SCORE_FADE = 0.5f;
constexpr float AFTER_COUNT_UP = 1.0f;
constexpr float WINNER_PAUSE = 1.0f;
constexpr float BIG_WIN_PAUSE = 1.0f;
constexpr float PAYOUT_BASE_PAUSE = 2.5f;
constexpr float PAYOUT_PAUSE_PER_THOUSAND = 0.2f;
constexpr float LEVEL_PAUSE = 1.0f;
constexpr float REMATCH_STEP = 1.0f;
// The share of all stakes left out of the pot when a tie is split: 0.2 leaves 80 percent for the
// winners.
constexpr float HOUSE_KEEPS = 0.2f;

// The pot drains in steps: 1000 while above 1000, then 500, 100, 50, 10 and 1.
struct PotStep {
    int above;
    int step;
};
// The order matters, as nextPotAmount takes the first rule that fits: with the 10 rule in front, a
// large pot would drain by tens.
constexpr PotStep potSteps[] = {{1000, 1000}, {500, 500}, {100, 100}, {50, 50}, {10, 10}};

// The comparison is strict, so an amount equal to a threshold uses the next smaller step. 2300
// goes to 1300, 300, 200, 100, 50, 40 and so on down to 10, then by ones to 0. No step takes a
// positive amount below zero.
int nextPotAmount(int amount) {
    for (const PotStep& rule : potSteps)
        if (amount > rule.above)
            return amount - rule.step;
    return amount - 1;
}

std::string text(std::string_view view) {
    return std::string(view);
}

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

// Hiding alone would leave a looping animation running unseen, so the node's actions are stopped
// as well.
void stopAndHide(Node* node) {
    if (!node)
        return;
    node->stopAllActions();
    node->setVisible(false);
}

// A node that is not a particle system is just made visible; a particle system also starts again
// from the beginning, so the effect can be shown more than once.
void restartParticles(Node* node) {
    if (!node)
        return;
    node->setVisible(true);
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node))
        particles->resetSystem();
}

} // namespace

// The nodes and the timeline are held as plain pointers. Delayed callbacks run on root and capture
// this, so the object has to live as long as those callbacks can still fire.
EndOfHand::EndOfHand(Node* root, engine::ActionTimeline* mainTimeline, Listener& listener)
    : root(root), mainTimeline(mainTimeline), listener(listener) {}

Node* EndOfHand::node(std::string_view path) const {
    return tablenodes::find(root, path);
}

// Builds the path of a seat or of a child under it: the seat prefix and the table position, then
// "/" and the child's name if one is given. Position 1 is the player's own seat.
Node* EndOfHand::seat(int tablePosition, std::string_view child) const {
    return node(text(_names.player) + std::to_string(tablePosition) +
                (child.empty() ? "" : "/" + text(child)));
}

void EndOfHand::complete() {
    listener.completeMessage();
}

// The listener hears that the hand's end has been shown before the message is completed, so
// whatever completion sets off comes after that notice.
void EndOfHand::finish() {
    listener.handEndShown();
    complete();
}

// Without a table the stake is 0, which makes any positive win count as a big win and puts the
// low-balance limit at 0.
int EndOfHand::stake() const {
    GameState* table = listener.gameState();
    return table ? table->getBetAmount() : 0;
}

int EndOfHand::balance() const {
    return players().getCurrentPlayerData()->getBalance();
}

void EndOfHand::onKnockButtonTap() {
    if (auto* controller = listener.controller())
        controller->sendKnockPacket(false);
    // The server takes a knock only from an emptied hand. One sent with cards left may be
    // refused, and then the turn must go on: the hand stays playable until the hand really ends.
    if (!listener.handCards().empty()) {
        engine::log("table: a knock with cards in hand; the turn goes on until the server ends the hand");
        return;
    }
    // With the hand empty the turn is over on this side: touches go first, then the turn is locked
    // and the timer, beep, glows and arrows stop.
    listener.removeHandTouches();
    listener.lockTurn();
    stopAndHide(node(_names.timerPlayer1));
    listener.stopBeep();
    for (std::string_view side : {_names.leftCardsContainer, _names.rightCardsContainer})
        stopAndHide(node(text(side) + "/" + text(_names.cardSelectorGlow)));
    for (std::string_view arrow : {_names.takeCardLeft, _names.takeCardRight})
        stopAndHide(node(arrow));
}

// Clears what belongs to a running turn, then takes one of two routes. After a knock the main
// timeline leads straight to declareWinner; after a draw it leads through the player's and then
// the opponents' count-up. tablePosition is the seat that knocked and is used on the knock route
// alone.
void EndOfHand::startKnockProcess(bool drawn, int tablePosition) {
    // Opens the new hand for one declaration; left true from the hand before, declareWinner would
    // return at once and this chain would stop there.
    declared = false;
    listener.removeHandTouches();
    const auto& events = ManagerConstants::_lpEventNames;
    LPHelper analytics;
    analytics.trackEventOnce(text(events.FIRST_GAME_COMPLETE));
    analytics.trackEvent(text(events.GAME_COMPLETED));

    for (Node* card : listener.handCards())
        for (std::string_view marker : PlayerCardManager::_colorGroupNodes)
            if (Node* group = card->getChildByName(marker))
                group->setVisible(false);
    // The player's own timer has a name of its own, while seats 2 and 3 use the common prefix with
    // their number. Seats that are not in the scene are passed over.
    for (int position = 1; position <= 3; ++position) {
        Node* timer = engine::ui::Helper::seekNodeByName(root, position == 1 ? text(_names.timerPlayer1)
                                                                             : text(_names.timerPlayer) +
                                                                                   std::to_string(position));
        stopAndHide(timer);
        if (Node* place =
                engine::ui::Helper::seekNodeByName(root, text(_names.player) + std::to_string(position))) {
            if (Node* active = place->getChildByName(_names.playerActive))
                active->setVisible(false);
            stopAndHide(place->getChildByName(_names.playersTurn));
        }
    }
    listener.disableChat();

    GameState* table = listener.gameState();
    if (!drawn) {
        auto deadwoodStart = [this] {
            tablenodes::play(mainTimeline, text(_names.deadwoodStart), [this] { declareWinner(); });
        };
        // The player's own knock needs no announcement. An opponent's knock shows that seat's
        // knock animation first, hides it, waits 0.8 seconds and then joins the same timeline.
        if (tablePosition == 1) {
            deadwoodStart();
        } else {
            Node* knock = node(text(_names.knockPrefix) + std::to_string(tablePosition));
            if (knock)
                knock->setVisible(true);
            tablenodes::playOnce(knock,
                                 text(_names.opponentKnockFile) + std::to_string(tablePosition) + ".csb",
                                 text(_names.opponentPassKnockAppear), [this, knock, deadwoodStart] {
                                     if (knock)
                                         knock->setVisible(false);
                                     tablenodes::after(root, OPPONENT_KNOCK_PAUSE, deadwoodStart);
                                 });
        }
    } else {
        tablenodes::setVisible(root, text(_names.pointsPlayer) + "1", true);
        // Both opponents' points are hidden first and then shown for the seats the table reports,
        // so a game with one opponent has no empty points display.
        for (int position = 2; position <= 3; ++position)
            if (Node* points = engine::ui::Helper::seekNodeByName(root, text(_names.pointsPlayer) +
                                                                            std::to_string(position)))
                points->setVisible(false);
        if (table)
            for (const oppProfiles& opponent : table->getAllOpponent())
                tablenodes::setVisible(
                    root, text(_names.pointsPlayer) + std::to_string(opponent.tablePosition), true);
        engine::AudioEngine::getInstance()->preloadEffect(_names.incrementSound);
        // The count-up adds to this member card by card, so it has to be cleared before the chain
        // below begins.
        playerDeadwoodTotal = 0;
        extraPoints = 0;
        Node* draw = node(_names.gameDraw);
        if (draw)
            draw->setVisible(true);
        // Four steps in a row: the draw animation, a pause of 0.8 seconds, the deadwood timeline
        // and then the player's count-up.
        tablenodes::playOnce(draw, text(_names.gameDrawFile), text(_names.drawGameAppear), [this, draw] {
            if (draw)
                draw->setVisible(false);
            tablenodes::after(root, OPPONENT_KNOCK_PAUSE, [this] {
                tablenodes::play(mainTimeline, text(_names.deadwoodStart),
                                 [this] { playerDeadwoodCountUp(); });
            });
        });
    }
    listener.hideSpreadBoxCards();
}

void EndOfHand::playDeadWoodStartAnim() {
    tablenodes::play(mainTimeline, text(_names.deadwoodStart));
}

// Makes the card's score child appear after the delay, fade in for half a second, then fly to the
// label while fading out for another half. arrived is called at the end, so a delay of 1.5 seconds
// means arrival at about 2.5. The label itself is left for arrived to update.
void EndOfHand::flyScore(Node* card, int points, float delay, Node* label, std::function<void()> arrived) {
    Node* score = card->getChildByName(_names.score1);
    // The callers count arrivals to know when they are done, so arrived still has to be called
    // when there is nothing to fly. It then comes right after the delay, without the flight time
    // or the sound.
    if (!score || !label) {
        if (!score)
            engine::log("table: card node without \"" + text(_names.score1) + "\"");
        tablenodes::after(root, delay, std::move(arrived));
        return;
    }
    // The score is a child of the card and turns with it; the opposite rotation keeps the digits
    // upright on a fanned card.
    score->setRotation(-card->getRotation());
    auto* scoreText = score->getChildByName<engine::ui::Text>(_names.score);
    // The text is looked for under the score node first and directly under the card if it is not
    // there.
    if (!scoreText && card->getChildByName(_names.score))
        scoreText = card->getChildByName<engine::ui::Text>(_names.score);
    if (scoreText)
        scoreText->setString(std::to_string(points));
    // MoveTo works in the space of the score's parent, which is the card. The label's position
    // therefore goes from its own parent to world space and from there into the card's space.
    const Vec2 target = card->convertToNodeSpace(
        label->getParent() ? label->getParent()->convertToWorldSpace(label->getPosition())
                           : label->getPosition());
    score->setVisible(false);
    score->setOpacity(0);
    score->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::Show::create(), engine::FadeIn::create(SCORE_FADE),
        engine::Spawn::create(engine::MoveTo::create(SCORE_FADE, target),
                              engine::FadeOut::create(SCORE_FADE)),
        engine::CallFunc::create([score, arrived = std::move(arrived)] {
            tablenodes::playSound(_names.incrementSound);
            score->setVisible(false);
            arrived();
        })));
}

// Sends the points of each hand card to the player's label, half a second apart. It moves on to
// the opponents once, when the sum reaches the table's deadwood or the last card has landed.
void EndOfHand::playerDeadwoodCountUp() {
    std::vector<Node*> cards = listener.handCards();
    GameState* table = listener.gameState();
    // With no cards nothing would ever arrive to continue the chain, so the next step is started
    // here after a short pause.
    if (cards.empty() || !table) {
        tablenodes::after(root, SCORE_STEP, [this] { opponentDeadwoodAnimation(); });
        return;
    }
    // Counting follows the drawing order of the cards. A stable sort keeps cards with equal order
    // as the listener gave them.
    std::stable_sort(cards.begin(), cards.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    const int deadwood = table->calculateDeadWoodPoints();
    auto label = tablenodes::findAs<engine::ui::Text>(root, text(_names.pointsPlayer) + "1/" +
                                                                text(_names.deadwoodPlayer));
    // The callbacks outlive this function, so the flag they have in common is kept on the heap. It
    // lets one of them start the next step and holds back the others.
    auto reached = std::make_shared<bool>(false);
    const size_t last = cards.size();
    for (size_t k = 1; k <= cards.size(); ++k) {
        Node* card = cards[k - 1];
        // The card's number is read from the node's name, so the hand nodes have to be named after
        // their cards by now.
        const int points = Card(std::atoi(card->getName().c_str())).getPointValue();
        flyScore(card, points, static_cast<float>(k) * SCORE_STEP, label,
                 [this, label, points, deadwood, reached, k, last] {
                     playerDeadwoodTotal += points;
                     if (label)
                         label->setString(std::to_string(playerDeadwoodTotal));
                     // With a deadwood of 15 and cards worth 10, 5 and 4, the second landing
                     // reaches 15 and starts the one-second pause; the third finds the flag set
                     // and returns. If the sum stays short, the last card continues the chain.
                     if (*reached || (playerDeadwoodTotal < deadwood && k < last))
                         return;
                     *reached = true;
                     tablenodes::after(root, AFTER_COUNT_UP, [this] { opponentDeadwoodAnimation(); });
                 });
    }
}

// Turns over the opponents' fans and counts their points seat by seat, in the same way as the
// player's count. The end is judged over all opponents together, after which the winner is
// declared.
void EndOfHand::opponentDeadwoodAnimation() {
    GameState* table = listener.gameState();
    const std::vector<oppProfiles> opponents = table ? table->getAllOpponent() : std::vector<oppProfiles>{};
    int grandTotal = 0;
    size_t cardCount = 0;
    for (const oppProfiles& opponent : opponents) {
        grandTotal += table->getOpponentDeadWood(opponent.tablePosition);
        cardCount += listener.opponentCards(opponent.tablePosition).size();
    }
    // Cards are counted across all seats first. At zero no score would arrive, so the winner is
    // declared after a pause, and the fans below can rely on at least one opponent being there.
    if (cardCount == 0) {
        tablenodes::after(root, AFTER_COUNT_UP, [this] { declareWinner(); });
        return;
    }
    opponentDeadwoodTotals.assign(opponents.size(), 0);
    // Each later seat waits for as long as the first seat's fan takes. With 10 cards that is 5
    // seconds: the first fan's last score sets out at 5.0 and the second fan's first at 5.5.
    const float stagger =
        SCORE_STEP * static_cast<float>(listener.opponentCards(opponents.front().tablePosition).size());
    // The running sum and the number of cards still to land are common to the callbacks of all
    // seats, while opponentDeadwoodTotals keeps one sum for each label.
    auto running = std::make_shared<int>(0);
    auto left = std::make_shared<size_t>(cardCount);
    auto reached = std::make_shared<bool>(false);
    for (size_t j = 0; j < opponents.size(); ++j) {
        const int position = opponents[j].tablePosition;
        const std::vector<Node*> fan = listener.opponentCards(position);
        const CardList faces = table->getOpponentCards(position);
        auto label = tablenodes::findAs<engine::ui::Text>(
            root, text(_names.pointsPlayer) + std::to_string(position) + "/" + text(_names.deadwoodPlayer));
        Node* target = node(text(_names.centerPointsPlayer) + std::to_string(position));
        for (size_t i = 0; i < fan.size(); ++i) {
            Node* card = fan[i];
            card->setLocalZOrder(static_cast<int>(i));
            card->setRotation(card->getRotation() + (position == 2 ? -180.0f : 180.0f));
            // A fan may hold more nodes than the table has faces. A node without a valid face
            // keeps its image and flies 0 points, so it still counts as landed.
            const Card face = i < faces.size() ? faces[i] : Card(0);
            if (face.isValid())
                listener.setCardFace(card, face);
            // The flips start together right away; the delay below spreads out the scores alone.
            tablenodes::playOnce(card, text(_names.cardFile), text(_names.flipToFront));
            const int points = face.isValid() ? face.getPointValue() : 0;
            const float delay = static_cast<float>(i + 1) * SCORE_STEP + static_cast<float>(j) * stagger;
            // The scores fly to the centre point of the seat when the scene has one and otherwise
            // to the label. The label's text is updated in both cases.
            flyScore(card, points, delay, target ? target : label,
                     [this, j, label, points, running, left, reached, grandTotal] {
                         opponentDeadwoodTotals[j] += points;
                         *running += points;
                         if (label)
                             label->setString(std::to_string(opponentDeadwoodTotals[j]));
                         --*left;
                         // The chain goes on at the first landing that brings the sum to the grand
                         // total, or at the last card if the sum falls short. With a grand total
                         // of 0 that is the very first landing.
                         if (*reached || (*running<grandTotal&& * left> 0))
                             return;
                         *reached = true;
                         tablenodes::after(root, AFTER_COUNT_UP, [this] { declareWinner(); });
                     });
        }
    }
}

void EndOfHand::declareWinner() {
    // Both the count-up and the deadwood animation lead here; a hand is declared once.
    if (declared)
        return;
    declared = true;
    GameState* table = listener.gameState();
    if (!table) {
        finish();
        return;
    }
    // The result is stored before the pause because afterButtonsAppear reads it much later to
    // decide on the rating popup.
    doGameEnd(table->isPlayerWinner());
    engine::AudioEngine::getInstance()->preloadEffect(_names.balanceUpdateSound);
    // The table pointer is carried across the pause, so the table has to stay alive until the
    // callback has run.
    tablenodes::after(root, WINNER_PAUSE, [this, table] {
        // The tie is asked about first, since a tied player may also count as a winner and would
        // then be shown without the others. Where the player is known to be among the winners,
        // seat 1 is put last, because the player's sequence is the longer one and closes the hand
        // itself.
        if (table->isTie()) {
            std::vector<int> winners;
            if (table->allThreeWinGame())
                winners = {3, 2, 1};
            else if (table->getWinnerTblIdx() == 1)
                winners = {table->getSecondWinnerTblIdx(), 1};
            else
                winners = {table->getWinnerTblIdx(), table->getSecondWinnerTblIdx()};
            winAnimationSequence(winners);
        } else if (table->isPlayerWinner()) {
            playerWinsAnimationSequence(table->getWinAmount());
        } else {
            opponentWinsAnimationSequence();
        }
    });
}

void EndOfHand::doGameEnd(bool playerWon) {
    playerWonHand = playerWon;
}

void EndOfHand::showSeatWin(int tablePosition) {
    tablenodes::setVisible(
        root, text(_names.player) + std::to_string(tablePosition) + "/" + text(_names.playerWin), true);
    if (Node* glow = seat(tablePosition, _names.playersWinGlow)) {
        glow->setVisible(true);
        tablenodes::playLooping(glow, text(_names.playersWinGlowFile), text(_names.playersWinGlow));
    }
    restartParticles(seat(tablePosition, _names.winParticles));
}

// Runs one timed sequence on root: big-win show, pot back, payout, then statistics and level. A
// win above the stake is a big win and gets two pauses of one second; any other goes to the payout
// without waiting. The level result at the end closes the hand, so no other step may do so for the
// same hand.
void EndOfHand::playerWinsAnimationSequence(int winAmount) {
    const bool bigWin = winAmount > stake();
    GameState* table = listener.gameState();
    const bool tie = table && table->isTie();
    Node* win = node(_names.win);
    engine::ActionTimeline* winTimeline = nullptr;
    if (bigWin) {
        if (win) {
            win->setVisible(true);
            winTimeline = tablenodes::run(win, text(_names.winFile));
        }
        tablenodes::setVisible(root, _names.potBg, false);
        tablenodes::setVisible(root, _names.gamePot, false);
        showSeatWin(1);
        tablenodes::setText(root, _names.winAmount, tablenodes::money(winAmount));
        restartParticles(node(_names.winParticle));
    }
    const float pause = bigWin ? BIG_WIN_PAUSE : 0.0f;
    // The wait grows with the win so that the pot can drain: 5000 gives 5 times 0.2 plus 2.5,
    // which is 3.5 seconds before the statistics run.
    const float payoutPause =
        static_cast<float>(winAmount) / 1000.0f * PAYOUT_PAUSE_PER_THOUSAND + PAYOUT_BASE_PAUSE;
    auto start = [this, winTimeline, bigWin] {
        if (!bigWin)
            return;
        if (winTimeline)
            tablenodes::play(winTimeline, text(_names.winAnimation));
        tablenodes::playSound(_names.winSound);
    };
    auto potBack = [this, win] {
        if (win)
            win->setVisible(false);
        tablenodes::setVisible(root, _names.potBg, true);
        tablenodes::setVisible(root, _names.gamePot, true);
        engine::AudioEngine::getInstance()->preloadEffect(_names.balanceUpdateSound);
    };
    auto payout = [this, bigWin, tie, winAmount] {
        if (bigWin)
            restartParticles(node(_names.winCoinsParticles));
        tablenodes::setVisible(root, _names.potBg, true);
        tablenodes::setVisible(root, _names.gamePot, true);
        // This copy is counted down for display. The player's balance receives the whole win at
        // once below, however long the draining takes.
        paidOutAmount = winAmount;
        if (tie) {
            tablenodes::setVisible(root, _names.potBgAll, true);
            tablenodes::setVisible(root, _names.gamePotAll, true);
        }
        // In a tie the common pot's label drains instead of the single pot's.
        decreaseGamePotAmount(text(tie ? _names.gamePotAll : _names.gamePot));
        players().onBalanceUpdate(winAmount);
        tablenodes::playSound(_names.balanceUpdateSound);
        listener.refreshBalance();
    };
    auto statistics = [this, bigWin, winAmount] {
        GameData* data = players().getCurrentGameData();
        data->addToTotalWin(winAmount);
        // The total grows by any win, but the number of games won grows by big wins alone. Both
        // changes are made before the save that follows.
        if (bigWin)
            data->incrementGamesWon();
        players().savePlayerData();
        tablenodes::play(mainTimeline, text(_names.winPlayer) + "1");
        tablenodes::after(root, LEVEL_PAUSE, [this] {
            LevelManager* levels = players().getLevelManager();
            // The old level has to be read before the call below works out the new one; the
            // level-up popup reports it as the completed level.
            previousLevel = levels->getCurrentLevel();
            const bool rose = levels->onGameComplCalLevel(stake(), true, extraPoints) == 1;
            players().updatePlayerLevelDetails();
            // The sync carries the level this hand reached.
            players().startF_Sync();
            levelOrButtons(rose);
        });
    };
    root->runAction(engine::Sequence::create(
        engine::CallFunc::create(start), engine::DelayTime::create(pause), engine::CallFunc::create(potBack),
        engine::DelayTime::create(pause), engine::CallFunc::create(payout),
        engine::DelayTime::create(payoutPause), engine::CallFunc::create(statistics)));
}

// Calls itself through a delay until the amount is used up, one nextPotAmount step and one sound
// at a time. The label is taken by value because each delayed callback needs its own copy after
// this call has returned.
void EndOfHand::decreaseGamePotAmount(std::string label) {
    // The last round stops the coins and hides all four pot nodes, whichever label was draining. A
    // win of zero or less comes here on the first call.
    if (paidOutAmount < 1) {
        if (auto* coins = dynamic_cast<engine::ParticleSystem*>(node(_names.winCoinsParticles)))
            coins->stopSystem();
        for (std::string_view pot : {_names.potBg, _names.gamePot, _names.potBgAll, _names.gamePotAll})
            if (Node* shown = engine::ui::Helper::seekNodeByName(root, pot))
                shown->setVisible(false);
        return;
    }
    paidOutAmount = nextPotAmount(paidOutAmount);
    tablenodes::setText(root, label, tablenodes::money(paidOutAmount));
    tablenodes::playSound(_names.incrementSound);
    tablenodes::after(root, POT_STEP_SECONDS, [this, label] { decreaseGamePotAmount(label); });
}

// Without a table seat 2 is shown as the winner, so the timeline still plays and its end still
// closes the hand.
void EndOfHand::opponentWinsAnimationSequence() {
    GameState* table = listener.gameState();
    const int winner = table ? table->getWinnerTblIdx() : 2;
    showSeatWin(winner);
    tablenodes::play(mainTimeline, text(_names.winPlayer) + std::to_string(winner),
                     [this] { opponentSideEnd(); });
}

// Closes a hand for a player who did not win: the level is worked out as a loss without extra
// points, and an undercut is counted and saved. The sync starts after these changes so that it can
// carry them.
void EndOfHand::opponentSideEnd() {
    GameState* table = listener.gameState();
    LevelManager* levels = players().getLevelManager();
    previousLevel = levels->getCurrentLevel();
    const bool rose = levels->onGameComplCalLevel(stake(), false, 0) == 1;
    players().updatePlayerLevelDetails();
    if (table && table->getIsPlayerUnderCut()) {
        players().getCurrentGameData()->incrementUnderCuts();
        players().savePlayerData();
    }
    players().startF_Sync();
    tablenodes::after(root, LEVEL_PAUSE, [this, rose] { levelOrButtons(rose); });
}

// Shows the winners of a tie one second apart, each with an equal share, and counts down what is
// left of the pot. Exactly one entry, the last, may close the hand.
void EndOfHand::winAnimationSequence(const std::vector<int>& winners) {
    GameState* table = listener.gameState();
    if (!table || winners.empty()) {
        finish();
        return;
    }
    // This local count hides the players() accessor for the rest of the function.
    const size_t players = 1 + table->getAllOpponent().size();
    const int share = table->getWinAmount();
    // With a stake of 100 and three players the pot is 300 times 0.8, or 240. If two winners get
    // 120 each, 120 is left after the first and 0 after the second. The cast drops fractions.
    int remaining =
        static_cast<int>(static_cast<float>(stake() * static_cast<int>(players)) * (1.0f - HOUSE_KEEPS));
    const bool everyoneTied = winners.size() == players;
    for (size_t i = 0; i < winners.size(); ++i) {
        const int winner = winners[i];
        remaining -= share;
        const bool last = i + 1 == winners.size();
        // remaining is captured by value when the step is scheduled, so each callback shows the
        // pot as it stands after its own winner. By the time they run, the loop has long finished.
        tablenodes::after(root, static_cast<float>(i), [this, winner, share, remaining, everyoneTied, last] {
            // The player's sequence handles its own pot labels and closes the hand through its
            // statistics step, so nothing more is done for seat 1 here.
            if (winner == 1) {
                playerWinsAnimationSequence(share);
                return;
            }
            if (!everyoneTied)
                showSeatWin(winner);
            std::function<void()> onEnd;
            // An earlier opponent gets an empty callback: running opponentSideEnd for each would
            // work out the level twice for one hand.
            if (last)
                onEnd = [this] { opponentSideEnd(); };
            tablenodes::play(mainTimeline, text(_names.winPlayer) + std::to_string(winner), std::move(onEnd));
            tablenodes::setText(root, _names.gamePot, tablenodes::money(share));
            const bool potLeft = remaining >= 1;
            tablenodes::setVisible(root, _names.gamePotAll, potLeft);
            tablenodes::setVisible(root, _names.potBgAll, potLeft);
            if (potLeft)
                tablenodes::setText(root, _names.gamePotAll, tablenodes::money(remaining));
        });
    }
}

// Both ways call finish once. Without a level-up it comes as soon as the buttons start to appear;
// with one it waits for the popup to end.
void EndOfHand::levelOrButtons(bool rose) {
    if (rose) {
        showLevelUpPopup();
        return;
    }
    buttonsAppear();
    finish();
}

void EndOfHand::showLevelUpPopup() {
    const int level = players().getLevelManager()->getCurrentLevel();
    LPHelper analytics;
    const auto& events = ManagerConstants::_lpEventNames;
    // The event carries the level that was completed, which is the one from before this hand,
    // while the popup shows the new one.
    analytics.trackStateWithParam(text(events.LEVEL_COMPLETED), std::to_string(previousLevel));
    analytics.trackEventOnce(text(events.FIRST_LEVEL_COMPLETE));
    engine::AudioEngine::getInstance()->preloadEffect(_names.levelUpSound);
    Node* popup = nullptr;
    std::string file;
    std::string animation = text(_names.winAnimation);
    // The two league levels have popups of their own, which are given no number. Any other level
    // writes its number into the common popup before it is shown.
    if (level == PRO_LEAGUE_LEVEL) {
        popup = node(_names.proLeague);
        file = text(_names.proLeagueFile);
    } else if (level == CHAMPION_LEAGUE_LEVEL) {
        popup = node(_names.championLeague);
        file = text(_names.championLeagueFile);
    } else {
        tablenodes::setText(root, _names.levelupLevel, std::to_string(level));
        popup = node(_names.levelupPopup);
        file = text(_names.levelUpFile);
        animation = text(_names.levelUpdatePopup);
    }
    if (popup)
        popup->setVisible(true);
    tablenodes::playSound(_names.levelUpSound);
    tablenodes::playOnce(popup, file, animation, [this, popup] {
        if (popup)
            popup->setVisible(false);
        buttonsAppear();
        finish();
    });
}

void EndOfHand::buttonsAppear() {
    tablenodes::play(mainTimeline, text(_names.buttonsAppear), [this] { afterButtonsAppear(); });
}

// Chooses what follows the buttons: the low-balance popup, the rating popup after a won hand, or
// neither. Low balance is tested first, so a player who can't afford another hand is not asked for
// a rating.
void EndOfHand::afterButtonsAppear() {
    const auto& events = ManagerConstants::_lpEventNames;
    LPHelper analytics;
    if (balance() < stake() * minBalanceFactor) {
        analytics.trackEvent(text(events.LOW_BALANCE_GAME_EVENT));
        // The room is left before the popup opens, and the change-opponent button is switched off
        // since it would need another stake.
        if (auto* controller = listener.controller())
            controller->onLeaveRoom();
        if (auto* change = tablenodes::findAs<engine::ui::Widget>(root, _names.changeOpponentBtn)) {
            change->setEnabled(false);
            change->setTouchEnabled(false);
        }
        Node* popup = node(_names.insuffMsgNode);
        if (popup) {
            // Without the close button the popup offers buying or going back to the lobby.
            tablenodes::setVisible(popup, _names.insuffClose, false);
            for (std::string_view button : {_names.insuffBuy, _names.insuffLobby})
                if (Node* found = tablenodes::find(popup, button))
                    listener.wireButton(found);
            popup->setVisible(true);
        }
        tablenodes::playOnce(popup, text(_names.insufficientBalanceFile), text(_names.messageStart));
    } else if (playerWonHand && players().showRateNow()) {
        Node* popup = node(_names.rateUsPopup);
        if (popup) {
            for (std::string_view button : {_names.rateNow, _names.rateClose})
                if (Node* found = tablenodes::find(popup, button))
                    listener.wireButton(found);
            popup->setVisible(true);
        }
        tablenodes::playOnce(popup, text(_names.rateUsFile), text(_names.settingsStart));
        engine::UserDefault::getInstance()->setBoolForKey(text(ManagerConstants::_storageNames.RATE_US_FLAG),
                                                          false);
        analytics.trackEvent(text(events.RATEUS_SHOW));
        // Returning here keeps an ad from appearing together with the rating popup. The
        // low-balance branch does go on to the ad check.
        return;
    }
    analytics.showGameAdIfDue(players().getLevelManager()->getCurrentLevel(),
                              players().getCurrentGameData()->getGamesPlayed());
}

// The message is completed right away and does not wait for the countdown. Without the label no
// countdown runs, but the message is still completed.
void EndOfHand::restartWithCounter(int seconds) {
    rematchSeconds = seconds;
    if (Node* label = engine::ui::Helper::seekNodeByName(root, _names.rematchText)) {
        label->setVisible(true);
        updateTimerOfRestart();
    }
    complete();
}

// Shows the current number, lowers it and calls itself a second later. Starting at 3 it shows 3, 2
// and 1; the fourth call finds 0 and stops without touching the text. A start value of zero or
// less writes nothing.
void EndOfHand::updateTimerOfRestart() {
    if (rematchSeconds <= 0)
        return;
    tablenodes::setText(root, _names.rematchText,
                        text(_names.rematchIn) + std::to_string(rematchSeconds) + text(_names.secs));
    --rematchSeconds;
    tablenodes::after(root, REMATCH_STEP, [this] { updateTimerOfRestart(); });
}
