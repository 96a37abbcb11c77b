/*
 * Runs a scripted practice hand as an engine layer: it loads the scene file that fits the screen's
 * shape, attaches touch listeners to buttons and script nodes, and plays named animations of one
 * main timeline. On entering, the scene node and main timeline must load first, because the wiring
 * that follows relies on both. Taps go through one handler, which calls a button's method or runs
 * the script spelled by the node's name; the end of one step then starts the next. Delayed work
 * runs as actions of the layer itself, so leaving can cancel it in one call.
 */
#include "scenes/practice/PracticeScene.h"

#include "core/ManagerConstants.h"
#include "platform/engine/Director.h"
#include "platform/engine/Helper.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/InstantActions.h"
#include "platform/engine/IntervalActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/Text.h"
#include "player/PlayerDataManager.h"
#include "scenes/lobby/LobbyScene.h"
#include "services/LPHelper.h"
#include "ui/balance/BalanceNodeReader.h"
#include "ui/help/HelpNewController.h"

namespace {

using engine::ui::Widget;

void diagnose(const std::string& line) {
    LPHelper().printLog(line);
    engine::log(line);
}

std::string text(std::string_view view) {
    return std::string(view);
}

} // namespace

// The bands are open intervals on width/height: 960x640 gives 1.5, 1280x800 gives 1.6 and 1024x600
// about 1.707, each inside its own band. A ratio between the bands, such as 1.4, and anything from
// 1.73 up gets the wide file. A height of zero counts as ratio 0 and so picks the tablet file
// instead of dividing by zero.
std::string_view PracticeScene::sceneFileFor(float width, float height) {
    const float ratio = height > 0 ? width / height : 0;
    if (ratio < TABLET_RATIO_LIMIT)
        return _practiceScenes.tablet;
    if (ratio > 1.45f && ratio < 1.55f)
        return _practiceScenes.android960x640;
    if (ratio > 1.55f && ratio < 1.69f)
        return _practiceScenes.android1280x800;
    if (ratio > 1.69f && ratio < 1.73f)
        return _practiceScenes.android1024x600;
    return _practiceScenes.wide;
}

// getRunningPractice() depends on what is set here: the scene's name and the table as its first
// child. If create() fails, the scene is still returned, only without children.
engine::RefPtr<engine::Scene> PracticeScene::createScene() {
    auto scene = engine::Scene::create();
    scene->setName(text(SCENE_NAME));
    if (auto practice = create())
        scene->addChild(practice);
    return scene;
}

engine::RefPtr<PracticeScene> PracticeScene::create() {
    engine::RefPtr<PracticeScene> practice(new PracticeScene);
    return practice->init() ? practice : nullptr;
}

PracticeScene* PracticeScene::getRunningPractice() {
    const auto* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getName() != SCENE_NAME || scene->getChildrenCount() == 0)
        return nullptr;
    // Only the first child is examined, so nothing may be added to the scene ahead of the practice
    // layer.
    return dynamic_cast<PracticeScene*>(scene->getChildren().front().get());
}

void PracticeScene::onEnter() {
    engine::Layer::onEnter();
    // Without its scene file there is nothing to tap, not even a way out: back to the lobby.
    if (!loadSceneFile()) {
        // Queued as an action, so the scene is replaced after onEnter() has returned and not in
        // the middle of it.
        after(0, [this] { goToLobby(LobbyScene::_origins.GAME); });
        return;
    }
    showIdeaPopup();
    wireScriptNodes();
    startLoopingTimelines();
    wireButtons();
    engine::Director::getInstance()->purgeCachedData();
}

// The tick, the delayed actions and the timeline callbacks all capture a bare `this`, so they are
// shut off before the references are dropped. Resetting sceneNode_ gives up only this class's own
// reference; the node also stays a child of the layer.
void PracticeScene::onExit() {
    unschedule(text(COUNTDOWN_TICK));
    stopAllActions();
    if (mainTimeline_)
        mainTimeline_->clearLastFrameCallFunc();
    sceneNode_ = nullptr;
    mainTimeline_ = nullptr;
    countdownTimeline_ = nullptr;
    leftArrowTimeline_ = nullptr;
    rightArrowTimeline_ = nullptr;
    loaderTimeline_ = nullptr;
    engine::Layer::onExit();
}

