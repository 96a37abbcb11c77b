/*
 * Builds the lobby for the screen's shape, plays its entrance and turns touches into panel calls
 * or steps of the bet selection. onEnter loads the layout, wires the nodes and chooses between the
 * full entrance and a short return; both end in readyCheck, which decides on Play. Animations of
 * the main view share one timeline, so starting one replaces the one before. Delayed steps run as
 * actions on this layer, and onExit stops them along with the listeners and timelines. Node
 * lookups may give null, and the helpers accept that.
 */
#include "scenes/lobby/LobbyScene.h"

#include "core/ManagerConstants.h"
#include "net/NetQueueManager.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"
#include "platform/engine/UserDefault.h"
#include "platform/jni/JniHelper.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyPanels.h"
#include "services/LPHelper.h"

namespace {

const LobbySceneNames& names = LobbyScene::_names;

PlayerDataManager& hub() {
    return *PlayerDataManager::getInstance();
}

engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

// Makes an owned string for the calls that take std::string, to which a string_view does not
// convert implicitly.
std::string text(std::string_view view) {
    return std::string(view);
}

void track(std::string_view event) {
    LPHelper().trackEvent(text(event));
}

// Used for log texts only: the names "MidSection" and "PlayNow" become "MidSection/PlayNow". find
// takes the list itself.
std::string joinPath(std::initializer_list<std::string_view> path) {
    std::string joined;
    for (auto name : path) {
        if (!joined.empty())
            joined += '/';
        joined += name;
    }
    return joined;
}

} // namespace

// --- Creation and lifetime -------------------------------------------------------------------

engine::RefPtr<engine::Scene> LobbyScene::createScene() {
    auto lobby = create();
    if (!lobby)
        return nullptr;
    auto scene = engine::Scene::create();
    // getRunningLobby recognises the scene by this name and takes its first child as the lobby.
    // Both must hold, or events and touches are ignored.
    scene->setName(text(SCENE_NAME));
    scene->addChild(lobby);
    return scene;
}

engine::RefPtr<LobbyScene> LobbyScene::create() {
    engine::RefPtr<LobbyScene> lobby(new LobbyScene);
    // When init fails the RefPtr gives up the object and null is returned, which createScene
    // passes on to its caller.
    return lobby->init() ? lobby : nullptr;
}

LobbyScene::~LobbyScene() = default;

// Null unless the running scene has the lobby's name and its first child really is a LobbyScene;
// the cast guards against another scene that uses the same name.
LobbyScene* LobbyScene::getRunningLobby() {
    const auto* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getName() != SCENE_NAME || scene->getChildrenCount() == 0)
        return nullptr;
    return dynamic_cast<LobbyScene*>(scene->getChildren().front().get());
}

// Gives the index into the scene file and bet timeline arrays. For ratios not below the tablet
// limit, 960x640 (1.5) gives 2, 1280x800 (1.6) gives 3, 1024x600 (about 1.707) gives 4 and
// 1136x640 (1.775) gives 1. The bounds are exclusive, so exactly 1.55 or 1.69 also falls through
// to 1.
int LobbyScene::layoutForRatio(double ratio) {
    if (ratio < TABLET_RATIO_LIMIT)
        return 0;
    if (ratio > 1.45 && ratio < 1.55)
        return 2;
    if (ratio > 1.55 && ratio < 1.69)
        return 3;
    if (ratio > 1.69 && ratio < 1.73)
        return 4;
    return 1;
}

bool LobbyScene::init() {
    // The seven connection listeners are added once the lobby is on stage for good (see
    // onEnterTransitionDidFinish), not here.
    return engine::Layer::init();
}

void LobbyScene::onEnter() {
    engine::Layer::onEnter();
    // Back on stage after a scene pushed over it: the lobby was set up once already.
    if (lobbyNode_)
        return;
    // Read once at the start, because the entrance may write a new origin to the player data.
    origin_ = hub().getFromSceneToLobby();
    if (loadLobby()) {
        setUpBetSelection();
        wireAlertAndPopups();
        wireFeedback();
        if (auto* label = dynamic_cast<engine::ui::Text*>(require({names.sceneNameLabel}))) {
            label->setString(sceneFile_);
            label->setVisible(false);
        }
        setUpConnectionNodes();
        wireButtons();
    }
    // Comes after the wiring: the ready step uses the connection timelines and the buttons
    // prepared above. It also runs when loading failed, since the session still has to be checked.
    makeEntrance();
    registerBackKey();
    if (auto* queue = hub().getQueueManager())
        queue->appForeground();
    engine::Director::getInstance()->purgeCachedData();
}

// The scene that is left for this lobby removes its own listeners by event name when it exits,
// which comes after this lobby was created and, with a cross-fade, after it entered. Subscribing
// here, when the scene before it has gone, keeps the lobby's listeners in force; removing only
// its own listeners on exit leaves those of the next scene alone.
void LobbyScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    checkConnectionEvent();
}

