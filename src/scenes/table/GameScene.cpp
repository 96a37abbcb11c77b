/*
 * Shows the card table as an engine scene and passes the detailed work to part objects for sounds,
 * seats, decks, the hand, timers and opponents' fans. onEnter registers the app events, loads the
 * scene file and its timeline, then gameStart picks the opening: a restored game, a next round, or
 * waiting for opponents. showAllOpponents later deals the hand through a chain of delays and
 * animation callbacks. Two debts tie the display to the message flow: owedCompletions_ is paid to
 * the controller and readyOwed_ to the queue manager. onExit pays whatever is left of both, so
 * leaving mid-animation doesn't stall the messages.
 */
#include "scenes/table/GameScene.h"

#include "cards/PlayerCardManager.h"
#include "core/GameConstants.h"
#include "core/ManagerConstants.h"
#include "net/NetQueueManager.h"
#include "online/GameControllerInterface.h"
#include "online/GameState.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "scenes/table/CardNodes.h"
#include "scenes/table/Decks.h"
#include "scenes/table/HandDisplay.h"
#include "scenes/table/OpponentFans.h"
#include "scenes/table/SpreadHitButtons.h"
#include "scenes/table/TableParts.h"
#include "scenes/table/TableSeats.h"
#include "scenes/table/TableSounds.h"
#include "scenes/table/TurnTimers.h"
#include "ui/balance/BalanceNodeReader.h"

#include <mutex>

namespace {

const auto& nodes = GameScene::_sceneNodes;
const auto& touch = GameScene::_touchEventObjectNames;
const auto& animations = GameScene::_animationNames;
const auto& audio = GameScene::_audioPath;
const auto& texts = GameScene::_texts;
const auto& events = ManagerConstants::_customListenerNames;
const auto& settings = GameConstants::_gameSetting;

// The delays below are in seconds and are passed to afterDelay, which runs them as actions on the
// scene.
constexpr float GAME_START_DELAY = 0.1f;
constexpr float READY_DELAY = 0.2f;
constexpr float RESTORE_BANNER_DELAY = 0.2f;
constexpr float PRE_RESTORE_PROFILE_DELAY = 0.2f;
constexpr float POT_AND_CARDS_DELAY = 0.3f;
// Cards in the player's hand: ten against a single opponent, seven against more. showAllOpponents
// chooses between them by the length of the opponent list.
constexpr int ONE_OPPONENT_HAND = 10;
constexpr int TWO_OPPONENTS_HAND = 7;
constexpr int APP_EVENT_PRIORITY = 1;

// A second "socket not connected" report while one is handled is dropped, not waited for.
std::mutex socketLostLock;

PlayerDataManager& players() {
    return *PlayerDataManager::getInstance();
}

} // namespace

// The parts receive the scene while it is still being constructed, before rootNode and the
// timelines exist. Those come in onEnter, so a part's constructor must not look up nodes.
GameScene::GameScene()
    : sounds_(std::make_unique<TableSounds>(*this)), seats_(std::make_unique<TableSeats>(*this)),
      decks_(std::make_unique<Decks>(*this)), hand_(std::make_unique<HandDisplay>(*this)),
      spreadHit_(std::make_unique<SpreadHitButtons>(*this)), timers_(std::make_unique<TurnTimers>(*this)),
      fans_(std::make_unique<OpponentFans>(*this)) {
    setName(std::string(SCENE_NAME));
    faceSet_ = std::string(texts.normalFaceSet);
    // Handlers are keyed by widget name, so a button needs both an entry here and a touch listener
    // that leads to onButtonTouched. A name without an entry is ignored when touched.
    addButtonHandler(_cardFaceNames.CardBack, [this](engine::ui::Widget*) { onClosedDeckTouch(); });
    addButtonHandler(touch.ShuffleBtn, [this](engine::ui::Widget*) { onShuffleTouch(); });
    addButtonHandler(touch.SortBy, [this](engine::ui::Widget*) { hand_->onSortTouch(); });
}

GameScene::~GameScene() = default;

engine::RefPtr<GameScene> GameScene::create() {
    engine::RefPtr<GameScene> scene(new GameScene());
    return scene->init() ? scene : nullptr;
}

engine::RefPtr<engine::Scene> GameScene::createScene() {
    return create();
}

