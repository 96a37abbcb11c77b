#pragma once

#include "online/GameState.h"

#include <vector>

class GameScene;
class OpponentPictures;
class SpreadBoxes;

// Rebuilds a running hand on screen from the table model after a game sync: the opponents'
// seats and face-down fans, the player's hand, both decks, the spread boxes and the running turn
// with its remaining seconds; then the restore banner goes and the message completes. The seat
// part also serves the next round at the same table, without cards.
class TableRestore {
public:
    static constexpr int ONE_OPPONENT_HAND = 10;
    static constexpr int TWO_OPPONENTS_HAND = 7;
    static constexpr float DRAWN_CARD_SCALE = 0.9f;
    static constexpr int FIRST_HAND_Z_ORDER = 89;
    static constexpr float HINTS_DELAY = 0.8f;
    static constexpr float BANNER_DELAY = 1.0f;

    TableRestore(GameScene& scene, SpreadBoxes& boxes, OpponentPictures& pictures);

    void setGameSyncOpponent(const std::vector<oppProfiles>& opponents, bool withCards);
    bool onGameSyncRestoreUI();
    void onGameSyncTurnStart(int tablePosition);

private:
    void takeHandNodes(int handSize);
    void fitOpponentFan(int tablePosition, int layoutCount);
    void restoreHand();
    void restoreOpenDeck();
    void restoreClosedDeck();
    void resumePlayerTurn(int remaining);
    void resumeOpponentTurn(int tablePosition, int remaining);
    void removeBanner();

    GameScene& scene;
    SpreadBoxes& boxes;
    OpponentPictures& pictures;
};
