#pragma once

#include "cards/Card.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Node.h"

#include <string>
#include <string_view>
#include <vector>

class GameControllerInterface;
class GameState;

// The scene names the end of a hand looks up.
struct EndOfHandNames {
    std::string_view timerPlayer1 = "TimerPlayer1";
    std::string_view timerPlayer = "TimerPlayer";
    std::string_view player = "Player";
    std::string_view playerActive = "PlayerActive";
    std::string_view playersTurn = "PlayersTurn";
    std::string_view playerWin = "PlayerWin";
    std::string_view playersWinGlow = "PlayersWinGlow";
    std::string_view winParticles = "Win";
    std::string_view leftCardsContainer = "LeftCardsContainer";
    std::string_view rightCardsContainer = "RightCardsContainer";
    std::string_view cardSelectorGlow = "CardSelectorGlow";
    std::string_view takeCardLeft = "TakeCardLeft";
    std::string_view takeCardRight = "TakeCardRight";
    std::string_view knockPrefix = "Knock";
    std::string_view pointsPlayer = "PointsPlayer";
    std::string_view deadwoodPlayer = "DeadwoodPlayer";
    std::string_view centerPointsPlayer = "CenterPointsPlayer";
    std::string_view gameDraw = "GameDraw";
    std::string_view win = "Win";
    std::string_view winAmount = "Win/Win/Amount";
    std::string_view winParticle = "Win/WinParticle";
    std::string_view winCoinsParticles = "WinCoinsParticles";
    std::string_view potBg = "PotBg";
    std::string_view gamePot = "GamePot";
    std::string_view potBgAll = "PotBg_All";
    std::string_view gamePotAll = "GamePot_All";
    std::string_view proLeague = "ProLeague";
    std::string_view championLeague = "ChampiomLeague";
    std::string_view levelupPopup = "LevelupPopup";
    std::string_view levelupLevel = "LevelupPopup/MidStarAndLevel/Level";
    std::string_view insuffMsgNode = "InsuffMsgNode";
    std::string_view insuffClose = "RateUs/CloseBtn";
    std::string_view insuffBuy = "RateUs/BuyBtn";
    std::string_view insuffLobby = "RateUs/LobbyBtn";
    std::string_view rateUsPopup = "RateUsPopup";
    std::string_view rateNow = "RateUs1/RateNowBtn";
    std::string_view rateClose = "RateUs1/CloseBtn";
    std::string_view changeOpponentBtn = "ChangeOpponentBtn";
    std::string_view rematchText = "RematchText";
    std::string_view score1 = "Score1";
    std::string_view score = "Score";
    std::string_view cardFront = "CardFront";

    std::string_view deadwoodStart = "DeadwoodStart";
    std::string_view opponentPassKnockAppear = "OpponentPassKnockAppear";
    std::string_view opponentKnockFile = "OpponentPassKnock/Knock";
    std::string_view drawGameAppear = "DrawGameAppear";
    std::string_view winPlayer = "WinPlayer";
    std::string_view winAnimation = "WinAnimation";
    std::string_view buttonsAppear = "ButtonsAppear";
    std::string_view levelUpdatePopup = "LevelUpdatePopup";
    std::string_view messageStart = "MessageStart";
    std::string_view settingsStart = "SettingsStart";
    std::string_view flipToFront = "FlipToFront";

    std::string_view cardFile = "Cards/Card.csb";
    std::string_view playersWinGlowFile = "Players/PlayersWinGlow.csb";
    std::string_view winFile = "winScene/Win1/Win1.csb";
    std::string_view gameDrawFile = "GameDraw/GameDraw.csb";
    std::string_view levelUpFile = "LevelUpdatePopupScene/LevelUpdatePopup1/LevelUpdatePopup1.csb";
    std::string_view championLeagueFile = "LeagueUnlocked/ChampionLeague.csb";
    std::string_view proLeagueFile = "LeagueUnlocked/ProLeague.csb";
    std::string_view insufficientBalanceFile = "SelectBet/InsufficientBalance.csb";
    std::string_view rateUsFile = "RateUs/RateUs.csb";