bool PracticeScene::loadSceneFile() {
    const auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    sceneFileName_ = text(sceneFileFor(visible.width, visible.height));
    // The custom readers must be known before createNode() runs, so that nodes of these two kinds
    // in the scene file can be built.
    engine::SceneReader::registerReader(text(BalanceNodeReader::NAME),
                                        [] { return BalanceNodeReader::getInstance(); });
    engine::SceneReader::registerReader(text(HelpNewController::NAME),
                                        [] { return HelpNewController::getInstance(); });
    sceneNode_ = engine::SceneReader::createNode(sceneFileName_);
    mainTimeline_ = engine::SceneReader::createTimeline(sceneFileName_);
    // The reader has said what is wrong with the file.
    if (!sceneNode_ || !mainTimeline_) {
        // Both are cleared even if just one failed, so after a failed load neither is set, and
        // after a successful one both are.
        sceneNode_ = nullptr;
        mainTimeline_ = nullptr;
        return false;
    }
    sceneNode_->setContentSize(visible);
    // Under a cropping resolution policy the visible area does not start at the origin.
    sceneNode_->setPosition(director->getVisibleOrigin());
    // Layout comes after the content size is set, since children placed relative to the parent
    // need the final size.
    engine::ui::Helper::doLayout(sceneNode_.get());
    sceneNode_->runAction(mainTimeline_);
    // This test is separate from the choice of file: a 960x640 screen (1.5) loads its own scene
    // file and still gets the wide background.
    if (visible.width / visible.height >= WIDE_BACKGROUND_RATIO) {
        auto* holder = sceneNode_->getChildByName(_sceneNodes.background);
        auto* image =
            holder ? holder->getChildByName<engine::ui::ImageView>(_sceneNodes.background) : nullptr;
        if (image)
            image->loadTexture(text(_animationNames.wideBackground));
        else
            diagnose("practice scene \"" + sceneFileName_ +
                     "\": no image \"Background\" inside \"Background\"");
    }
    addChild(sceneNode_);
    return true;
}

// The popup may hold a child with its own name; if so, the button is looked up inside that child,
// otherwise in the popup itself. A missing timeline costs only the animation: the popup is shown
// and its button wired before that is checked.
void PracticeScene::showIdeaPopup() {
    ideaPopup_ = find(sceneNode_.get(), _sceneNodes.ideaPopup);
    if (!ideaPopup_)
        return;
    auto* panel = ideaPopup_->getChildByName(_sceneNodes.ideaPopup);
    wire(findWidget(panel ? panel : ideaPopup_, _touchEventObjectNames.proceed));
    ideaPopupTimeline_ = engine::SceneReader::createTimeline(text(_animationNames.ideaPopupFile));
    ideaPopup_->setVisible(true);
    if (!ideaPopupTimeline_)
        return;
    ideaPopup_->runAction(ideaPopupTimeline_);
    after(POPUP_START_DELAY,
          [this] { playPopup(ideaPopupTimeline_.get(), _animationNames.messageStart, nullptr); });
}

void PracticeScene::wireScriptNodes() {
    auto hasAnimation = [this](const std::string& name) {
        return mainTimeline_->IsAnimationInfoExists(name);
    };
    // Only direct children of the scene root are considered, so a script node nested deeper would
    // not be wired here. Parsing at load time reports faulty steps as the scene opens, not at the
    // tap. Two nodes with the same name share one entry, as the name is the whole script.
    for (const auto& child : sceneNode_->getChildren()) {
        const std::string& name = child->getName();
        if (!practice::isScriptName(name))
            continue;
        auto* widget = dynamic_cast<Widget*>(child.get());
        if (!widget) {
            diagnose("practice scene \"" + sceneFileName_ + "\": script node \"" + name +
                     "\" is not a widget and cannot be tapped");
            continue;
        }
        scripts_[name] = std::make_shared<const std::vector<practice::ScriptStep>>(
            practice::parseScript(name, hasAnimation, diagnose));
        wire(widget);
    }
}

