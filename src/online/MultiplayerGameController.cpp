/*
 * Applies server messages to the table state and passes the results to the table scene, while
 * player actions go the other way as packets that leave the state alone until the server answers.
 * A typical handler takes its own reference to the table, turns the server's seat into a table
 * position, changes the state and captures the values the view needs. A message the queue waits on
 * must be completed once: by the view, by a delayed step, or immediately when there is no table or
 * scene. One mutex guards the table pointer, the scene and the leave callback, and is held just
 * long enough to copy or replace them.
 */
#include "online/MultiplayerGameController.h"

#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "online/GameDisplay.h"
#include "online/GamePacket.h"
#include "online/PacketCodes.h"
#include "platform/engine/Director.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Scene.h"
#include "player/PlayerDataManager.h"
#include "services/LPHelper.h"

#include <memory>

namespace {

constexpr int SPREAD_BOX_COUNT = 9;
// Both delays are in seconds, the unit afterDelay takes.
constexpr float TURN_START_DELAY = 0.1f;
constexpr float BACK_BUTTON_DELAY_AFTER_RESET = 2.0f;
constexpr int MILLISECONDS_PER_SECOND = 1000;
// A restored turn shows two seconds less than the server has left, to be sure to end in time.
constexpr int RESTORED_TURN_MARGIN_SECONDS = 2;

// Looks up the socket helper for each packet, so a packet goes out over whichever connection is
// current at that moment.
void sendToServer(const std::string& packet) {
    PlayerDataManager::getInstance()->getCurrentSocketNetworkUtil()->sendPacket(packet);
}

void log(const std::string& line) {
    LPHelper().printLog(line);
}

// May run from a destructor, at a time decided by the scene's cleanup, so a queue manager that no
// longer exists is tolerated.
void completeMessage() {
    if (auto* queue = PlayerDataManager::getInstance()->getQueueManager())
        queue->onPacketProcessCompleted();
}

// The completion of a message whose display step waits on the scene: reported by the step, or
// here when the step is dropped unrun (the scene left the stage and was cleaned up).
class OwedCompletion {
public:
    OwedCompletion() = default;
    // A copy would carry its own flag and could complete the same message a second time.
    OwedCompletion(const OwedCompletion&) = delete;
    OwedCompletion& operator=(const OwedCompletion&) = delete;
    ~OwedCompletion() {
        // Reached with the flag unset when the action holding this object was destroyed before its
        // callback ran; without this call the queue would keep waiting for that message.
        if (!handedOver_)
            completeMessage();
    }
    // From here on the caller has the duty to complete the message, and the destructor does
    // nothing.
    void handOver() { handedOver_ = true; }

private:
    bool handedOver_ = false;
};

// Runs `then`, which completes the message, on the scene's clock after `seconds`; the wait starts
// once the scene is on stage. A scene that has left the stage (not running, no scene change under
// way that could bring it on) never would: the message completes at once, so the queue goes on.
void afterDelay(engine::Scene& scene, float seconds, std::function<void()> then) {
    if (!scene.isRunning() && !engine::Director::getInstance()->isSceneChangePending()) {
        log("table scene off stage; a delayed display step is skipped");
        completeMessage();
        return;
    }
    // Copies of the callback share this one object, so its destructor runs once, when the last
    // copy is gone. That is also what detects an action that was dropped before it ran.
    auto owed = std::make_shared<OwedCompletion>();
    scene.runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::CallFunc::create([owed, then = std::move(then)] {
                                                 // Must be set because the step that follows
                                                 // completes the message itself; otherwise the
                                                 // destructor would complete it again and push the
                                                 // queue one message too far.
                                                 owed->handOver();
                                                 then();
                                             })));
}

} // namespace

// A null scene, or one that is not a GameDisplay, leaves the new display empty and so clears the
// previous one. Messages passed to show after that complete without any animation.
void MultiplayerGameController::playResponseSuccess(engine::Scene* newScene) {
    Display kept;
    if (auto* view = dynamic_cast<GameDisplay*>(newScene))
        kept = Display{newScene, view};
    std::lock_guard guard(lock);
    scene = std::move(kept);
}