    std::string_view incrementSound = "Audio/GameScene/Increment.wav";
    std::string_view winSound = "Audio/GameScene/Win.wav";
    std::string_view levelUpSound = "Audio/GameScene/LevelUp.wav";
    std::string_view balanceUpdateSound = "Audio/LobbyAudio/BalanceUpdate.wav";

    std::string_view rematchIn = "Rematch In ";
    std::string_view secs = " Secs";
};

// From the knock to the next hand: the knock request, the deadwood count-up of a drawn hand, the
// winner, the pot drained into the balance, statistics and level, the level-up and league popups,
// the low-balance and rating popups, the advertisement and the rematch countdown. Every hand end
// it is given completes its message exactly once, when the winner display (and its popup) is done.
class EndOfHand {
public:
    static constexpr EndOfHandNames _names{};
    static constexpr int PRO_LEAGUE_LEVEL = 25;
    static constexpr int CHAMPION_LEAGUE_LEVEL = 50;
    static constexpr float POT_STEP_SECONDS = 0.2f;

    // What the end of a hand asks of the table scene.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual GameControllerInterface* controller() = 0;
        virtual GameState* gameState() = 0;
        // The message being shown is done; the scene reports it to the controller once.
        virtual void completeMessage() = 0;
        // The hand's end has been shown, its result paid; called just before its completion.
        virtual void handEndShown() = 0;
        // The player's card nodes in hand order, and an opponent's fan.
        virtual std::vector<engine::Node*> handCards() = 0;
        virtual std::vector<engine::Node*> opponentCards(int tablePosition) = 0;
        virtual void setCardFace(engine::Node* card, const Card& face) = 0;
        virtual void removeHandTouches() = 0;
        // Both decks locked and the discard options withdrawn.
        virtual void lockTurn() = 0;
        virtual void stopBeep() = 0;
        virtual void disableChat() = 0;
        virtual void hideSpreadBoxCards() = 0;
        // Wires a popup button to the scene's one button handler.
        virtual void wireButton(engine::Node* button) = 0;
        // The balance display shows the player's balance again.
        virtual void refreshBalance() = 0;
    };

    // `root` holds the table's nodes; `mainTimeline` is the scene file's timeline running on it.
    EndOfHand(engine::Node* root, engine::ActionTimeline* mainTimeline, Listener& listener);

    // A balance below stake × this factor leaves the table after the hand.
    void setMinBalanceFactor(int factor) { minBalanceFactor = factor; }

    void onKnockButtonTap();
    void startKnockProcess(bool drawn, int tablePosition);
    void restartWithCounter(int seconds);

    // The steps, in the order a hand end runs them.
    void playDeadWoodStartAnim();
    void opponentDeadwoodAnimation();
    void declareWinner();
    void doGameEnd(bool playerWon);
    void winAnimationSequence(const std::vector<int>& winners);
    void playerWinsAnimationSequence(int winAmount);
    void opponentWinsAnimationSequence();
    void decreaseGamePotAmount(std::string label);
    void showLevelUpPopup();
    void updateTimerOfRestart();

    int getPaidOutAmount() const { return paidOutAmount; }
    int getRematchSeconds() const { return rematchSeconds; }

private:
    engine::Node* node(std::string_view path) const;
    engine::Node* seat(int tablePosition, std::string_view child) const;
    void complete();
    // The end of the hand has been shown: the last step of every way through it.
    void finish();
    void playerDeadwoodCountUp();
    void flyScore(engine::Node* card, int points, float delay, engine::Node* label,
                  std::function<void()> arrived);
    void showSeatWin(int tablePosition);
    void opponentSideEnd();
    void levelOrButtons(bool rose);
    void buttonsAppear();
    void afterButtonsAppear();
    int stake() const;
    int balance() const;

    engine::Node* root;
    engine::ActionTimeline* mainTimeline;
    Listener& listener;
    int minBalanceFactor = 1;
    int rematchSeconds = 0;
    int paidOutAmount = 0;
    std::vector<int> opponentDeadwoodTotals;
    int playerDeadwoodTotal = 0;
    int extraPoints = 0;
    int previousLevel = 0;
    bool playerWonHand = false;
    bool declared = false;
};