// Takes down what could still call into this lobby: the event listeners, the back key, pending
// steps and running timelines.
void LobbyScene::onExit() {
    removeConnectionEvent();
    if (backKeyListener_) {
        getEventDispatcher()->removeEventListener(backKeyListener_);
        backKeyListener_ = nullptr;
    }
    // Ends the steps that after and sequence have queued, as those run on the layer itself.
    stopAllActions();
    // The timelines run on other nodes, which stopAllActions on the layer does not reach. Each is
    // stopped on its own target and then released. The list holds pointers to the members so that
    // the members themselves become null; a new timeline member belongs in it.
    for (auto* timeline : {&lobbyTimeline_, &coinsTimeline_, &offlineTimeline_, &buyTimeline_,
                           &welcomeGlowTimeline_, &playGlowTimeline_, &betGlowTimeline_, &loaderTimeline_,
                           &alertTimeline_, &feedbackTimeline_, &insufficientTimeline_, &selectBetTimeline_,
                           &collectGlowAction_, &pointerAction_, &playPointerAction_, &overlayAction_}) {
        if (*timeline && (*timeline)->getTarget())
            (*timeline)->getTarget()->stopAction(timeline->get());
        *timeline = nullptr;
    }
    engine::Layer::onExit();
}

// --- Entering --------------------------------------------------------------------------------

bool LobbyScene::loadLobby() {
    // Must precede createNode, which needs the readers for the panels embedded in the file.
    LobbyPanels::registerReaders();
    auto* director = engine::Director::getInstance();
    const auto visible = director->getVisibleSize();
    // A height of zero would divide by zero, so the ratio is then 0.
    const double ratio = visible.height > 0 ? static_cast<double>(visible.width) / visible.height : 0;
    layout_ = layoutForRatio(ratio);
    sceneFile_ = text(names._lobbyScenes[static_cast<size_t>(layout_)]);
    lobbyTimeline_ = engine::SceneReader::createTimeline(sceneFile_);
    auto root = engine::SceneReader::createNode(sceneFile_);
    if (!root)
        return false;
    // The lobby fills the visible part of the design area.
    root->setContentSize(visible);
    root->setPosition(director->getVisibleOrigin());
    root->doLayout();
    // A plain pointer: the layer owns the node once it is added as a child. Non-null also marks
    // the lobby as set up for onEnter.
    lobbyNode_ = root.get();
    addChild(root);
    // Stays hidden while the nodes are wired; makeEntrance shows it.
    lobbyNode_->setVisible(false);
    if (ratio >= 1.45)
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(require({names.background, names.background})))
            image->loadTexture(text(names.wideBackground));
    return true;
}

void LobbyScene::wireAlertAndPopups() {
    alertTimeline_ = loadTimeline(names.alertTimeline);
    // Attached now without playing a named animation, so a later playOn on the same node finds its
    // target already set and only starts the animation.
    if (auto* alert = require({names.genericAlert}); alert && alertTimeline_)
        alert->runAction(alertTimeline_);
    for (auto name : {names.buyBtn, names.lobbyBtn, names.closeBtn})
        wire(widget({names.insuffMsgNode, names.rateUs, name}), &LobbyScene::touchEvent);
    // Uses the layout number chosen in loadLobby, so the bet timeline fits the scene file.
    selectBetTimeline_ = loadTimeline(names._selectBetTimelines[static_cast<size_t>(layout_)]);
    insufficientTimeline_ = loadTimeline(names.insufficientTimeline);
}

void LobbyScene::wireFeedback() {
    wire(widget({names.feedBackNode, names.feedback, names.feedbackBtn}), &LobbyScene::touchEvent);
    wire(widget({names.feedBackNode, names.feedback, names.sendEmailBtn}), &LobbyScene::touchEvent);
    if (auto* blackout = widget({names.feedBackNode, names.blackout})) {
        wire(blackout, &LobbyScene::touchEvent);
        // The blackout would otherwise react to taps while the feedback panel is closed;
        // playFeedbackAppear turns it on.
        blackout->setTouchEnabled(false);
    }
    feedbackTimeline_ = loadTimeline(names.feedbackTimeline);
    if (auto* panel = require({names.feedBackNode}); panel && feedbackTimeline_)
        panel->runAction(feedbackTimeline_);
}

// Sorts the buttons between two handlers: Play and the panel buttons of the main view go to
// touchLobbyExit, the rest to touchEvent. Each handler tells its buttons apart by node name.
void LobbyScene::wireButtons() {
    wire(widget({names.welcomeBonus, names.collectButton}), &LobbyScene::touchEvent);
    wire(widget({names.midSection, names.playNow}), &LobbyScene::touchLobbyExit);
    for (auto name : {names.inviteFriends, names.buyCoins, names.settings, names.leaderBoard, names.help})
        wire(widget({name}), &LobbyScene::touchLobbyExit);
    wire(widget({names.buttonsPanel, names.backBtn, names.backBtn}), &LobbyScene::touchEvent);
    wire(widget({names.buttonsPanel, names.settingBtn, names.settingBtn}), &LobbyScene::touchEvent);
    // Play waits for the ready check, which decides between play, restore and the banner.
    if (auto* play = widget({names.midSection, names.playNow}))
        play->setEnabled(false);
    playGlowTimeline_ = loadTimeline(names.playGlowTimeline);
    // The glow loops from now on; enablePlay only shows or hides its node.
    playOn(require({names.midSection, names.playGlow}), playGlowTimeline_, names.glow, true);
}