void MultiplayerGameController::onPacketProcessComplete() {
    PlayerDataManager::getInstance()->getQueueManager()->onPacketProcessCompleted();
}

// The back button is a side effect that completes nothing, so the message is completed here
// whether or not a scene exists.
void MultiplayerGameController::joinRoomPush(int roomId, int bet, int prize) {
    auto newTable = std::make_shared<GameState>();
    newTable->currentGameCashDetails(roomId, bet, prize);
    newTable->setSortDetails(PlayerDataManager::getInstance()->getCurrentPlayerData()->getSortDetails());
    // The table is published only after it has been filled in, so another thread sees either the
    // old table or the finished new one. Work already posted keeps its own reference to the old
    // table.
    replaceTable(std::move(newTable));
    showIfDisplayed([](const Display& shown) { shown.view->enableBackButton(); });
    onPacketProcessComplete();
}

void MultiplayerGameController::gameSyncPreRestore(bool preRestore) {
    if (auto current = table())
        current->setIsPreRestore(preRestore);
}

// Begins a restore with a fresh table, which onGameSync and gameSyncRestoreGame then fill and
// onRestoreBannerDisplay shows. It must come before them, since they return early without a table
// and would otherwise write to the previous one. None of these four methods completes a message
// itself.
void MultiplayerGameController::gameSyncRoomDetails(int roomId, int bet, int prize, int roundId,
                                                    bool restore) {
    auto newTable = std::make_shared<GameState>();
    newTable->currentGameCashDetails(roomId, bet, prize);
    newTable->setRoundId(roundId);
    newTable->setGameSyncRestore(restore);
    replaceTable(std::move(newTable));
}

void MultiplayerGameController::onGameSync(int currentSeat, int dealerSeat, int defaultTurnTimer,
                                           int nextRoundStart, int turnTimerMs, int shuffleCount) {
    auto current = table();
    if (!current)
        return;
    // Whole seconds only, then the margin: 15900 ms becomes 15 and is shown as 13. Anything under
    // one second becomes 0 and skips the subtraction.
    int remainingSeconds = turnTimerMs / MILLISECONDS_PER_SECOND;
    if (remainingSeconds > 0)
        remainingSeconds -= RESTORED_TURN_MARGIN_SECONDS;
    current->onGameSyncPositionDetails(currentSeat, dealerSeat, defaultTurnTimer, nextRoundStart,
                                       remainingSeconds, shuffleCount);
}

void MultiplayerGameController::gameSyncRestoreGame(int ownSeat, const std::vector<_playerCardStruct>& hands,
                                                    std::string_view openDeck, std::string_view closedDeck,
                                                    const std::vector<std::string>& boxTexts, bool fetched,
                                                    int wait) {
    auto current = table();
    if (!current)
        return;
    current->setPlayerPosition(ownSeat);
    current->currentGameCards(openDeck, closedDeck, hands, boxTexts);
    current->restoreWait(wait);
    // Only a true value is written; false leaves the table's flag as it is. onStartRoundReceived
    // clears the flag when the player's next turn begins.
    if (fetched)
        current->setFetchCompleted(true);
}

void MultiplayerGameController::onRestoreBannerDisplay() {
    auto current = table();
    if (!current)
        return;
    // The state is read when the closure runs on the main thread, and the captured pointer keeps
    // this table alive even if another has replaced it by then. The view's answer to the restore
    // step decides whether a turn is started as well.
    showIfDisplayed([current](const Display& shown) {
        shown.view->setGameSyncOpponent(current->getAllOpponent(), true);
        current->calculateWinAmount();
        if (shown.view->onGameSyncRestoreUI())
            shown.view->onGameSyncTurnStart(current->getCurrentPlayerTableIdx());
    });
}

// The room id is ignored, and the message completes with or without a table because nothing is
// shown.
void MultiplayerGameController::onTableJoin(int, int seat) {
    if (auto current = table())
        current->setPlayerPosition(seat);
    onPacketProcessComplete();
}

void MultiplayerGameController::opponentProfileDetails(int seat, std::string name, int level, int opponentId,
                                                       std::string profilePic) {
    if (auto current = table())
        current->opponentProfileDetails(seat, std::move(name), level, opponentId, std::move(profilePic));
}