void PracticeScene::startLoopingTimelines() {
    opponentTimer_ = find(sceneNode_.get(), _sceneNodes.opponentTimer);
    if (opponentTimer_) {
        opponentTimeLabel_ = dynamic_cast<engine::ui::Text*>(find(opponentTimer_, _sceneNodes.timeLabel));
        // The countdown timeline is attached here but not played; startCountdown() plays it when
        // the opponent's turn comes.
        countdownTimeline_ = engine::SceneReader::createTimeline(text(_animationNames.countdownFile));
        if (countdownTimeline_)
            opponentTimer_->runAction(countdownTimeline_);
    }
    // Returns null when the node or the file is missing. When only the animation is missing, the
    // attached timeline is still returned, idle.
    auto loop = [this](std::string_view nodeName, std::string_view file, std::string_view animation) {
        engine::RefPtr<engine::ActionTimeline> timeline;
        auto* node = find(sceneNode_.get(), nodeName);
        if (!node)
            return timeline;
        timeline = engine::SceneReader::createTimeline(text(file));
        if (!timeline)
            return timeline;
        node->runAction(timeline);
        if (timeline->IsAnimationInfoExists(text(animation)))
            timeline->play(text(animation), true);
        else
            diagnose("practice scene: \"" + text(file) + "\" has no animation \"" + text(animation) + "\"");
        return timeline;
    };
    leftArrowTimeline_ = loop(_sceneNodes.takeCardLeft, _animationNames.arrowFile, _animationNames.arrowMove);
    rightArrowTimeline_ =
        loop(_sceneNodes.takeCardRight, _animationNames.arrowFile, _animationNames.arrowMove);
    loaderTimeline_ =
        loop(_sceneNodes.infiniteProgress, _animationNames.loaderFile, _animationNames.loaderLoop);
}

void PracticeScene::wireButtons() {
    auto* buttons = find(sceneNode_.get(), _sceneNodes.buttons);
    if (!buttons)
        return;
    // Chat and settings are dimmed and switched off during practice; neither has an entry in
    // handlers().
    for (auto name : {_touchEventObjectNames.chat, _touchEventObjectNames.setting}) {
        if (auto* button = findWidget(buttons, name)) {
            button->setEnabled(false);
            button->setBright(false);
        }
    }
    for (auto name : {_touchEventObjectNames.back, _touchEventObjectNames.help})
        wire(findWidget(buttons, name));
}

engine::Node* PracticeScene::find(engine::Node* parent, std::string_view name) const {
    auto* node = parent ? engine::ui::Helper::seekNodeByName(parent, name) : nullptr;
    if (!node)
        diagnose("practice scene \"" + sceneFileName_ + "\": no node \"" + text(name) + "\"" +
                 (parent ? " below \"" + parent->getName() + "\"" : std::string()));
    return node;
}

// find() already reports a missing node, so the second message is kept for a node that exists but
// has the wrong type. Each failure is thus logged once.
Widget* PracticeScene::findWidget(engine::Node* parent, std::string_view name) const {
    auto* node = find(parent, name);
    auto* widget = dynamic_cast<Widget*>(node);
    if (node && !widget)
        diagnose("practice scene \"" + sceneFileName_ + "\": node \"" + text(name) + "\" is not a button");
    return widget;
}

// Accepts null, so callers can pass a findWidget() result straight in. It also turns touch back
// on, which the quit popup needs when it is opened again after onLeaveCancel() turned its buttons
// off.
void PracticeScene::wire(Widget* widget) {
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { onButtonTouched(sender, type); });
}