// Chooses the entrance by where the player came from. The five origins listed below skip to the
// end pose and run readyStep; any other origin gets the full entrance, whose end calls
// onFullEntranceEnd.
void LobbyScene::makeEntrance() {
    const auto& origins = _origins;
    // A copy of its own, because the delayed step below captures it by value and must keep seeing
    // the origin of this entrance.
    const std::string origin = origin_;
    if (!lobbyNode_) {
        // Without a scene file there is nothing to show, but the session still decides.
        after(0, [this] { readyCheck(); });
        return;
    }
    lobbyNode_->setVisible(true);
    const bool returning = origin == origins.GAME || origin == origins.PRACTICE || origin == origins.RATE ||
                           origin == origins.IAP_FAIL || origin == origins.RESTORE_FAIL;
    if (!returning) {
        // Attaches the timeline first; the animation itself starts 0.05 seconds later.
        if (lobbyTimeline_)
            lobbyNode_->runAction(lobbyTimeline_);
        after(0.05f, [this] { playLobbyAppear(); });
        return;
    }
    if (lobbyTimeline_) {
        lobbyNode_->runAction(lobbyTimeline_);
        // Puts the lobby into the pose the full entrance would have left it in, which the
        // following animations start from.
        lobbyTimeline_->gotoFrameAndPlay(LobbySceneNames::entranceEndPoseStart,
                                         LobbySceneNames::entranceEndPoseEnd, false);
    }
    sequence({[this] { playerShiftback(); }, [this] { playButtonAppear(); }}, 0);
    after(0.1f, [this, origin] { readyStep(origin); });
    // The stored origin becomes GAME, so the next entrance does not ask for a rating again. The
    // step queued above still sees RATE through its copy.
    if (origin == origins.RATE) {
        hub().setRateOption(text(ManagerConstants::_rateOptions.RATE_DONE));
        hub().setFromSceneToLobby(text(origins.GAME));
    }
}

// Runs what belongs to each return, and readyCheck in each case. makeEntrance calls it for five
// origins only, so the last branch stands for RESTORE_FAIL; a new returning origin would also land
// there unless it gets its own branch.
void LobbyScene::readyStep(std::string_view origin) {
    const auto& origins = _origins;
    LobbyPanels::showBonusNode();
    if (origin == origins.GAME) {
        readyCheck();
        after(0.2f, [this] { advertisementCheck(); });
    } else if (origin == origins.PRACTICE) {
        readyCheck();
        // The hint to press Play makes sense only with a session, so it is queued for five seconds
        // later only when the player is authenticated.
        if (hub().getPlayerAuthentication())
            after(5.0f, [this] { showPlayPointer(); });
    } else if (origin == origins.RATE) {
        hub().showRateScreen();
        readyCheck();
    } else if (origin == origins.IAP_FAIL) {
        openFailedPurchaseMail();
        readyCheck();
    } else {
        showOutOfGameAlert();
        readyCheck();
    }
}

// Goes on from the full entrance. With the bonus already collected the buttons and the timer come
// in; otherwise the bonus is offered, and the buttons wait until it has been collected.
void LobbyScene::onFullEntranceEnd() {
    readyCheck();
    if (isBonusButtonClick()) {
        playButtonAppear();
        playCounterAnimation();
        // Both animations use the lobby timeline, so an immediate start would cut off the buttons;
        // the delay gives them 0.7 seconds.
        after(0.7f, [this] { playConnectionAnimation(); });
        return;
    }
    playBonusGlow();
    playSound(names.welcomeBonusSound);
    playLobby(names.welcomeBonusIn);
    // Kept in a member because onWelcomeCoinsEnd has to stop the loop later.
    collectGlowAction_ = loadTimeline(names.collectGlowTimeline);
    playOn(require({names.welcomeBonus, names.collectBonusGlow}), collectGlowAction_, names.glow, true);
    after(2.0f, [this] { showCollectOverlay(); });
}

void LobbyScene::registerBackKey() {
    auto listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key == engine::EventKeyboard::KeyCode::KEY_BACK)
            onBackKey();
    };
    // Kept so that onExit can remove the listener, whose closure points to this lobby.
    backKeyListener_ = listener;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// --- Lobby timeline ---------------------------------------------------------------------------