// Zero is the fallback without a table, so a caller cannot take it as proof that a table exists.
int MultiplayerGameController::getPlayerPositionIDX() const {
    auto current = table();
    return current ? current->getPlayerIdx() : 0;
}

void MultiplayerGameController::onDealCards(std::string_view openDeck, std::string_view closedDeck,
                                            const std::vector<_playerCardStruct>& hands, int dealerSeat) {
    auto current = tableOrComplete();
    if (!current)
        return;
    // A deal always starts with nine empty spread boxes.
    current->currentGameCards(openDeck, closedDeck, hands, std::vector<std::string>(SPREAD_BOX_COUNT));
    const int dealerPosition = current->getTablePosition(dealerSeat);
    current->calculateWinAmount();
    // The opponents and the dealer's position are captured by value now, so the view shows them as
    // they were at the deal even if a later message changes the table first.
    show([opponents = current->getAllOpponent(), dealerPosition](const Display& shown) {
        shown.view->showAllOpponents(opponents, dealerPosition);
    });
    // Cleared only when a table took the deal; the early return above leaves the flag untouched.
    nextRound = false;
}

void MultiplayerGameController::onStartRoundReceived(int seat, int timer, int roundId) {
    auto current = tableOrComplete();
    if (!current)
        return;
    current->setRoundId(roundId);
    // Gives the table position of the seat whose turn starts; position 1 is the player, and other
    // values are opponents.
    const int position = current->startRoundTurnStart(seat, timer);
    show([current, position](const Display& shown) {
        // The view can be a plain pointer because the step runs as an action of the scene it
        // belongs to. If the scene is off stage, afterDelay completes the message and no turn is
        // started.
        afterDelay(*shown.scene, TURN_START_DELAY, [current, position, view = shown.view] {
            if (position == 1) {
                // Reset before the view starts the turn, so that the turn begins with no card
                // drawn yet.
                current->setFetchCompleted(false);
                view->playerTurnStart();
                return;
            }
            view->opponentTurnStart(position, false, -1);
        });
    });
}

// Only asks the server; the card reaches the hand in onFetchResponse.
void MultiplayerGameController::fetchRequestPacket(int deckType) {
    if (auto current = table())
        sendToServer(GamePacket::createFetchCardPacket(current->getCurrentRoomId(), deckType));
}

void MultiplayerGameController::onFetchResponse(int cardNumber, int deckType, bool timedOut,
                                                std::string_view closedDeck) {
    auto current = tableOrComplete();
    if (!current)
        return;
    // A non-empty stock in the answer: the server turned the discard pile into a new stock.
    const bool shuffled = !closedDeck.empty();
    // The piles are rebuilt before the card is taken, so the draw is applied to the decks as they
    // stand after the shuffle.
    if (shuffled)
        current->transferOpenDeckCards(closedDeck);
    // On a timeout the view is told first and then shows the draw; unlike the normal path below,
    // it is not asked to start the player's discard.
    if (timedOut) {
        log("Fetch Response Part2 timeout");
        const Card card = current->fetchCardByPlayer(deckType, cardNumber);
        show([card, deckType, shuffled](const Display& shown) {
            shown.view->onPlayerTimeout();
            if (shuffled)
                shown.view->openDeckShuffle(1, deckType, card, true);
            else
                shown.view->doFetchByPlayer(deckType, card, true);
        });
        return;
    }
    log("Fetch Response Part2");
    const Card card = current->fetchCardByPlayer(deckType, cardNumber);
    current->getPlayerSortedCard();
    // The fetched deck is read here on the calling thread, so the closure does not depend on what
    // later messages do to the table. The 1 passed to the shuffle is the player's own position.
    show([card, deckType, shuffled, fetchedDeck = current->getCurrentFetchedDeck()](const Display& shown) {
        if (shuffled)
            shown.view->openDeckShuffle(1, deckType, card, false);
        else
            shown.view->doFetchByPlayer(deckType, card, false);
        shown.view->startPlayerDiscard(fetchedDeck, card.getCardNumber());
    });
}