void PracticeScene::playMain(std::string_view animation, std::function<void()> then) {
    const std::string name = text(animation);
    if (!mainTimeline_->IsAnimationInfoExists(name)) {
        diagnose("practice scene \"" + sceneFileName_ + "\": no animation \"" + name + "\"; going on");
        if (then)
            then();
        return;
    }
    // With an empty `then`, a callback registered earlier for this animation is left as it is.
    if (then)
        mainTimeline_->setAnimationEndCallFunc(name, std::move(then));
    mainTimeline_->play(name, false);
}

void PracticeScene::playPopup(engine::ActionTimeline* timeline, std::string_view animation,
                              std::function<void()> then) {
    const std::string name = text(animation);
    if (!timeline || !timeline->IsAnimationInfoExists(name)) {
        diagnose("practice scene: popup animation \"" + name + "\" is missing; going on without it");
        if (then)
            then();
        return;
    }
    if (then) {
        // Once only: the popup's next timeline is a new one, but this one may be played again.
        timeline->setAnimationEndCallFunc(name, [timeline, name, then = std::move(then)] {
            auto work = then;
            timeline->setAnimationEndCallFunc(name, nullptr);
            work();
        });
    }
    timeline->play(name, false);
}

// The action runs on this layer, so stopAllActions() in goToLobby() or onExit() drops work that
// has not started yet. Even with 0 seconds the work goes through the action system and is not
// called from here.
void PracticeScene::after(float seconds, std::function<void()> work) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create(std::move(work))));
}

// Maps node names to member functions. A new button needs an entry here as well as a call to
// wire(); a name without an entry is tried as a script.
const std::vector<std::pair<std::string_view, PracticeScene::Handler>>& PracticeScene::handlers() {
    static const std::vector<std::pair<std::string_view, Handler>> table = {
        {_touchEventObjectNames.proceed, &PracticeScene::onProceed},
        {_touchEventObjectNames.playNow, &PracticeScene::onPlayNow},
        {_touchEventObjectNames.back, &PracticeScene::onBackButtonTouched},
        {_touchEventObjectNames.leaveOk, &PracticeScene::onLeaveOk},
        {_touchEventObjectNames.leaveCancel, &PracticeScene::onLeaveCancel},
        {_touchEventObjectNames.help, &PracticeScene::onHelp},
    };
    return table;
}

void PracticeScene::onButtonTouched(engine::Ref* sender, Widget::TouchEventType type) {
    // Once goToLobby() has succeeded, leaving_ stays true and later taps are ignored, so the scene
    // cannot be replaced twice.
    if (type != Widget::TouchEventType::ENDED || leaving_)
        return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget)
        return;
    const std::string name = widget->getName();
    // Every button and script fires once, except those that open and close the popups.
    const bool repeatable = name == _touchEventObjectNames.back || name == _touchEventObjectNames.leaveOk ||
                            name == _touchEventObjectNames.leaveCancel || name == _touchEventObjectNames.help;
    // Touch goes off before the handler runs, so a second tap on the proceed button cannot take
    // the stake again, nor can a script be restarted midway.
    if (!repeatable)
        widget->setTouchEnabled(false);
    for (const auto& [handlerName, handler] : handlers()) {
        if (handlerName == name) {
            (this->*handler)();
            return;
        }
    }
    if (practice::isScriptName(name))
        runScript(name);
}

void PracticeScene::onProceed() {
    if (!ideaPopup_)
        return;
    if (ideaPopupTimeline_)
        ideaPopup_->stopAction(ideaPopupTimeline_.get());
    ideaPopupTimeline_ = engine::SceneReader::createTimeline(text(_animationNames.ideaPopupFile));
    if (ideaPopupTimeline_)
        ideaPopup_->runAction(ideaPopupTimeline_);
    mainTimeline_->setAnimationEndCallFunc(text(_animationNames.gameStart), [this] { onIntroEnded(); });
    // The hand starts and the stake of 100 is taken only when the closing animation ends. If that
    // animation is missing, playPopup() calls the work at once, so the game still begins.
    playPopup(ideaPopupTimeline_.get(), _animationNames.messageEnd, [this] {
        ideaPopup_->setVisible(false);
        playMain(_animationNames.gameStart, [this] { onIntroEnded(); });
        changeBalance(-PRACTICE_STAKE);
    });
}