void LobbyScene::playLobbyAppear() {
    hub().chekPurchaseVerificationPending();
    // Tested before playing because the rest of the entrance hangs on the last-frame callback,
    // which would not come without the animation.
    if (lobbyTimeline_ && lobbyTimeline_->IsAnimationInfoExists(text(names.lobbyAppear))) {
        playSound(names.woshIn);
        playLobby(names.lobbyAppear, [this] { onFullEntranceEnd(); });
        return;
    }
    // Without the entrance animation the lobby still has to become ready.
    engine::log("lobby: " + sceneFile_ + " has no animation \"" + text(names.lobbyAppear) + "\"");
    onFullEntranceEnd();
}

// Leaves the main view for the bet selection. A profile pointer still on show is stopped and
// hidden first, then the exit animation runs and hands over to the player shift at its last frame.
void LobbyScene::LobbyExit() {
    auto* profilePointer = find({names.profilePointer});
    if (profilePointer && profilePointer->isVisible() &&
        !store().getBoolForKey(names.profileHandShownKey, false)) {
        profilePointer->stopAllActions();
        profilePointer->setVisible(false);
    }
    playSound(names.woshOut);
    playLobby(names.lobbyExit, [this] { playLobby(names.playerShift); });
}

void LobbyScene::playLobyyButtonAppear() {
    playLobby(names.lobbyButtonAppear);
}

void LobbyScene::playLobbyButtonDisAppear() {
    playLobby(names.lobbyButtonDisappear);
}

void LobbyScene::playerShiftback() {
    playLobby(names.playerShiftBack);
}

void LobbyScene::playButtonAppear() {
    playLobby(names.buttonsAppear);
    playSound(names.woshIn);
    auto* pointer = find({names.profilePointer});
    // The pointer appears only for a player with at least one game played and the hint not yet
    // marked as shown. The visibility test keeps a second loop from starting on a pointer that
    // already runs.
    if (pointer && !pointer->isVisible() && pointer->getNumberOfRunningActions() <= 1 &&
        hub().getCurrentGameData()->getGamesPlayed() >= 1 &&
        !store().getBoolForKey(names.profileHandShownKey, false))
        loopPointer(pointer);
    // Sent at each call, so the return from the bet selection by the back key counts as well.
    track(ManagerConstants::_lpEventNames.LOBBY_COMPLETED);
}

void LobbyScene::playConnectionAnimation() {
    playLobby(names.connectionAppear);
}

void LobbyScene::stopLobbyAppear() {
    if (!lobbyTimeline_ || !lobbyNode_)
        return;
    // Must come before the jump to the end frame, which could otherwise fire the callback and
    // start the steps that follow the entrance.
    lobbyTimeline_->clearLastFrameCallFunc();
    lobbyTimeline_->gotoFrameAndPause(lobbyTimeline_->getEndFrame());
    lobbyTimeline_->pause();
    lobbyNode_->stopAction(lobbyTimeline_);
}

// --- Welcome bonus, practice offer, hints ----------------------------------------------------

void LobbyScene::playBonusGlow() {
    // Normally loaded by setUpConnectionNodes already; it is loaded here only when the member is
    // null.
    welcomeGlowTimeline_ =
        welcomeGlowTimeline_ ? welcomeGlowTimeline_ : loadTimeline(names.welcomeGlowTimeline);
    playOn(lobbyNode_, welcomeGlowTimeline_, names.welcomeBonusGlow, true);
}

// Called two seconds after the bonus came in, so the player may have collected it meanwhile; then
// no overlay is needed.
void LobbyScene::showCollectOverlay() {
    if (isBonusButtonClick())
        return;
    auto* overlay = require({names.welcomeBonus, names.blackoutForCollect});
    // The overlay may be null: playOverlay then returns without running the callback, so the
    // callback can use the pointer unchecked.
    playOverlay(overlay, names._nodePath[1], [this, overlay] {
        if (overlayAction_)
            overlay->stopAction(overlayAction_);
        overlayAction_ = nullptr;
        // Asked again, because the bonus can be collected while the overlay fades in; the pointer
        // would then point at nothing useful.
        if (!isBonusButtonClick())
            pointerAction_ = loopPointer(require({names.welcomeBonus, names.pointer}));
    });
}

// Credits the bonus once. The button is disabled and the stored flag is set before any animation,
// so a second tap ends at the flag test. A visible overlay fades out first and the coins follow;
// without one they start at once.
void LobbyScene::collectWelcomeBonus() {
    if (auto* button = widget({names.welcomeBonus, names.collectButton}))
        button->setTouchEnabled(false);
    if (isBonusButtonClick())
        return;
    // Written to storage before the balance changes, so a later call already finds the bonus
    // collected.
    BonusButton(true);
    auto* pointer = find({names.welcomeBonus, names.pointer});
    auto* overlay = find({names.welcomeBonus, names.blackoutForCollect});
    if (overlay && overlay->isVisible()) {
        playOverlay(overlay, names._nodePath[2], [this, pointer, overlay] {
            stopPointer(pointer, pointerAction_);
            overlay->setVisible(false);
            playWelcomeCoinAnimation();
        });
        return;
    }
    stopPointer(pointer, pointerAction_);
    playWelcomeCoinAnimation();
}