// The running scene is replaced only once the new one has initialised; if create returns null, the
// current table stays on screen.
void GameScene::restartGame() {
    if (auto scene = create())
        engine::Director::getInstance()->replaceScene(scene);
}

// Null whenever the running scene is of another type, such as the lobby, so callers must test the
// result.
GameScene* GameScene::getRunningTable() {
    return dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene());
}

bool GameScene::init() {
    return engine::Scene::init();
}

bool GameScene::setController(GameControllerInterface* newController) {
    controller = newController;
    return true;
}

// Null without a controller. It follows that a non-null state proves the controller is set, which
// gameStart relies on when it asks for isNextRound after testing only the table.
GameState* GameScene::gameState() const {
    return controller ? controller->getCurrentGameState() : nullptr;
}

bool GameScene::isGameStarted() const {
    GameState* table = gameState();
    return table && table->isGameStarted();
}

// The order matters: chooseSceneFile gives lookup_ its root, so the deck, button and anchor
// lookups have to come after it, and gameStart plays on the timeline made there.
void GameScene::onEnter() {
    engine::Scene::onEnter();
    onStage_ = true;
    regCustomEventListener();
    // Only the big face needs handling here, because the constructor has already chosen the normal
    // set. A later change arrives through the CARD_UPDATED event.
    if (players().getCurrentPlayerData()->getCardFace() == settings.BIGFACE)
        faceSet_ = std::string(texts.bigFaceSet);
    chooseSceneFile();
    recordDecks();
    // Made after the event listeners are registered, which is why the IAPUNVERIFIED handler tests
    // this pointer before it shows an alert.
    tableParts_ = std::make_unique<TableParts>(*this);
    timers_->createTimelines();
    for (auto& box : state_.spreadBoxNodes)
        box.clear();
    spreadHit_->wireHitButtons();
    addChild(rootNode);
    state_.handAnchors.clear();
    // Seat positions start at 1 and the list at 0, so seat 3 is at index 2. A missing anchor still
    // adds a zero vector; skipping it would shift the later seats onto the wrong index.
    for (int position = 1; position <= 3; ++position) {
        engine::Node* anchor = lookup_.node(std::string(nodes.CenterCardPlayer) + std::to_string(position));
        state_.handAnchors.push_back(anchor ? anchor->getPosition() : engine::Vec2());
    }
    gameStart();
    wireSceneButtons();
    seats_->createTurnGlows();
    SceneLookup::setVisible(lookup_.node(nodes.WinCoinsParticles), false);
    // The shuffle button is wired but starts with touch off, unlike the buttons in
    // wireSceneButtons.
    if (engine::Node* shuffle = lookup_.node(nodes.Shuffle))
        wireButton(lookup_.child(shuffle, touch.ShuffleBtn), false);
    sounds_->preload(audio.CardFlip);
    engine::Director::getInstance()->purgeCachedData();
    spreadHit_->createTimelines();
    if (engine::Node* label = SceneLookup::find(rootNode.get(), texts.SceneNameLabel)) {
        SceneLookup::setText(label, state_.sceneFileName);
        label->setVisible(false);
    }
    retainAll();
}

// Leaves rootNode and mainTimeline non-null even when loading fails, by putting an empty node or
// timeline in their place. Later code calls both without testing them.
void GameScene::chooseSceneFile() {
    auto* director = engine::Director::getInstance();
    layout_ = SceneLayout::choose(director->getVisibleSize());
    state_.tabletLayout = layout_.tabletLayout;
    state_.sceneFileName = std::string(layout_.sceneFileName);
    // This first lookup has no root and serves only to name the scene file in an error report. The
    // one at the end replaces it once the root is known.
    lookup_ = SceneLookup(nullptr, state_.sceneFileName);
    rootNode = engine::SceneReader::createNode(state_.sceneFileName, this);
    mainTimeline = engine::SceneReader::createTimeline(state_.sceneFileName);
    if (!rootNode) {
        // The table still runs its messages to completion, showing nothing.
        lookup_.report("scene file missing or malformed");
        rootNode = engine::Node::create();
    }
    if (!mainTimeline)
        mainTimeline = engine::ActionTimeline::create();
    // The size has to be set before doLayout, which arranges the children against it.
    rootNode->setContentSize(director->getVisibleSize());
    rootNode->setPosition(director->getVisibleOrigin());
    rootNode->doLayout();
    rootNode->runAction(mainTimeline);
    lookup_ = SceneLookup(rootNode.get(), state_.sceneFileName);
}