// After the opening: the loader leaves, then the middle message, then the pot and the open card
// come in and the player takes over.
void PracticeScene::onIntroEnded() {
    // The three waits of 2 seconds add 6 seconds to the lengths of the animations. A missing
    // animation does not break the chain, because playMain() then calls the next link directly.
    after(INTRO_STEP_DELAY, [this] {
        playMain(_animationNames.loaderDisappear, [this] {
            after(INTRO_STEP_DELAY, [this] {
                playMain(_animationNames.midMessageDisappear, [this] {
                    after(INTRO_STEP_DELAY, [this] { playMain(_animationNames.potAndCardAppear, nullptr); });
                });
            });
        });
    });
}

void PracticeScene::onPlayNow() {
    LPHelper().trackEvent(text(ManagerConstants::_lpEventNames.PRACTICE_COMPLETED));
    goToLobby(LobbyScene::_origins.PRACTICE);
}

void PracticeScene::onBackButtonTouched() {
    if (!sceneNode_)
        return;
    quitPopup_ = find(sceneNode_.get(), _sceneNodes.backToLobby);
    if (!quitPopup_)
        return;
    auto* panel = quitPopup_->getChildByName(_sceneNodes.backToLobby);
    engine::Node* inside = panel ? panel : quitPopup_;
    if (auto* message = dynamic_cast<engine::ui::Text*>(find(inside, _sceneNodes.message)))
        message->setString(text(QUIT_MESSAGE));
    leaveOk_ = findWidget(inside, _touchEventObjectNames.leaveOk);
    leaveCancel_ = findWidget(inside, _touchEventObjectNames.leaveCancel);
    wire(leaveOk_);
    wire(leaveCancel_);
    // The timeline from the previous opening or closing is stopped before a new one is attached,
    // so two timelines never drive the popup together.
    if (quitPopupTimeline_)
        quitPopup_->stopAction(quitPopupTimeline_.get());
    quitPopupTimeline_ = engine::SceneReader::createTimeline(text(_animationNames.backToLobbyFile));
    if (quitPopupTimeline_)
        quitPopup_->runAction(quitPopupTimeline_);
    quitPopup_->setVisible(true);
    playPopup(quitPopupTimeline_.get(), _animationNames.messageStart, nullptr);
}

void PracticeScene::onLeaveOk() {
    goToLobby(LobbyScene::_origins.GAME);
}

void PracticeScene::onLeaveCancel() {
    if (!quitPopup_)
        return;
    if (quitPopupTimeline_)
        quitPopup_->stopAction(quitPopupTimeline_.get());
    quitPopupTimeline_ = engine::SceneReader::createTimeline(text(_animationNames.backToLobbyFile));
    if (quitPopupTimeline_)
        quitPopup_->runAction(quitPopupTimeline_);
    // The popup stays visible until its closing animation ends; its buttons are turned off below
    // so that they cannot be tapped meanwhile.
    playPopup(quitPopupTimeline_.get(), _animationNames.messageEnd,
              [this] { quitPopup_->setVisible(false); });
    for (auto* button : {leaveOk_, leaveCancel_})
        if (button)
            button->setTouchEnabled(false);
}

void PracticeScene::onHelp() {
    HelpNewController::getInstance()->showHelp();
}