void LobbyScene::playBalanceIncresed(int amount) {
    LobbyPanels::increaseBalance(amount);
}

void LobbyScene::playWelcomeCoinAnimation() {
    playSound(names.balanceUpdate);
    // The balance rises before the coins fly, so a layout without the coin animation loses only
    // the show.
    playBalanceIncresed(WELCOME_BONUS);
    if (!coinsTimeline_ || !coinsTimeline_->IsAnimationInfoExists(text(names.welcomeBonusCoins))) {
        engine::log("lobby: no animation \"" + text(names.welcomeBonusCoins) + "\" in " +
                    text(names.coinsTimeline));
        onWelcomeCoinsEnd();
        return;
    }
    coinsTimeline_->setLastFrameCallFunc([this] {
        coinsTimeline_->clearLastFrameCallFunc();
        onWelcomeCoinsEnd();
    });
    playOn(lobbyNode_, coinsTimeline_, names.welcomeBonusCoins, false);
}

// Closes the bonus: the glows stop, then buttons and timer appear, the connection animation
// follows after 0.7 seconds and the practice offer, if enabled, 3 seconds after that.
void LobbyScene::onWelcomeCoinsEnd() {
    auto finish = [this] {
        if (collectGlowAction_ && collectGlowAction_->getTarget())
            collectGlowAction_->getTarget()->stopAction(collectGlowAction_);
        collectGlowAction_ = nullptr;
        if (welcomeGlowTimeline_ && lobbyNode_)
            lobbyNode_->stopAction(welcomeGlowTimeline_);
        playButtonAppear();
        playCounterAnimation();
        after(0.7f, [this] {
            playConnectionAnimation();
            after(3.0f, [this] {
                if (practiceOfferEnabled_)
                    showPracticeOffer();
            });
        });
    };
    // playLobby returns false when it could not start the animation, and then no last frame will
    // come; finish has to run directly.
    if (!playLobby(names.welcomeBonusOut, finish))
        finish();
}

// The popup's buttons are wired only now, when the offer is really made. Without the popup node
// there is no offer.
void LobbyScene::showPracticeOffer() {
    auto* popup = require({names.practicePopup});
    if (!popup)
        return;
    wire(widget({names.practicePopup, names.alertBox, names.yesBtn}), &LobbyScene::touchEvent);
    wire(widget({names.practicePopup, names.alertBox, names.noBtn}), &LobbyScene::touchEvent);
    auto timeline = loadTimeline(names.practicePopupTimeline);
    popup->setVisible(true);
    playOn(popup, timeline, names.messageStart, false);
}

// Takes one answer per offer: a hidden popup ignores it, and both buttons go off while the popup
// closes, so a second tap cannot run the closing step again.
void LobbyScene::answerPracticeOffer(bool yes) {
    auto* popup = find({names.practicePopup});
    if (!popup || !popup->isVisible())
        return;
    practiceChosen_ = yes;
    for (auto name : {names.yesBtn, names.noBtn})
        if (auto* button = widget({names.practicePopup, names.alertBox, name}))
            button->setTouchEnabled(false);
    auto close = [this, popup, yes] {
        popup->setVisible(false);
        // Yes replaces the scene from a queued step instead of from inside the popup's own end
        // callback. No keeps the lobby and queues the hint to press Play for ten seconds later.
        if (yes)
            after(0.01f, [] { LobbyPanels::showPracticeScene(); });
        else
            after(10.0f, [this] { showPlayPointer(); });
    };
    auto timeline = loadTimeline(names.practicePopupTimeline);
    // Without the closing animation its end callback would not come, so the popup is closed at
    // once.
    if (timeline && timeline->IsAnimationInfoExists(text(names.messageEnd))) {
        timeline->setAnimationEndCallFunc(text(names.messageEnd), close);
        playOn(popup, timeline, names.messageEnd, false);
    } else {
        close();
    }
    track(yes ? ManagerConstants::_lpEventNames.PRACTICE_START
              : ManagerConstants::_lpEventNames.PRACTICE_SKIP);
}

// Queued seconds ahead by its callers, so the player may have pressed Play by the time it runs;
// the hint is then dropped.
void LobbyScene::showPlayPointer() {
    if (playPressed_)
        return;
    playPointerAction_ = loopPointer(require({names.midSection, names.pointer}));
}

void LobbyScene::advertisementCheck() {
    auto* player = hub().getCurrentPlayerData();
    // When an ad is shown the origin becomes ADS, which is not among the returning origins, so the
    // next lobby plays its full entrance.
    if (LPHelper().showLobbyAdIfDue(player->getLevelNumber(), hub().getCurrentGameData()->getGamesPlayed()))
        hub().setFromSceneToLobby(text(_origins.ADS));
}