void MultiplayerGameController::onFetchPush(int seat, int deckType, int cardNumber,
                                            std::string_view closedDeck) {
    log("Fetch Push Part2");
    auto current = tableOrComplete();
    if (!current)
        return;
    const int position = current->getTablePosition(seat);
    const bool shuffled = !closedDeck.empty();
    if (shuffled)
        current->transferOpenDeckCards(closedDeck);
    // The card number goes into the state but not into the closure, so the view cannot reveal it.
    // As in onFetchResponse, any reshuffle has to be applied first.
    current->onOpponentFetch(position, deckType, cardNumber);
    show([position, deckType, shuffled](const Display& shown) {
        // The opponent's card stays hidden: the shuffle shows a card without a face.
        if (shuffled)
            shown.view->openDeckShuffle(position, deckType, Card(0), false);
        else
            shown.view->onOpponentFetch(position, deckType);
    });
}

void MultiplayerGameController::discardRequestPacket(int cardNumber) {
    if (auto current = table())
        sendToServer(GamePacket::createDiscardCardPacket(current->getCurrentRoomId(), cardNumber));
}

// The card leaves the hand here, on the server's answer, and not when discardRequestPacket is
// sent.
void MultiplayerGameController::onDiscardResponse(int cardNumber, int nextSeat, bool timedOut) {
    log("Discard Response Part2");
    auto current = tableOrComplete();
    if (!current)
        return;
    current->discardCard(cardNumber);
    show([cardNumber, timedOut, nextSeat](const Display& shown) {
        // The next seat is passed as the server's seat number, not as a table position;
        // onDiscardPush does the same, although its first argument is a position.
        shown.view->doDiscard(cardNumber, timedOut, nextSeat);
    });
}

void MultiplayerGameController::onDiscardPush(int seat, int nextSeat, int cardNumber) {
    auto current = tableOrComplete();
    if (!current)
        return;
    const int position = current->getTablePosition(seat);
    current->discardCardPush(position, cardNumber);
    show([position, cardNumber, nextSeat](const Display& shown) {
        shown.view->onOpponentDiscard(position, cardNumber, nextSeat);
    });
}

void MultiplayerGameController::sendKnockPacket(bool drawn) {
    if (auto current = table())
        sendToServer(GamePacket::createPlaceholderKnockPacket(current->getCurrentRoomId(),
                                                              current->getPlayerIdx(), drawn));
}

void MultiplayerGameController::onKnockResponse(bool drawn) {
    auto current = tableOrComplete();
    if (!current)
        return;
    // False and 1 mean the player knocked; onKnockPush passes true with the opponent's position.
    current->startKnockProcess(false, 1);
    // The player's own hand is over; an opponent's knock leaves the flag to the next deal.
    current->setGameStarted(false);
    show([drawn](const Display& shown) { shown.view->startKnockProcess(drawn, 1); });
}

void MultiplayerGameController::onKnockPush(bool drawn, int seat) {
    auto current = tableOrComplete();
    if (!current)
        return;
    const int position = current->getTablePosition(seat);
    current->startKnockProcess(true, position);
    show([drawn, position](const Display& shown) { shown.view->startKnockProcess(drawn, position); });
}

// The callback runs before the table is looked up, so the packet is sent only if a table is still
// held afterwards. onLeaveButtonPress runs the same callback without telling the server.
void MultiplayerGameController::onLeaveRoom() {
    leave();
    if (auto current = table())
        sendToServer(GamePacket::createLeaveRoomPacket(current->getCurrentRoomId()));
}

void MultiplayerGameController::onLeaveButtonPress() {
    leave();
}

void MultiplayerGameController::onLeaveRoomPushPre(int seat) {
    auto current = table();
    if (!current)
        return;
    const int position = current->getTablePosition(seat);
    // The name is copied into the closure now, so it survives the clearing of player data in
    // onLeaveRoomPush. For the same reason this method has to be called before that one.
    showIfDisplayed([position, name = current->getOpponentProfile(position).name](const Display& shown) {
        shown.view->onOpponentLeft(position, name);
    });
}