void GameScene::recordDecks() {
    openDeckNode = lookup_.node(touch.OpenDeck);
    closedDeckNode = lookup_.node(touch.ClosedDeckCard);
    decks_->record();
}

void GameScene::wireSceneButtons() {
    wireButton(lookup_.node(touch.ChangeOpponentBtn), true);
    wireButton(lookup_.node(std::string(touch.Buttons) + "/" + std::string(touch.HelpBtn)), true);
    wireButton(lookup_.node(std::string(touch.Buttons) + "/" + std::string(touch.SettingBtn)), true);
    wireButton(lookup_.node(touch.BackToLobbyBtn), true);
    wireButton(lookup_.node(std::string(nodes.SortBy) + "/" + std::string(touch.SortBy)), true);
    // Only sorting by rank changes the button images here; for another setting the scene file's
    // images stay. The SORT_UPDATED handler sets them for both cases.
    if (players().getCurrentPlayerData()->getSortDetails() == settings.BYRANK)
        hand_->setSortButtonImages(true);
}

// Going off stage comes first, so a completion that arrives during the teardown is dropped without
// a log line. Listeners and timers are stopped before the nodes they use are released.
void GameScene::onExit() {
    onStage_ = false;
    *alive_ = false;
    removeCustomEventListener();
    timers_->stopAll();
    engine::Scene::onExit();
    releaseAll();
    // Whatever the scene was still showing ends here, so the queue goes on.
    if (readyOwed_) {
        // The flag is cleared before the call, so a reportReady made from inside it finds nothing
        // owed and the queue is told once.
        readyOwed_ = false;
        players().getQueueManager()->onPacketProcessCompleted();
    }
    // One report per message still open: with two owed, the controller hears twice. The count
    // drops before each call, so a nested completeMessage can't pay the same debt again. Without a
    // controller the count is simply run down to zero.
    while (owedCompletions_ > 0) {
        --owedCompletions_;
        if (controller)
            controller->onPacketProcessComplete();
    }
}

void GameScene::retainAll() {
    // The scene holds its nodes and timelines by reference from the moment they are made.
}

// After this mainTimeline is null, so delayed steps that use it must not run. afterDelay guards
// them with the alive_ flag, which onExit clears beforehand.
void GameScene::releaseAll() {
    mainTimeline = nullptr;
    openDeckNode = nullptr;
    closedDeckNode = nullptr;
    seats_->releaseAll();
    timers_->releaseAll();
    spreadHit_->releaseAll();
}

// Resolves touch callbacks that the scene file refers to by name. Both known names lead to the
// same onButtonTouched as the buttons wired in code; another name gets a null callback.
engine::ui::Widget::ccWidgetTouchCallback GameScene::onLocateTouchCallback(const std::string& callbackName) {
    if (callbackName == texts.card_back_touch || callbackName == texts.passBtnTouch)
        return [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onButtonTouched(sender, type); };
    return nullptr;
}

// Acts on release only, so one tap runs its handler once and a press that is cancelled does
// nothing. Visibility and the enabled state are tested at that moment because either may have
// changed since the press began.
void GameScene::onButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget || !widget->isVisibleOnScreen() || !widget->isEnabled())
        return;
    const auto handler = buttonHandlers_.find(widget->getName());
    if (handler != buttonHandlers_.end())
        handler->second(widget);
}

// Registering a name a second time replaces the earlier handler.
void GameScene::addButtonHandler(std::string_view widgetName, ButtonHandler handler) {
    buttonHandlers_[std::string(widgetName)] = std::move(handler);
}

// A null node or one that isn't a widget is skipped, so the result of a failed lookup can be
// passed straight in.
void GameScene::wireButton(engine::Node* node, bool touchEnabled) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (!widget)
        return;
    widget->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onButtonTouched(sender, type); });
    widget->setTouchEnabled(touchEnabled);
}