// The buy screen's timeline is made when first needed: the buy screen owns the file.
void LobbyScene::playBuyButtonAnimation() {
    if (!buyTimeline_)
        buyTimeline_ = loadTimeline(names.buyTimeline);
    playOn(find({names.buyCoins}), buyTimeline_, names.buyStart, false);
}

void LobbyScene::playCounterAnimation() {
    LobbyPanels::setBonusTimer();
}

void LobbyScene::updateBonusTimer() {
    LobbyPanels::showBonusNode();
}

void LobbyScene::updatePlayeIdentity() {
    LobbyPanels::refreshPlayerIdentity();
}

bool LobbyScene::isBonusButtonClick() const {
    return store().getBoolForKey(names.bonusButtonKey, false);
}

void LobbyScene::BonusButton(bool collected) {
    store().setBoolForKey(names.bonusButtonKey, collected);
    // Flushed at once so that the collected mark does not wait for a later save.
    store().flush();
}

bool LobbyScene::isfeedbackClick() const {
    return store().getBoolForKey(names.feedValueKey, false);
}

void LobbyScene::feedbackClick(bool open) {
    store().setBoolForKey(names.feedValueKey, open);
}

void LobbyScene::playFeedbackAppear() {
    // An open panel can be closed by a tap beside its buttons: onButton answers the blackout with
    // playFeedbackDisAppear.
    if (auto* blackout = widget({names.feedBackNode, names.blackout}))
        blackout->setTouchEnabled(true);
    if (auto* panel = find({names.feedBackNode}))
        panel->setVisible(true);
    playOn(find({names.feedBackNode}), feedbackTimeline_, names.feedbackAppear, false);
    feedbackClick(true);
}

void LobbyScene::playFeedbackDisAppear() {
    playOn(find({names.feedBackNode}), feedbackTimeline_, names.feedbackDisappear, false);
    feedbackClick(false);
    if (auto* blackout = widget({names.feedBackNode, names.blackout}))
        blackout->setTouchEnabled(false);
}

// --- Touches ---------------------------------------------------------------------------------

void LobbyScene::touchLobbyExit(engine::Ref* sender, TouchType type) {
    onTouchEnded(sender, type, &LobbyScene::onLobbyExitButton);
}

void LobbyScene::touchEvent(engine::Ref* sender, TouchType type) {
    onTouchEnded(sender, type, &LobbyScene::onButton);
}

// Common gate for all wired buttons: only a finished touch on a node of the current lobby gets
// through, and the handler receives the node's name. A close button inside the RateUs box arrives
// as "RateUs/CloseBtn".
void LobbyScene::onTouchEnded(engine::Ref* sender, TouchType type,
                              void (LobbyScene::*handler)(const std::string&)) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (type != TouchType::ENDED || !node || !isCurrent())
        return;
    // Two buttons share the name "CloseBtn": tell them apart by their box.
    std::string name = node->getName();
    if (name == names.closeBtn && node->getParent() && node->getParent()->getName() == names.rateUs)
        name = text(names.rateUs) + "/" + name;
    (this->*handler)(name);
}

void LobbyScene::onLobbyExitButton(const std::string& name) {
    if (name == names.playNow) {
        // The first flag covers the time with the bets on screen, the second the steps leading
        // there, so a repeated tap cannot start the sequence twice.
        if (betSelectionOpen_ || playSequencePending_)
            return;
        playPressed_ = true;
        playSequencePending_ = true;
        if (auto* overlay = find({names.midSection, names.blackoutForPlay}); overlay && overlay->isVisible())
            playOverlay(overlay, names._nodePath[2], [overlay] { overlay->setVisible(false); });
        stopPointer(find({names.midSection, names.pointer}), playPointerAction_);
        LobbyPanels::hideBonusNode();
        // With a gap of 0.3 seconds the steps start at about 0, 0.3, 0.6 and 0.9 seconds. The last
        // one sets betSelectionOpen_ and clears the pending flag together, so there is no moment
        // when neither guards Play.
        sequence({[this] { LobbyExit(); }, [this] { playLobyyButtonAppear(); }, [this] { playBeatAppear(); },
                  [this] {
                      LPHelper().trackEventOnce(text(ManagerConstants::_lpEventNames.FIRST_PLAY));
                      track(ManagerConstants::_lpEventNames.PLAY);
                      betSelectionOpen_ = true;
                      playSequencePending_ = false;
                  }},
                 0.3f);
    } else if (name == names.inviteFriends) {
        LobbyPanels::showInviteFriend();
    } else if (name == names.buyCoins) {
        LobbyPanels::showBuyScreen();
    } else if (name == names.settings) {
        LobbyPanels::showSettings();
    } else if (name == names.leaderBoard) {
        LobbyPanels::showLeaderboard();
        track(ManagerConstants::_lpEventNames.LEADERBOARD_TOUCH);
    } else if (name == names.help) {
        LobbyPanels::showHelp();
    }
}