// Take "PD1,100-Win,50": PD1 starts after 1 second, and its end starts the opponent's clock
// because its second letter is D. Win's delay of 50 comes to 0 whole seconds but still passes
// through after(). Starting Win pays 240, and its end wires the play-now button.
void PracticeScene::runScript(const std::string& name) {
    auto found = scripts_.find(name);
    if (found == scripts_.end()) {
        auto hasAnimation = [this](const std::string& animation) {
            return mainTimeline_->IsAnimationInfoExists(animation);
        };
        found = scripts_
                    .emplace(name, std::make_shared<const std::vector<practice::ScriptStep>>(
                                       practice::parseScript(name, hasAnimation, diagnose)))
                    .first;
    }
    // The callbacks share ownership of the parsed steps, so an index stays valid however long the
    // animations take.
    const Steps steps = found->second;
    if (steps->empty())
        return;
    for (size_t index = 0; index < steps->size(); ++index)
        mainTimeline_->setAnimationEndCallFunc((*steps)[index].animation,
                                               [this, steps, index] { onStepEnded(steps, index); });
    const auto& first = steps->front();
    const int seconds = practice::firstStepDelaySeconds(first);
    if (seconds <= 0)
        startStep(first);
    else
        after(static_cast<float>(seconds), [this, first] { startStep(first); });
}

// The win is paid as its animation starts, not when it ends. Against the stake of 100, the 240
// leaves the player 140 up.
void PracticeScene::startStep(const practice::ScriptStep& step) {
    if (step.animation == _animationNames.win)
        changeBalance(PRACTICE_WIN);
    mainTimeline_->play(step.animation, false);
}

void PracticeScene::onStepEnded(const Steps& steps, size_t index) {
    const auto& step = (*steps)[index];
    if (step.animation == _animationNames.win) {
        // The win closes the hand: any steps after it are not started, and the play-now button
        // gets its listener only now.
        auto* playNow = findWidget(sceneNode_.get(), _touchEventObjectNames.playNow);
        wire(playNow);
        return;
    }
    // An animation named with "D" second hands the turn to the opponent, whose clock starts.
    if (step.animation.size() > 1 && step.animation[1] == 'D' && opponentTimer_)
        startCountdown();
    if (index + 1 >= steps->size())
        return;
    // Copied by value because the delayed lambda outlives this call.
    const auto next = (*steps)[index + 1];
    const auto start = practice::nextStepStart(next);
    if (start.atOnce)
        startStep(next);
    else
        after(static_cast<float>(start.seconds), [this, next] { startStep(next); });
}

void PracticeScene::startCountdown() {
    if (opponentTimeLabel_)
        opponentTimeLabel_->setString(std::to_string(COUNTDOWN_SECONDS));
    countdown_ = COUNTDOWN_SECONDS;
    if (countdownTimeline_)
        playPopup(countdownTimeline_.get(), _animationNames.countdown, nullptr);
    // If the tick is still running from an earlier turn, only the count is reset; a second
    // schedule under the same key is avoided.
    const std::string key = text(COUNTDOWN_TICK);
    if (!isScheduled(key))
        schedule([this](float elapsed) { updateOppTimer2(elapsed); }, 1.0f, key);
}

// The number is written before it is lowered: the first tick shows 30, the thirtieth shows 1, and
// the next one unschedules. Hiding the timer node also ends the countdown at the following tick.
void PracticeScene::updateOppTimer2(float) {
    if (countdown_ > 0 && opponentTimer_ && opponentTimer_->isVisible()) {
        if (opponentTimeLabel_)
            opponentTimeLabel_->setString(std::to_string(countdown_));
        --countdown_;
        return;
    }
    unschedule(text(COUNTDOWN_TICK));
}

// Through the balance panel's reader, so the stored balance and the top bar's count move together.
void PracticeScene::changeBalance(int amount) {
    auto* balance = BalanceNodeReader::getInstance();
    if (amount > 0)
        balance->increaseBalance(amount);
    else if (amount < 0)
        balance->decreaseBalance(-amount);
}

void PracticeScene::goToLobby(std::string_view origin) {
    if (LobbyScene::getRunningLobby())
        return;
    PlayerDataManager::getInstance()->setFromSceneToLobby(text(origin));
    auto lobby = LobbyScene::createScene();
    if (!lobby) {
        diagnose("practice scene: the lobby could not be set up");
        return;
    }
    // Set only once the lobby exists, so a failed attempt leaves the practice scene running with
    // its pending actions intact.
    leaving_ = true;
    stopAllActions();
    engine::Director::getInstance()->replaceScene(lobby);
}