// Opens a debt that exactly one completeMessage must settle. Each way through a shown message,
// including early returns and missing animations, has to reach that call.
void GameScene::beginMessage() {
    ++owedCompletions_;
}

void GameScene::completeMessage() {
    if (owedCompletions_ == 0) {
        // Left the stage (the owed completions were reported then), or a second report.
        if (onStage_)
            engine::log("table scene: a completion without a message being shown; dropped");
        return;
    }
    --owedCompletions_;
    if (controller)
        controller->onPacketProcessComplete();
}

// Settles a message that beginMessage has already counted; without that, completeMessage would
// find no debt and drop the report.
void GameScene::completeAtOnce(std::string_view operation) {
    engine::log("table scene: " + std::string(operation) + " is not shown yet; completed at once");
    completeMessage();
}

// The callback holds its own copy of the alive_ pointer and tests it before running, so a step
// whose scene has exited does nothing. The delay is an action on this scene, so stopAllActions on
// the scene cancels it too.
void GameScene::afterDelay(float seconds, std::function<void()> then) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([alive = alive_, then = std::move(then)] {
                                           if (*alive)
                                               then();
                                       })));
}

// The cases are tested in order. A game-sync restore and a next round each return after their own
// display, while a pre-restore shows its frames and then goes on into the normal waiting sequence.
void GameScene::gameStart() {
    GameState* table = gameState();
    auto* mainTimelineNow = mainTimeline.get();
    auto runInfiniteLoader = [this] {
        lookup_.runAndPlay(lookup_.node(nodes.InfiniteProgress), animations.InfiniteLoaderFile,
                           animations.InfiniteLoaderAnimation, true);
    };
    if (table && table->getGameSyncRestore()) {
        engine::Node* restoring = lookup_.node(nodes.RestoringGame);
        auto* restoringTimeline = lookup_.runTimeline(restoring, animations.RestoringGameFile);
        SceneLookup::setVisible(restoring, true);
        auto* application = engine::Application::getInstance();
        if (application && application->getTargetPlatform() == engine::Application::Platform::OS_IPHONE) {
            const std::string path = std::string(texts.Background) + "/" + std::string(texts.Background);
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(SceneLookup::find(restoring, path)))
                image->loadTexture(std::string(texts.iPhoneRestoreBackground));
        }
        runInfiniteLoader();
        // This scene shows the game sync that restored the table; the restore completes it.
        beginMessage();
        // The controller is told only once the banner is up: after 0.2 seconds and, if the appear
        // animation can be played, after that animation ends.
        afterDelay(RESTORE_BANNER_DELAY, [this, restoringTimeline] {
            auto banner = [this] {
                mainTimeline->gotoFrameAndPlay(198, 200, false);
                if (controller)
                    controller->onRestoreBannerDisplay();
            };
            // With no timeline or animation there would be no end callback, so the banner step
            // runs directly; otherwise the controller would never hear of it.
            if (!restoringTimeline ||
                !lookup_.play(restoringTimeline, animations.RestoringGameAppear, false, animations.RestoringGameFile)) {
                banner();
                return;
            }
            restoringTimeline->setAnimationEndCallFunc(std::string(animations.RestoringGameAppear), banner);
        });
        enableBackButton();
        enableChatButton();
        return;
    }
    engine::Node* message = lookup_.node(std::string(texts.MidMsgContainer) + "/" + std::string(texts.Message));
    // Puts the online count in front of the label's existing text: 37 players and "waiting" give
    // "37 waiting". A second call on the same label would add another number, so each path calls
    // it once.
    auto showWaitingMessage = [message] {
        auto* label = dynamic_cast<engine::ui::Text*>(message);
        if (label)
            label->setString(std::to_string(players().getNumberOfOnlinePlayers()) + " " + label->getString());
    };
    if (table && controller->isNextRound()) {
        showWaitingMessage();
        mainTimelineNow->gotoFrameAndPlay(48, 50, false);
        runInfiniteLoader();
        enableBackButton();
        return;
    }
    if (table && table->getIsPreRestore()) {
        mainTimelineNow->gotoFrameAndPlay(38, 40, false);
        runInfiniteLoader();
        // Cleared at once so that the next table scene made for this state doesn't take the
        // pre-restore branch again.
        table->setIsPreRestore(false);
        afterDelay(PRE_RESTORE_PROFILE_DELAY, [this] {
            if (controller)
                controller->showOpponentProfile();
        });
        enableBackButton();
    }
    showWaitingMessage();
    // A table scene made for a table the dispatcher already runs (a reset or a seated restore)
    // is completed by the dispatcher; only a new table's scene tells the queue it is ready.
    if (!table)
        reportReadyAfterGameStart();
    afterDelay(GAME_START_DELAY, [this] {
        const std::string gameStartName(texts.GameStart);
        // Without the animation its end callback could never fire, so readiness is reported here
        // instead. reportReady does nothing when no report is owed, so this also suits a table
        // that already exists.
        if (!mainTimeline->IsAnimationInfoExists(gameStartName)) {
            lookup_.report("animation \"" + gameStartName + "\" missing");
            reportReady();
            return;
        }
        // When the animation ends, the timeline is parked on its last frame, the loader starts
        // looping, and the queue is told 0.2 seconds later.
        mainTimeline->setAnimationEndCallFunc(gameStartName, [this, gameStartName] {
            mainTimeline->setAnimationEndCallFunc(gameStartName, nullptr);
            mainTimeline->gotoFrameAndPause(mainTimeline->getAnimationInfo(gameStartName).endIndex);
            lookup_.runAndPlay(lookup_.node(nodes.InfiniteProgress), animations.InfiniteLoaderFile,
                               animations.InfiniteLoaderAnimation, true);
            afterDelay(READY_DELAY, [this] { reportReady(); });
        });
        mainTimeline->play(gameStartName, false);
    });
}