void MultiplayerGameController::onLeaveRoomPush() {
    if (auto current = table())
        current->clearPlayerData();
    // The dispatcher keeps this controller alive for as long as its table scene may run the wait.
    show([this](const Display& shown) {
        // Enabling the button does not report completion, so the step does it itself. The queue is
        // therefore held for the whole two seconds, and the next message cannot arrive during the
        // reset.
        afterDelay(*shown.scene, BACK_BUTTON_DELAY_AFTER_RESET, [this, view = shown.view] {
            view->enableBackButton();
            onPacketProcessComplete();
        });
    });
}

// The pointer does not keep the table alive: it is valid only while the controller, or someone
// else, still holds that table, so it must not be stored across a replaceTable. It is null when
// there is no table.
GameState* MultiplayerGameController::getCurrentGameState() {
    return table().get();
}

void MultiplayerGameController::setLeaveRoomCallback(LeaveRoomCallback callback) {
    std::lock_guard guard(lock);
    leaveCallback = std::move(callback);
}

void MultiplayerGameController::onChangeOpponentClick() {
    if (auto current = table())
        sendToServer(GamePacket::createChangeOppPlayPacket(
            GamePacket::CHANGE_OPPONENT_LEVEL, current->getCurrentRoomId(), current->getBetAmount()));
}

void MultiplayerGameController::restartGameCountdown(int milliseconds) {
    auto current = tableOrComplete();
    if (!current)
        return;
    // The old hands are cleared before the countdown is posted, so the view does not count down
    // over a table still holding them.
    current->clearPlayerData();
    // Fractions of a second are dropped: 5500 ms counts down from 5.
    show([seconds = milliseconds / MILLISECONDS_PER_SECOND](const Display& shown) {
        shown.view->restartWithCounter(seconds);
    });
}

void MultiplayerGameController::setNextRoundOppDetails() {
    auto current = table();
    if (!current)
        return;
    // Completes no message. The opponents are read when the closure runs, so changes made to the
    // table in the meantime are included.
    showIfDisplayed([current](const Display& shown) {
        shown.view->enableBackButton();
        shown.view->setGameSyncOpponent(current->getAllOpponent(), false);
    });
}

void MultiplayerGameController::sendChatMessage(const std::string& text) {
    if (auto current = table())
        sendToServer(
            GamePacket::createChatMessagePacket(text, current->getCurrentRoomId(), current->getPlayerIdx()));
}

// Chat and alerts come from the reading thread; the table is asked on the main thread, where
// the table scene reads it too.
void MultiplayerGameController::onChatPushRec(int roomId, int seat, const std::string& text) {
    auto current = table();
    // Chat for another table is dropped here and then, so that a flood of it leaves the main
    // thread nothing to do (while the app is away, nothing would do it); the room and the deal
    // are checked again there, where the bubble is shown.
    if (!current || roomId != current->getCurrentRoomId())
        return;
    // The text is captured by value because the caller's string may be gone before the main thread
    // gets to it.
    showIfDisplayed([current, roomId, seat, text](const Display& shown) {
        if (!current->isGameStarted() || roomId != current->getCurrentRoomId())
            return;
        shown.view->showChatFromOpp(text, current->getTablePosition(seat));
    });
}

void MultiplayerGameController::showAlertMessage(const std::string& text) {
    auto current = table();
    if (!current)
        return;
    // Whether a deal is running is checked when the alert would appear, not when it arrived, so an
    // alert that outlasts its deal is dropped.
    showIfDisplayed([current, text](const Display& shown) {
        if (current->isGameStarted())
            shown.view->showAlertMessage(text);
    });
}

void MultiplayerGameController::onReplacePlayerPushInGame(int seat) {
    auto current = tableOrComplete();
    if (!current)
        return;
    // Without a scene the message completes here and the table is left unchanged, in contrast to
    // onReplacePlayerPushOutGame, which always updates an existing table and shows nothing.
    if (!display()) {
        onPacketProcessComplete();
        return;
    }
    const int position = current->getTablePosition(seat);
    // Read before the replacement, because afterwards the profile at this position need no longer
    // be that of the player who left.
    std::string name = current->getOpponentProfile(position).name;
    current->onReplacePlayerPush(position);
    show([position, name = std::move(name)](const Display& shown) {
        shown.view->onOpponentLeft(position, name);
    });
}

void MultiplayerGameController::onReplacePlayerPushOutGame(int seat) {
    if (auto current = table())
        current->onReplacePlayerPush(current->getTablePosition(seat));
    onPacketProcessComplete();
}

