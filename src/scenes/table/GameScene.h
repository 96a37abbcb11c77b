#pragma once

#include "online/GameDisplay.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "platform/engine/WidgetCallBackHandlerProtocol.h"
#include "scenes/table/GameSceneNames.h"
#include "scenes/table/SceneLayout.h"
#include "scenes/table/SceneLookup.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameControllerInterface;
class GameState;
class TableSounds;
class TableSeats;
class Decks;
class HandDisplay;
class SpreadHitButtons;
class TurnTimers;
class OpponentFans;
class TableParts;

namespace engine {
class EventListenerCustom;
}

// The screen of one online table. The controller drives it through GameDisplay; each operation
// is short and hands the work to a part that owns one concern (seats, decks, the hand, the
// countdowns, the opponents' fans, ...). The parts share the scene's state members below and
// look their nodes up through `lookup()`. Every inbound table message the scene is shown ends
// in exactly one completion, also when the scene leaves the stage in the middle of it.
class GameScene : public engine::Scene, public GameDisplay, public engine::WidgetCallBackHandlerProtocol {
public:
    // The running scene carries this name while a table is shown.
    static constexpr std::string_view SCENE_NAME = "GameScene";

    static constexpr TouchEventObjectNames _touchEventObjectNames{};
    static constexpr CardFaceNames _cardFaceNames{};
    static constexpr SceneNodeNames _sceneNodes{};
    static constexpr AnimationNames _animationNames{};
    static constexpr ChatTouchNames _chatTouch{};
    static constexpr std::array<std::string_view, 6> _chatMessage = GameSceneNames{}.chatMessage;
    static constexpr ColorGroupNodeNames _colorGroupNodes{};
    static constexpr AudioPaths _audioPath{};
    static constexpr TableTexts _texts{};

    // One opponent card's place while a fan is laid out.
    struct _cardPositioning {
        int spare = 0;
        int zOrder = 0;
        float rotation = 0;
        float x = 0;
        float y = 0;
        int spareNumber = 0;
        std::string spareText;
    };

    // What the scene remembers of the running table; every part reads and writes these.
    struct SceneState {
        bool tabletLayout = false;
        std::string sceneFileName;
        std::vector<engine::Node*> handCardNodes;
        std::vector<engine::RefPtr<engine::ActionTimeline>> handCardTimelines;
        // Table positions 2 and 3.
        std::array<std::vector<engine::Node*>, 2> opponentCardNodes;
        // Boxes 1 to 9.
        std::array<std::vector<engine::Node*>, 9> spreadBoxNodes;
        std::vector<engine::Vec2> handAnchors;
        std::vector<engine::Node*> openDeckNodes;
        engine::Vec2 openDeckCentre;
        int turnSeconds = 30;
        int playerSecondsLeft = 30;
        // Table positions 2, 3 and 4.
        std::array<int, 3> opponentSecondsLeft{30, 30, 30};
        bool optionsLatched = false;
        int drawHintCount = 0;
        bool drewFromOpenDeck = false;
        bool drewThisTurn = false;
        bool discardAllowed = false;
        bool hitPending = false;
        int lockedDiscardCard = -1;
        int selectedCardIndex = -1;
        int rematchSeconds = 0;
        int beepEffectId = -1;
        bool beepPlaying = false;
        bool deadwoodBusy = false;
        int minBalanceFactor = 1;
    };

    using ButtonHandler = std::function<void(engine::ui::Widget*)>;

    static engine::RefPtr<GameScene> create();
    static engine::RefPtr<engine::Scene> createScene();
    // A fresh table scene replaces the running one.
    static void restartGame();
    // The table scene of the running scene, or null.
    static GameScene* getRunningTable();

    ~GameScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    engine::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    // GameDisplay
    bool setController(GameControllerInterface* controller) override;
    void enableBackButton() override;
    void showAllOpponents(std::vector<oppProfiles> opponents, int dealerTablePosition) override;
    void setGameSyncOpponent(std::vector<oppProfiles> opponents, bool withCards) override;
    bool onGameSyncRestoreUI() override;
    void onGameSyncTurnStart(int tablePosition) override;
    void playerTurnStart() override;
    void opponentTurnStart(int tablePosition, bool arrange, int previousTablePosition) override;
    void onPlayerTimeout() override;
    void doFetchByPlayer(int deck, Card card, bool timedOut) override;
    void openDeckShuffle(int tablePosition, int deck, Card card, bool hideShuffle) override;
    void startPlayerDiscard(int deck, int cardNumber) override;
    void onOpponentFetch(int tablePosition, int deck) override;
    void doDiscard(int cardNumber, bool timedOut, int nextSeat) override;
    void onOpponentDiscard(int tablePosition, int cardNumber, int nextSeat) override;
    void doSpread(int box) override;
    void doHit(int box, const std::string& cards) override;
    void onOpponentSpread(int box, const CardList& cards, int tablePosition) override;
    void onOpponentHit(int box, const CardList& cards, int tablePosition) override;
    void startKnockProcess(bool drawn, int tablePosition) override;
    void restartWithCounter(int seconds) override;
    void onOpponentLeft(int tablePosition, const std::string& name) override;
    void showChatFromOpp(const std::string& code, int tablePosition) override;
    void showAlertMessage(const std::string& text) override;

    // The waiting state before the table is complete.
    void gameStart();
    void mainTimeLineFrameEvent(engine::Frame* frame);
    bool isGameStarted() const;
    void enableChatButton();

    // Every button of the scene is pressed through here: a touch end on a visible, enabled
    // widget runs the handler registered for its name.
    void onButtonTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void addButtonHandler(std::string_view widgetName, ButtonHandler handler);
    // Binds a widget's touches to onButtonTouched.
    void wireButton(engine::Node* widget, bool touchEnabled);