// Only notes the debt. It is paid by reportReady after the opening animation, or by onExit if the
// scene leaves first.
void GameScene::reportReadyAfterGameStart() {
    readyOwed_ = true;
}

void GameScene::reportReady() {
    if (!readyOwed_)
        return;
    readyOwed_ = false;
    players().getQueueManager()->onPacketProcessCompleted();
}

// Lets the scene file time the sounds: event frames carry a text that is matched here. It is
// installed in showAllOpponents, so event frames passed before that play nothing.
void GameScene::mainTimeLineFrameEvent(engine::Frame* frame) {
    auto* event = dynamic_cast<engine::EventFrame*>(frame);
    if (!event)
        return;
    const std::string& text = event->getEvent();
    if (text == texts.pot_appear)
        sounds_->play(audio.PotGlow);
    else if (text == texts.card_shuffle)
        sounds_->play(audio.Shuffling);
    else if (text == texts.points_combine)
        sounds_->play(audio.PointsCombined);
    else if (text == texts.play_sound)
        sounds_->startBeep();
}

// Shows the deal and keeps its message open until the last card flip. The chain is a 0.3 second
// delay, the pot and card animation, the flips, then onDealFlipsDone, which completes it.
void GameScene::showAllOpponents(std::vector<oppProfiles> opponents, int dealerTablePosition) {
    beginMessage();
    GameState* table = gameState();
    // The message was counted just above, so even with nothing to show it must be completed, or
    // the controller would go on waiting.
    if (!table || !onStage_) {
        completeMessage();
        return;
    }
    if (!opponents.empty()) {
        // One opponent gives 10 cards, two give 7. With an empty list no cards are taken for the
        // player.
        const int handSize = opponents.size() == 1 ? ONE_OPPONENT_HAND : TWO_OPPONENTS_HAND;
        hand_->takeDealtCards(lookup_.node(table->getPlayerCardLayoutName(1)), handSize);
    }
    sounds_->preload(audio.PlayerFound);
    mainTimeline->setFrameEventCallFunc([this](engine::Frame* frame) { mainTimeLineFrameEvent(frame); });
    payStake();
    seats_->showPlayerStake(table->getBetAmount());
    for (const oppProfiles& opponent : opponents) {
        seats_->showOpponent(opponent, dealerTablePosition, table->getBetAmount());
        // Only seats 2 and 3 have a fan of cards; seat 1 is the player's own hand, taken above.
        if (opponent.tablePosition == 2 || opponent.tablePosition == 3)
            fans_->takeDealtCards(opponent.tablePosition,
                                  lookup_.node(table->getPlayerCardLayoutName(opponent.tablePosition)));
    }
    seats_->showPot(table->getWinAmount());
    if (dealerTablePosition == 1)
        seats_->showDealer(1);
    seats_->loopTurnGlow(1);
    hand_->showDealtFaces();
    lookup_.play(mainTimeline.get(), texts.MidMessageDisappear, false, state_.sceneFileName);
    sounds_->play(audio.PlayerFound);
    hand_->addDealtTouches();
    decks_->showOpenDeckCards();
    decks_->showCounter(table->getClosedDeckSize());
    afterDelay(POT_AND_CARDS_DELAY, [this] {
        SceneLookup::stopActions(lookup_.node(nodes.InfiniteProgress));
        auto flips = [this] {
            hand_->flipDealtCards([this] { onDealFlipsDone(); });
            decks_->flipOpenDeckCards();
            enableChatButton();
        };
        const std::string appear(texts.PotAndCardAppear);
        // If the animation can't be played, the flips start at once, because they carry the only
        // completion on this path.
        if (!lookup_.play(mainTimeline.get(), appear, false, state_.sceneFileName)) {
            flips();
            return;
        }
        mainTimeline->setAnimationEndCallFunc(appear, [this, appear, flips] {
            mainTimeline->setAnimationEndCallFunc(appear, nullptr);
            flips();
        });
    });
}