void LobbyScene::onButton(const std::string& name) {
    // Bets are matched first, by position: the index of the name is the bet number given to
    // tapBet. betButtons must therefore have at least BET_COUNT entries.
    for (int i = 0; i < BetTable::BET_COUNT; ++i)
        if (name == names.betButtons[static_cast<size_t>(i)]) {
            tapBet(i);
            return;
        }
    if (name == names.collectButton) {
        collectWelcomeBonus();
    } else if (name == names.settingBtn) {
        LobbyPanels::showSettings();
    } else if (name == names.backBtn) {
        // The back button does something only while the bets are open; during the sequence that
        // opens them it is ignored.
        if (betSelectionOpen_)
            returnToMainView(false);
    } else if (name == names.buyBtn) {
        playInsufficientBalanceDisAppear();
        LobbyPanels::showBuyScreen();
    } else if (name == names.lobbyBtn) {
        returnToMainView(true);
    } else if (name == text(names.rateUs) + "/" + text(names.closeBtn)) {
        playInsufficientBalanceDisAppear();
    } else if (name == names.feedbackBtn) {
        // One button both opens and closes the panel; only the opening is tracked.
        if (isfeedbackClick()) {
            playFeedbackDisAppear();
        } else {
            playFeedbackAppear();
            track(ManagerConstants::_lpEventNames.FEEDBACK_TOUCH);
        }
    } else if (name == names.blackout) {
        playFeedbackDisAppear();
    } else if (name == names.sendEmailBtn) {
        openFeedbackMail();
    } else if (name == names.yesBtn || name == names.noBtn) {
        answerPracticeOffer(name == names.yesBtn);
    }
}

// With the bet selection open the key leads back to the main view. Otherwise a first press shows
// the toast, and a second one within BACK_CONFIRM_SECONDS ends the game.
void LobbyScene::onBackKey() {
    if (!isCurrent())
        return;
    if (betSelectionOpen_) {
        // Six steps with 0.1 seconds between them, so the flag is cleared last, after about 0.5
        // seconds. Until then a further press is not taken as the first press towards leaving the
        // game.
        sequence({[this] { playBeatDisappearBack(); }, [this] { playLobbyButtonDisAppear(); },
                  [this] { playerShiftback(); }, [this] { playButtonAppear(); },
                  [] { LobbyPanels::showBonusNode(); }, [this] { betSelectionOpen_ = false; }},
                 0.1f);
        return;
    }
    if (backPressedOnce_) {
        engine::Director::getInstance()->end();
        return;
    }
    backPressedOnce_ = true;
    engine::JniMethodInfo info;
    if (engine::JniHelper::getStaticMethodInfo(info, names.toastClass, names.toastMethod,
                                               names.toastSignature)) {
        jstring message = engine::JniHelper::newStringUTF(info.env, names.backToast);
        info.env->CallStaticVoidMethod(info.classID, info.methodID, message);
        // Local references are freed only when control returns to Java, so one made in native code
        // is released by hand to keep them from piling up.
        info.env->DeleteLocalRef(message);
    }
    // Withdraws the first press, so that a later single press only shows the toast again.
    after(BACK_CONFIRM_SECONDS, [this] { backPressedOnce_ = false; });
}

// --- Helpers ---------------------------------------------------------------------------------