    // The turn, used by the parts.
    void enablePlayerOptions();
    void disablePlayerOptions();
    void setAllTouchEvents();
    void disableBothDeckTouch();
    void onClosedDeckTouch();
    void onOpenDeckTouch();
    void onShuffleTouch();
    void completeFetchByPlayer();
    void onPlayerDiscardTouch(const std::string& cardName);
    void disablePlayerDiscardOptions();
    void removeHandTouchEvents();
    void playerTurnCompleted();
    void updatePlayerTimer(float);
    void updateOppTimer2(float);
    void updateOppTimer3(float);
    void updateOppTimer4(float);
    void arrangeOpponentCards(int tablePosition, bool complete);
    // The next turn inside a message already being shown (no completion of its own).
    void continueWithPlayerTurn();
    void continueWithOpponentTurn(int tablePosition, bool arrange, int previousTablePosition);

    // The player knocks: the hand is over for this client.
    void onKnockButtonTap();

    // The hand.
    static void loadCardImageFromFile(int cardNumber, engine::Node* imageView);
    static void setCardNameFromCardNumber(int cardNumber, engine::Node* cardNode);
    void cardFaceUpdated();
    int updatePlayerDeadwood();
    void reArrangeInternalNodes();
    void reArrangeCardsByGroupOnStart();
    void showTapToSelect();
    void showTapToDiscard();
    bool checkAndShowTapToSpread();
    bool checkAndShowTapToHit();

    void retainAll();
    void releaseAll();
    void regCustomEventListener();
    void removeCustomEventListener();

    // For the parts.
    GameControllerInterface* getController() const { return controller; }
    // The controller's table model, or null.
    GameState* gameState() const;
    SceneState& state() { return state_; }
    const SceneState& state() const { return state_; }
    const SceneLookup& lookup() const { return lookup_; }
    const SceneLayout& layout() const { return layout_; }
    engine::Node* getRootNode() const { return rootNode.get(); }
    engine::ActionTimeline* getMainTimeline() const { return mainTimeline.get(); }
    engine::Node* getOpenDeckNode() const { return openDeckNode.get(); }
    engine::Node* getClosedDeckNode() const { return closedDeckNode.get(); }
    TableSounds& sounds() { return *sounds_; }
    TableSeats& seats() { return *seats_; }
    Decks& decks() { return *decks_; }
    HandDisplay& hand() { return *hand_; }
    SpreadHitButtons& spreadHitButtons() { return *spreadHit_; }
    TurnTimers& timers() { return *timers_; }
    OpponentFans& fans() { return *fans_; }
    // Spread boxes, end of hand, chat, leaving, alerts, pictures, restore; null before entering.
    TableParts* tableParts() { return tableParts_.get(); }
    // The card face set folder, "Card1/" or "Card2/".
    const std::string& cardFaceSet() const { return faceSet_; }

    // A message the controller handed over starts; it owes one completion. Every operation that
    // ends a message calls it first.
    void beginMessage();
    int owedCompletions() const { return owedCompletions_; }
    // The message being shown is done: the controller hears of it once. Safe to call after the
    // scene left the stage (the owed completions were reported then).
    void completeMessage();
    // Told each time the end of a hand has been shown and its result paid, while the table model
    // still holds that hand: the next message waits for the completion that follows.
    void setHandEndObserver(std::function<void()> observer) { handEndObserver_ = std::move(observer); }
    bool hasHandEndObserver() const { return static_cast<bool>(handEndObserver_); }
    void onHandEndShown() {
        if (handEndObserver_)
            handEndObserver_();
    }
    // Calls `then` after `seconds` on the scene's clock, unless the scene leaves the stage first.
    void afterDelay(float seconds, std::function<void()> then);

protected:
    GameScene();

private:
    void chooseSceneFile();
    void recordDecks();
    void wireSceneButtons();
    void reportReadyAfterGameStart();
    void reportReady();
    void payStake();
    void onDealFlipsDone();
    void showDrawnCard(int deck, Card card);
    // Moves a card node of the hand to where the hand's last card lies.
    void moveIntoHand(engine::Node* card, float scale);
    void afterDiscardLanded(int nextSeat);
    void goToLobby(std::string_view origin);
    // Completes a GameDisplay operation that its part does not show yet.
    void completeAtOnce(std::string_view operation);

    GameControllerInterface* controller = nullptr;
    engine::RefPtr<engine::Node> rootNode;
    engine::RefPtr<engine::ActionTimeline> mainTimeline;
    engine::RefPtr<engine::Node> openDeckNode;
    engine::RefPtr<engine::Node> closedDeckNode;

    SceneState state_;
    SceneLayout layout_;
    SceneLookup lookup_;
    std::string faceSet_;
    std::map<std::string, ButtonHandler, std::less<>> buttonHandlers_;
    std::vector<engine::EventListenerCustom*> eventListeners_;

    std::unique_ptr<TableSounds> sounds_;
    std::unique_ptr<TableSeats> seats_;
    std::unique_ptr<Decks> decks_;
    std::unique_ptr<HandDisplay> hand_;
    std::unique_ptr<SpreadHitButtons> spreadHit_;
    std::unique_ptr<TurnTimers> timers_;
    std::unique_ptr<OpponentFans> fans_;
    std::unique_ptr<TableParts> tableParts_;

    int owedCompletions_ = 0;
    std::function<void()> handEndObserver_;
    bool readyOwed_ = false;
    bool onStage_ = false;
    // Raised on leaving: waits handed to the clock before then do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