// Takes the stake from the balance and records it: a stake of 500 lowers the balance by 500 and
// adds 500 to the total bet. Each call takes it again, so it belongs once per deal. Saving comes
// last to include the updated statistics.
void GameScene::payStake() {
    GameState* table = gameState();
    const int stake = table ? table->getBetAmount() : 0;
    BalanceNodeReader::getInstance()->decreaseBalance(stake);
    engine::UserDefault::getInstance()->setBoolForKey(GameConstants::_betDeductedKey, true);
    GameData* statistics = players().getCurrentGameData();
    statistics->addToTotalBet(stake);
    statistics->incrementGamePlay();
    players().savePlayerData();
}

// Card positions are stored before layOut moves the cards. Completion comes last, so the next
// message finds the hand laid out and its deadwood counted.
void GameScene::onDealFlipsDone() {
    PlayerCardManager::getInstance().storeCardPositions(state_.handCardNodes);
    hand_->layOut(true);
    updatePlayerDeadwood();
    completeMessage();
}

// Handlers capture the scene without keeping it alive, so they must be gone before it is
// destroyed; onExit removes them. They have a fixed priority rather than a node, so they don't
// leave with one.
void GameScene::regCustomEventListener() {
    auto* dispatcher = getEventDispatcher();
    auto add = [this, dispatcher](std::string_view name, std::function<void()> handler) {
        auto listener = engine::EventListenerCustom::create(
            std::string(name), [handler = std::move(handler)](engine::EventCustom*) { handler(); });
        dispatcher->addEventListenerWithFixedPriority(listener, APP_EVENT_PRIORITY);
        eventListeners_.push_back(listener.get());
    };
    add(events.SOCKETNOTCONNECTED, [] {
        std::unique_lock lock(socketLostLock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        if (LobbyScene::getRunningLobby())
            return;
        // Stopping the scene's actions cancels its pending delayed steps before the lobby takes
        // over. Completions they would have made are paid in onExit.
        if (auto* running = engine::Director::getInstance()->getRunningScene())
            running->stopAllActions();
        if (auto lobby = LobbyScene::createScene())
            engine::Director::getInstance()->replaceScene(lobby);
    });
    add(events.INTERNETNOTCONNECTED, [] {
        if (LobbyScene::getRunningLobby())
            return;
        if (auto* running = engine::Director::getInstance()->getRunningScene())
            running->stopAllActions();
        if (auto lobby = LobbyScene::createScene())
            engine::Director::getInstance()->replaceScene(lobby);
    });
    // Ignored until the game has started. The table's own sort setting is brought into line with
    // the player's before the hand is laid out again.
    add(events.SORT_UPDATED, [this] {
        GameState* table = gameState();
        if (!table || !table->isGameStarted())
            return;
        const std::string word = players().getCurrentPlayerData()->getSortDetails();
        hand_->setSortButtonImages(word == settings.BYRANK);
        table->setSortDetails(word);
        hand_->layOut(true);
    });
    add(events.CARD_UPDATED, [this] {
        if (isGameStarted())
            cardFaceUpdated();
    });
    add(events.IAPSUCCESS, [this] {
        if (!onStage_)
            return;
        // The controller hears of the change of opponent before the scene is replaced, so the new
        // table scene starts from the state that call leaves.
        if (controller)
            controller->onChangeOpponentClick();
        restartGame();
    });
    add(events.IAPFAIL, [this] { goToLobby(LobbyScene::_origins.GAME); });
    add(events.IAPCANCEL, [this] { goToLobby(LobbyScene::_origins.GAME); });
    add(events.PAUSE_GAME_FAIL, [this] { goToLobby(LobbyScene::_origins.RESTORE_FAIL); });
    add(events.IAPUNVERIFIED, [this] {
        if (rootNode && tableParts_)
            tableParts_->alerts().showPurchaseFailed();
    });
}

// Removal goes by event name, so it takes out listeners of that name whoever added them. An event
// added in regCustomEventListener needs its name in this list as well.
void GameScene::removeCustomEventListener() {
    auto* dispatcher = getEventDispatcher();
    for (auto name : {events.SOCKETNOTCONNECTED, events.INTERNETNOTCONNECTED, events.SORT_UPDATED,
                      events.CARD_UPDATED, events.IAPSUCCESS, events.IAPFAIL, events.IAPCANCEL,
                      events.PAUSE_GAME_FAIL, events.IAPUNVERIFIED})
        dispatcher->removeCustomEventListeners(name);
    eventListeners_.clear();
}

// The origin is stored before the lobby scene is created, so it is already in place while that
// scene is being built.
void GameScene::goToLobby(std::string_view origin) {
    players().setFromSceneToLobby(std::string(origin));
    if (auto lobby = LobbyScene::createScene())
        engine::Director::getInstance()->replaceScene(lobby);
}

void GameScene::cardFaceUpdated() {
    faceSet_ = std::string(players().getCurrentPlayerData()->getCardFace() == settings.BIGFACE ? texts.bigFaceSet
                                                                                              : texts.normalFaceSet);
    hand_->cardFaceUpdated();
}

// Can be called from any thread, but the texture is loaded only on the main one. With no table
// running it uses the normal face set, and a card number without an image path leaves the picture
// as it is.
void GameScene::loadCardImageFromFile(int cardNumber, engine::Node* imageView) {
    auto* image = dynamic_cast<engine::ui::ImageView*>(imageView);
    if (!image)
        return;
    GameScene* table = getRunningTable();
    const std::string faceSet = table ? table->cardFaceSet() : std::string(texts.normalFaceSet);
    const std::string path = CardNodes::faceImagePath(cardNumber, faceSet);
    if (path.empty())
        return;
    if (engine::Director::isMainThread()) {
        image->loadTexture(path);
        return;
    }
    // The reference keeps the image alive until the queued task has run, even if its card node is
    // removed meanwhile.
    engine::RefPtr<engine::ui::ImageView> held(image);
    engine::MainThreadQueue::getInstance().post([held, path] { held->loadTexture(path); });
}

// The node's name carries the card's identity: card 17 is named "17".
void GameScene::setCardNameFromCardNumber(int cardNumber, engine::Node* cardNode) {
    if (cardNode)
        cardNode->setName(std::to_string(cardNumber));
}

int GameScene::updatePlayerDeadwood() {
    return hand_->updatePlayerDeadwood();
}

void GameScene::reArrangeInternalNodes() {
    hand_->reArrangeInternalNodes();
}

// The busy flag stops re-entry: if the deadwood update leads back here, the inner call returns
// without starting another count.
void GameScene::reArrangeCardsByGroupOnStart() {
    if (state_.deadwoodBusy)
        return;
    state_.deadwoodBusy = true;
    updatePlayerDeadwood();
    state_.deadwoodBusy = false;
}

void GameScene::showTapToSelect() {
    hand_->showTapToSelect();
}

void GameScene::showTapToDiscard() {
    hand_->showTapToDiscard();
}

bool GameScene::checkAndShowTapToSpread() {
    return spreadHit_->checkAndShowTapToSpread();
}

bool GameScene::checkAndShowTapToHit() {
    return spreadHit_->checkAndShowTapToHit();
}