void MultiplayerGameController::sendSpreadPacket(int box, const CardList& cards) {
    if (auto current = table())
        sendToServer(GamePacket::createSpreadPacket(current->getCurrentRoomId(), formatCardList(cards), box));
}

void MultiplayerGameController::sendHitPacket(int box, std::string_view cards) {
    if (auto current = table())
        sendToServer(GamePacket::createHitPacket(current->getCurrentRoomId(), cards, box));
}

void MultiplayerGameController::onSpreadResponse(int box, std::string_view cards) {
    auto current = tableOrComplete();
    if (!current)
        return;
    // The state changes before the view is told, so the view needs only the box number and can
    // find the cards in the table.
    current->spread(box, cards);
    show([box](const Display& shown) { shown.view->doSpread(box); });
}

void MultiplayerGameController::onHitResponse(int box, std::string_view cards) {
    auto current = tableOrComplete();
    if (!current)
        return;
    current->hit(box, cards);
    // The view's text refers to memory owned by the caller, so the closure takes its own string; a
    // captured string_view could dangle by the time it runs.
    show([box, text = std::string(cards)](const Display& shown) { shown.view->doHit(box, text); });
}

void MultiplayerGameController::onSpreadPush(int seat, int box, std::string_view cards) {
    auto current = tableOrComplete();
    if (!current)
        return;
    const int position = current->getTablePosition(seat);
    // Mind the argument order: spreadPush takes the cards before the box, while hitPush takes the
    // box first.
    current->spreadPush(position, cards, box);
    // Parsing here gives the closure its own card list, independent of the lifetime of the message
    // text.
    show([box, parsed = GameState::parseCardsFromString(cards), position](const Display& shown) {
        shown.view->onOpponentSpread(box, parsed, position);
    });
}

void MultiplayerGameController::onHitPush(int seat, int box, std::string_view cards) {
    auto current = tableOrComplete();
    if (!current)
        return;
    const int position = current->getTablePosition(seat);
    current->hitPush(position, box, cards);
    show([box, parsed = GameState::parseCardsFromString(cards), position](const Display& shown) {
        shown.view->onOpponentHit(box, parsed, position);
    });
}

// Returns a shared reference, so a handler can finish with its table even if another thread
// replaces it meanwhile. The lock covers the pointer only, not the contents of the table.
std::shared_ptr<GameState> MultiplayerGameController::table() const {
    std::lock_guard guard(lock);
    return gameState;
}

void MultiplayerGameController::replaceTable(std::shared_ptr<GameState> newTable) {
    std::lock_guard guard(lock);
    gameState = std::move(newTable);
}

MultiplayerGameController::Display MultiplayerGameController::display() const {
    std::lock_guard guard(lock);
    return scene;
}

// Work passed here must lead to exactly one completion, through the view or through a delayed
// step. This method completes the message itself only when the work was not handed over.
void MultiplayerGameController::show(DisplayWork work) {
    if (!showIfDisplayed(std::move(work)))
        onPacketProcessComplete();
}

bool MultiplayerGameController::showIfDisplayed(DisplayWork work) {
    // The display is copied once, so the check and the closure use the same scene even if
    // playResponseSuccess replaces it in between. The copy also holds a reference to the scene
    // until the closure is destroyed.
    Display shown = display();
    if (!shown)
        return false;
    engine::MainThreadQueue::getInstance().post(
        [shown = std::move(shown), work = std::move(work)] { work(shown); });
    // True means the work was posted, not that it has already run.
    return true;
}

// A null result means the message has already been completed, so callers must simply return;
// completing it again would advance the queue twice.
std::shared_ptr<GameState> MultiplayerGameController::tableOrComplete() {
    auto current = table();
    if (!current)
        onPacketProcessComplete();
    return current;
}

void MultiplayerGameController::leave() {
    LeaveRoomCallback callback;
    {
        std::lock_guard guard(lock);
        // Copied under the lock but called after its release: a callback that calls back into the
        // controller would otherwise block on this non-recursive mutex.
        callback = leaveCallback;
    }
    if (callback)
        callback(true);
}
