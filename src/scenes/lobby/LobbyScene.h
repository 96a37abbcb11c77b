#pragma once

#include "platform/engine/ActionTimeline.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "scenes/lobby/BetTable.h"
#include "scenes/lobby/LobbyNames.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Where the player comes to the lobby from; the lobby's entrance depends on it.
struct LobbyOrigins {
    std::string_view LOADER = "loader";
    std::string_view GAME = "game";
    std::string_view PRACTICE = "practice";
    std::string_view RATE = "rate";
    std::string_view IAP_FAIL = "iapFail";
    std::string_view RESTORE_FAIL = "restoref";
    std::string_view ADS = "ads";
};

// The lobby: the home screen between tables. It shows the player's panels, the Play button and
// the shortcuts, runs the first-run welcome bonus and practice offer, the bet selection that
// joins a table, and the connection banner that gates the Play button and restores an
// interrupted table. Everything runs on the main thread.
class LobbyScene : public engine::Layer {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    enum class Banner { Hidden, Offline, Server };

    // The running scene carries this name while the lobby is shown.
    static constexpr std::string_view SCENE_NAME = "LobbyScene";
    static constexpr LobbyOrigins _origins{};
    static inline const LobbySceneNames _names{};
    static constexpr double TABLET_RATIO_LIMIT = 1.35;
    static constexpr int WELCOME_BONUS = 1000;
    static constexpr float BACK_CONFIRM_SECONDS = 2.0f;

    // A new scene holding a lobby; null when the lobby cannot be set up.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LobbyScene> create();
    // The lobby of the running scene; null when the running scene is not a lobby.
    static LobbyScene* getRunningLobby();
    // The layout number for a visible width / height ratio (an index of _lobbyScenes).
    static int layoutForRatio(double ratio);

    ~LobbyScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Where the player came from, as recorded when the lobby entered ("loader", "game", ...).
    const std::string& getOrigin() const { return origin_; }
    int getLayout() const { return layout_; }
    const std::string& getSceneFile() const { return sceneFile_; }
    engine::Node* getLobbyNode() const { return lobbyNode_; }
    bool isLobbyReady() const { return lobbyReady_; }
    bool isRestoreSent() const { return restoreSent_.load() != 0; }
    bool isBetSelectionOpen() const { return betSelectionOpen_; }
    bool isPlayEnabled() const;
    Banner getBanner() const;
    static std::string_view bannerName(Banner banner);
    const BetTable& getBetTable() const { return bets_; }
    int getChosenBet() const { return chosenBet_; }

    // Lobby timeline.
    void playLobbyAppear();
    void LobbyExit();
    void playLobyyButtonAppear();
    void playLobbyButtonDisAppear();
    void playerShiftback();
    void playButtonAppear();
    void playConnectionAnimation();
    void stopLobbyAppear();

    // Other operations.
    void playWelcomeCoinAnimation();
    void playBalanceIncresed(int amount);
    void playBonusGlow();
    void playBuyButtonAnimation();
    void playCounterAnimation();
    void updateBonusTimer();
    void updatePlayeIdentity();
    bool isBonusButtonClick() const;
    void BonusButton(bool collected);
    bool isfeedbackClick() const;
    void feedbackClick(bool open);
    void playFeedbackAppear();
    void playFeedbackDisAppear();
    void displayAdsVideoButton() {}
    void touchLobbyExit(engine::Ref* sender, TouchType type);
    void touchEvent(engine::Ref* sender, TouchType type);

    // Bet selection.
    void playBeatAppear();
    void playBeatDisappear();
    void playBeatDisappearBack();
    void hideBetGlow();
    void playInsufficientBalanceAppear();
    void playInsufficientBalanceDisAppear();

    // Connection banner and restore.
    void checkConnectionEvent();
    void removeConnectionEvent();
    void playConnectionOfflineAnimation();
    void stopconnectionOfflineAnimation();
    void playConnectionOfflineServerAnimation();
    void stopconnectionOfflineServerAnimation();
    void sendRestorePacket();

    // The back key's release.
    void onBackKey();

    // The mail links, built from the player's identifier and the support and feedback addresses.
    static std::string failedPurchaseMailUrl(std::string_view supportMail, std::string_view guid);
    static std::string feedbackMailUrl(std::string_view feedbackMail, std::string_view guid);

private:
    LobbyScene() = default;

    // Entering, in the order of the steps.
    bool loadLobby();
    void setUpBetSelection();
    void wireAlertAndPopups();
    void wireFeedback();
    void setUpConnectionNodes();
    void wireButtons();
    void makeEntrance();
    void registerBackKey();
    void onFullEntranceEnd();
    void readyStep(std::string_view origin);
    void readyCheck();