engine::Node* LobbyScene::find(std::initializer_list<std::string_view> path) const {
    // Starts at the lobby's root and goes down one direct child per name. A missing root or a
    // missing step gives null, without a log entry; an empty path gives the root itself.
    engine::Node* node = lobbyNode_;
    for (auto name : path) {
        if (!node)
            return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

// For nodes the layout ought to have. It logs only when a layout is loaded, since without one each
// lookup would report a missing node.
engine::Node* LobbyScene::require(std::initializer_list<std::string_view> path) const {
    auto* node = find(path);
    if (!node && lobbyNode_)
        engine::log("lobby: " + sceneFile_ + " has no node \"" + joinPath(path) + "\"");
    return node;
}

// Each failure gives one log line: require reports a missing node, this function a node of the
// wrong type. Both return null, which wire accepts.
engine::ui::Widget* LobbyScene::widget(std::initializer_list<std::string_view> path) const {
    auto* node = require(path);
    auto* button = dynamic_cast<engine::ui::Widget*>(node);
    if (node && !button)
        engine::log("lobby: node \"" + joinPath(path) + "\" is not a widget");
    return button;
}

engine::RefPtr<engine::ActionTimeline> LobbyScene::loadTimeline(std::string_view file) const {
    return engine::SceneReader::createTimeline(text(file));
}

// Starts a named animation and tells by its result whether it really runs, which callers need when
// later steps depend on its end. A null target or timeline fails silently, an unknown animation is
// logged.
bool LobbyScene::playOn(engine::Node* target, engine::ActionTimeline* timeline, std::string_view animation,
                        bool loop) {
    if (!target || !timeline)
        return false;
    const std::string name = text(animation);
    if (!timeline->IsAnimationInfoExists(name)) {
        engine::log("lobby: a timeline run on \"" + target->getName() + "\" has no animation \"" + name +
                    "\"");
        return false;
    }
    // A timeline is attached to one node at a time. One already on this node, as the lobby
    // timeline usually is, only switches animation; one on another node is stopped there first.
    if (timeline->getTarget() != target) {
        if (timeline->getTarget())
            timeline->getTarget()->stopAction(timeline);
        target->runAction(timeline);
    }
    timeline->play(name, loop);
    return true;
}

bool LobbyScene::playLobby(std::string_view animation, std::function<void()> atLastFrame) {
    if (!lobbyTimeline_)
        return false;
    // The callback belongs to the animation being replaced and must not fire during the new one.
    // It is dropped even when the new animation turns out to be missing.
    lobbyTimeline_->clearLastFrameCallFunc();
    if (!playOn(lobbyNode_, lobbyTimeline_, animation, false))
        return false;
    if (atLastFrame)
        lobbyTimeline_->setLastFrameCallFunc([this, atLastFrame = std::move(atLastFrame)] {
            // Clearing the callback destroys the closure that holds atLastFrame, so the step is
            // copied to a local first. Clearing before the call also lets the step set a callback
            // of its own through playLobby.
            auto step = atLastFrame;
            lobbyTimeline_->clearLastFrameCallFunc();
            step();
        });
    return true;
}

// Makes a fresh timeline for each pointer and shows the node only once the loop has started. The
// caller keeps the result to stop it later; null means that nothing runs.
engine::RefPtr<engine::ActionTimeline> LobbyScene::loopPointer(engine::Node* pointer) {
    if (!pointer)
        return nullptr;
    auto timeline = loadTimeline(names._nodePath[3]);
    if (!playOn(pointer, timeline, names._nodePath[4], true))
        return nullptr;
    pointer->setVisible(true);
    return timeline;
}

// Works for a pointer that was not started or does not exist, and releases the kept timeline in
// each case.
void LobbyScene::stopPointer(engine::Node* pointer, engine::RefPtr<engine::ActionTimeline>& kept) {
    if (pointer && pointer->isVisible()) {
        pointer->setVisible(false);
        if (kept)
            pointer->stopAction(kept);
    }
    kept = nullptr;
}

// Shows the overlay and runs atEnd when the animation ends, or at once when the timeline lacks
// that animation. With no overlay nothing happens and atEnd is not run.
void LobbyScene::playOverlay(engine::Node* overlay, std::string_view animation, std::function<void()> atEnd) {
    if (!overlay)
        return;
    auto timeline = loadTimeline(names._nodePath[0]);
    overlay->setVisible(true);
    if (!timeline || !timeline->IsAnimationInfoExists(text(animation))) {
        playOn(overlay, timeline, animation, false);
        atEnd();
        return;
    }
    // Held in a member so that the callback and onExit can stop the running fade. A later overlay
    // takes its place here.
    overlayAction_ = timeline;
    timeline->setAnimationEndCallFunc(text(animation), std::move(atEnd));
    playOn(overlay, timeline, animation, false);
}

// Queues the steps as one action on the layer, with the gap between steps but not before the
// first: three steps with a gap of 0.1 run at about 0, 0.1 and 0.2 seconds. Leaving the stage ends
// the rest.
void LobbyScene::sequence(std::vector<std::function<void()>> steps, float gap) {
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> actions;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0 && gap > 0)
            actions.push_back(engine::DelayTime::create(gap));
        actions.push_back(engine::CallFunc::create([this, step = std::move(steps[i])] {
            // A step touches nodes and timelines of the lobby, so it is skipped once the layer is
            // off stage.
            if (isRunning())
                step();
        }));
    }
    runAction(engine::Sequence::create(std::move(actions)));
}

// One delayed step under the same rule as sequence: it is dropped if the lobby has left the stage
// by then. A step may queue a further one, as the end of the welcome bonus does.
void LobbyScene::after(float seconds, std::function<void()> step) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([this, step = std::move(step)] {
                                           if (isRunning())
                                               step();
                                       })));
}

// Accepts null, so the result of widget can be passed on unchecked; a button the layout lacks
// stays without a handler.
void LobbyScene::wire(engine::ui::Widget* button, void (LobbyScene::*handler)(engine::Ref*, TouchType)) {
    if (button)
        button->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, type); });
}

// Being on stage is not enough: the running scene must also have this very lobby as its first
// child.
bool LobbyScene::isCurrent() const {
    return isRunning() && getRunningLobby() == this;
}

void LobbyScene::playSound(std::string_view path) const {
    // Asked at each sound, so a change of the sound setting takes effect with the next one.
    if (hub().isSoundPlayAllowed())
        engine::AudioEngine::getInstance()->playEffect(path);
}
