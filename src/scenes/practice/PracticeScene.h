#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "scenes/practice/PracticeScript.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Text;
}

// The practice table's name tables: scene files by layout, buttons, nodes, timelines and images.
struct PracticeSceneFiles {
    std::string_view tablet = "PracticeSceneIpad.csb";
    std::string_view wide = "PracticeScene.csb";
    std::string_view android960x640 = "AndroidPracticeScene960x640.csb";
    std::string_view android1280x800 = "AndroidPracticeScene1280x800.csb";
    std::string_view android1024x600 = "AndroidPracticeScene1024x600.csb";
};
struct PracticeTouchNames {
    std::string_view proceed = "ProceedBtn";
    std::string_view playNow = "PlayNowBtn";
    std::string_view back = "BackBtn";
    std::string_view leaveOk = "LeaveOkBtn";
    std::string_view leaveCancel = "LeaveCancelBtn";
    std::string_view help = "HelpBtn";
    std::string_view chat = "ChatBtn";
    std::string_view setting = "SettingBtn";
};
struct PracticeNodeNames {
    std::string_view ideaPopup = "IdeaPopup";
    std::string_view opponentTimer = "TimerPlayer2";
    std::string_view timeLabel = "Time";
    std::string_view takeCardLeft = "TakeCardLeft";
    std::string_view takeCardRight = "TakeCardRight";
    std::string_view infiniteProgress = "InfiniteProgress";
    std::string_view buttons = "Buttons";
    std::string_view backToLobby = "BackToLobby";
    std::string_view message = "Message";
    std::string_view background = "Background";
};
struct PracticeAnimationNames {
    std::string_view ideaPopupFile = "OnboardFlow/IdeaPopup.csb";
    std::string_view messageStart = "MessageStart";
    std::string_view messageEnd = "MessageEnd";
    std::string_view gameStart = "GameStart";
    std::string_view loaderDisappear = "LoaderDisappear";
    std::string_view midMessageDisappear = "MidMessageDisappear";
    std::string_view potAndCardAppear = "PotAndCardAppear";
    std::string_view win = "Win";
    std::string_view countdownFile = "Timer/CountdownTimer.csb";
    std::string_view countdown = "Timer";
    std::string_view arrowFile = "GameScene/Arrow.csb";
    std::string_view arrowMove = "ArrowMove";
    std::string_view loaderFile = "LoaderScene/LoaderInfiniteNode1/LoaderInfiniteNode3.csb";
    std::string_view loaderLoop = "InfiniteLoaderAnimation";
    std::string_view backToLobbyFile = "BackToLobby/BackToLobby.csb";
    std::string_view wideBackground = "Backgroud/Graphics And Particles/Background2.jpg";
};
// The guided practice hand. Nothing is dealt or decided here: the whole hand is authored as named
// animations of the practice scene file, and the player steps through it by tapping nodes whose
// names are scripts (PracticeScript.h). The scene takes the practice stake, pays the win into the
// real balance and returns to the lobby.
class PracticeScene : public engine::Layer {
public:
    static constexpr std::string_view SCENE_NAME = "PracticeScene";

    static constexpr PracticeSceneFiles _practiceScenes{};
    static constexpr PracticeTouchNames _touchEventObjectNames{};
    static constexpr PracticeNodeNames _sceneNodes{};
    static constexpr PracticeAnimationNames _animationNames{};

    static constexpr float TABLET_RATIO_LIMIT = 1.35f;
    // From this width/height ratio up the wide background replaces the file's own.
    static constexpr float WIDE_BACKGROUND_RATIO = 1.45f;
    static constexpr int PRACTICE_STAKE = 100;
    static constexpr int PRACTICE_WIN = 240;
    static constexpr int COUNTDOWN_SECONDS = 30;
    static constexpr float POPUP_START_DELAY = 0.1f;
    static constexpr float INTRO_STEP_DELAY = 2.0f;
    static constexpr std::string_view QUIT_MESSAGE = "Quit the practice game?";
    static constexpr std::string_view COUNTDOWN_TICK = "updateOppTimer2";

    // The scene file for a visible size, by its width/height ratio.
    static std::string_view sceneFileFor(float width, float height);

    // A new scene holding a practice table; the lobby replaces the running scene with it.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<PracticeScene> create();
    // The practice table of the running scene; null when another scene runs.
    static PracticeScene* getRunningPractice();

    void onEnter() override;
    void onExit() override;

    // The one touch handler of every button and script node; acts when a touch ends.
    void onButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Opens the quit popup.
    void onBackButtonTouched();
    // The countdown tick, once a second.
    void updateOppTimer2(float elapsed);

    const std::string& getSceneFileName() const { return sceneFileName_; }
    engine::Node* getSceneNode() const { return sceneNode_.get(); }
    engine::ActionTimeline* getMainTimeline() const { return mainTimeline_.get(); }
    int getCountdown() const { return countdown_; }

private:
    using Steps = std::shared_ptr<const std::vector<practice::ScriptStep>>;
    using Handler = void (PracticeScene::*)();

    PracticeScene() = default;

    // Building, in the order the scene does it when it enters.
    bool loadSceneFile();
    void showIdeaPopup();
    void wireScriptNodes();
    void startLoopingTimelines();
    void wireButtons();

    engine::Node* find(engine::Node* parent, std::string_view name) const;
    engine::ui::Widget* findWidget(engine::Node* parent, std::string_view name) const;
    void wire(engine::ui::Widget* widget);
    // Plays an animation of the main timeline and calls `then` when it ends; when the timeline
    // lacks it, says so once and calls `then` at once, so the hand still goes on.
    void playMain(std::string_view animation, std::function<void()> then);
    void playPopup(engine::ActionTimeline* timeline, std::string_view animation, std::function<void()> then);
    void after(float seconds, std::function<void()> work);

    // Buttons.
    void onProceed();
    void onPlayNow();
    void onLeaveOk();
    void onLeaveCancel();
    void onHelp();
    void onIntroEnded();

    // Script nodes.
    void runScript(const std::string& name);
    void startStep(const practice::ScriptStep& step);
    void onStepEnded(const Steps& steps, size_t index);
    void startCountdown();

    void changeBalance(int amount);
    void goToLobby(std::string_view origin);

    static const std::vector<std::pair<std::string_view, Handler>>& handlers();

    std::string sceneFileName_;
    engine::RefPtr<engine::Node> sceneNode_;
    engine::RefPtr<engine::ActionTimeline> mainTimeline_;
    engine::RefPtr<engine::ActionTimeline> countdownTimeline_;
    engine::RefPtr<engine::ActionTimeline> leftArrowTimeline_;
    engine::RefPtr<engine::ActionTimeline> rightArrowTimeline_;
    engine::RefPtr<engine::ActionTimeline> loaderTimeline_;
    engine::RefPtr<engine::ActionTimeline> ideaPopupTimeline_;
    engine::RefPtr<engine::ActionTimeline> quitPopupTimeline_;
    engine::Node* ideaPopup_ = nullptr;
    engine::Node* opponentTimer_ = nullptr;
    engine::ui::Text* opponentTimeLabel_ = nullptr;
    engine::Node* quitPopup_ = nullptr;
    engine::ui::Widget* leaveOk_ = nullptr;
    engine::ui::Widget* leaveCancel_ = nullptr;
    std::map<std::string, Steps, std::less<>> scripts_;
    int countdown_ = 0;
    bool leaving_ = false;
};