    // First run.
    void showCollectOverlay();
    void collectWelcomeBonus();
    void onWelcomeCoinsEnd();
    void showPracticeOffer();
    void answerPracticeOffer(bool yes);
    void showPlayPointer();
    void advertisementCheck();

    // Bet selection.
    void tapBet(int index);
    void showLockAlert(int index);
    void requestTable();
    void returnToMainView(bool fromInsufficientPopup);
    void showFirstBetHint();
    void showBetGlow();

    // Alerts and mails.
    void showAlert(std::string_view title, const std::string& message, std::string_view okText,
                   std::function<void()> onOk);
    void closeAlert();
    void showOutOfGameAlert();
    void showPurchaseFailedAlert();
    void openFailedPurchaseMail();
    void openFeedbackMail();

    // Connection events.
    void onInternetLost();
    void onInternetBack();
    void onSocketLost();
    void onSocketAuthenticated();
    void onRestoreAvailable();
    void onRestoreUnavailable();
    void enablePlay(bool enabled);

    // Helpers.
    engine::Node* find(std::initializer_list<std::string_view> path) const;
    engine::Node* require(std::initializer_list<std::string_view> path) const;
    engine::ui::Widget* widget(std::initializer_list<std::string_view> path) const;
    engine::RefPtr<engine::ActionTimeline> loadTimeline(std::string_view file) const;
    // Plays a named animation of a timeline run on `target`; false (one diagnostic) when the
    // timeline or the animation is not there.
    bool playOn(engine::Node* target, engine::ActionTimeline* timeline, std::string_view animation,
                bool loop);
    bool playLobby(std::string_view animation, std::function<void()> atLastFrame = nullptr);
    // A new pointer-arrow timeline looping on `pointer`, which becomes visible.
    engine::RefPtr<engine::ActionTimeline> loopPointer(engine::Node* pointer);
    void stopPointer(engine::Node* pointer, engine::RefPtr<engine::ActionTimeline>& kept);
    // A new overlay timeline on `overlay` playing its in or out animation, then `atEnd`.
    void playOverlay(engine::Node* overlay, std::string_view animation, std::function<void()> atEnd);
    // Runs `steps` in order on the lobby, each `gap` seconds after the previous, while it is on stage.
    void sequence(std::vector<std::function<void()>> steps, float gap);
    void after(float seconds, std::function<void()> step);
    void onTouchEnded(engine::Ref* sender, TouchType type, void (LobbyScene::*handler)(const std::string&));
    void onLobbyExitButton(const std::string& name);
    void onButton(const std::string& name);
    void wire(engine::ui::Widget* button, void (LobbyScene::*handler)(engine::Ref*, TouchType));
    bool isCurrent() const;
    void playSound(std::string_view path) const;

    std::string origin_;
    int layout_ = 1;
    std::string sceneFile_;
    engine::Node* lobbyNode_ = nullptr;
    engine::RefPtr<engine::ActionTimeline> lobbyTimeline_;
    engine::RefPtr<engine::ActionTimeline> coinsTimeline_;
    engine::RefPtr<engine::ActionTimeline> offlineTimeline_;
    engine::RefPtr<engine::ActionTimeline> buyTimeline_;
    engine::RefPtr<engine::ActionTimeline> welcomeGlowTimeline_;
    engine::RefPtr<engine::ActionTimeline> playGlowTimeline_;
    engine::RefPtr<engine::ActionTimeline> betGlowTimeline_;
    engine::RefPtr<engine::ActionTimeline> loaderTimeline_;
    engine::RefPtr<engine::ActionTimeline> alertTimeline_;
    engine::RefPtr<engine::ActionTimeline> feedbackTimeline_;
    engine::RefPtr<engine::ActionTimeline> insufficientTimeline_;
    engine::RefPtr<engine::ActionTimeline> selectBetTimeline_;

    BetTable bets_;
    int balanceMultiple_ = 1;
    int chosenBet_ = 0;
    int chosenIndex_ = -1;
    bool backPressedOnce_ = false;
    bool betSelectionOpen_ = false;
    bool playPressed_ = false;
    bool practiceOfferEnabled_ = true;
    bool practiceChosen_ = false;
    bool tableRequested_ = false;
    bool playSequencePending_ = false;
    engine::RefPtr<engine::ActionTimeline> collectGlowAction_;
    engine::RefPtr<engine::ActionTimeline> pointerAction_;
    engine::RefPtr<engine::ActionTimeline> playPointerAction_;
    engine::RefPtr<engine::ActionTimeline> overlayAction_;

    // Connection banner and restore.
    bool lobbyReady_ = false;
    std::atomic<int> restoreSent_{0};
    std::mutex restoreMutex_;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> connectionListeners_;
    engine::RefPtr<engine::EventListener> backKeyListener_;
};
