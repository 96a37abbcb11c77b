#pragma once

#include "cards/CardList.h"
#include "online/GameState.h"

#include <string>
#include <vector>

class GameControllerInterface;

// What the game controller asks of the table on screen. The table scene implements it; every
// call arrives on the main thread, after the table state already shows the event. A call that
// shows an inbound table message ends, when its animation is over, with the controller's
// onPacketProcessComplete, so that the next message may be applied.
//
// Positions are table positions (1 the local player, 2 and 3 the seats after it); seats are the
// server's seat indexes; deck 1 is the open deck, any other the closed deck.
class GameDisplay {
public:
    virtual ~GameDisplay() = default;

    // Attaches the controller that drives this table; answers whether the display takes it.
    virtual bool setController(GameControllerInterface* controller) = 0;

    // The table and its seats.
    virtual void enableBackButton() = 0;
    // The table is complete and the hand dealt: seats, pot and the deal animation.
    virtual void showAllOpponents(std::vector<oppProfiles> opponents, int dealerTablePosition) = 0;
    // The seats after a game sync or before a next round; with cards also the opponents' fans.
    virtual void setGameSyncOpponent(std::vector<oppProfiles> opponents, bool withCards) = 0;
    // Lays out a restored hand; answers whether the running turn is to be resumed.
    virtual bool onGameSyncRestoreUI() = 0;
    virtual void onGameSyncTurnStart(int tablePosition) = 0;

    // Turns, draws and discards.
    virtual void playerTurnStart() = 0;
    virtual void opponentTurnStart(int tablePosition, bool arrange, int previousTablePosition) = 0;
    virtual void onPlayerTimeout() = 0;
    virtual void doFetchByPlayer(int deck, Card card, bool timedOut) = 0;
    // The open deck became the new closed deck before the draw it then shows.
    virtual void openDeckShuffle(int tablePosition, int deck, Card card, bool hideShuffle) = 0;
    virtual void startPlayerDiscard(int deck, int cardNumber) = 0;
    virtual void onOpponentFetch(int tablePosition, int deck) = 0;
    virtual void doDiscard(int cardNumber, bool timedOut, int nextSeat) = 0;
    virtual void onOpponentDiscard(int tablePosition, int cardNumber, int nextSeat) = 0;

    // Spread boxes, numbered 1 to 9.
    virtual void doSpread(int box) = 0;
    virtual void doHit(int box, const std::string& cards) = 0;
    virtual void onOpponentSpread(int box, const CardList& cards, int tablePosition) = 0;
    virtual void onOpponentHit(int box, const CardList& cards, int tablePosition) = 0;

    // The end of a hand and the next one.
    virtual void startKnockProcess(bool drawn, int tablePosition) = 0;
    virtual void restartWithCounter(int seconds) = 0;

    // Opponents, chat and alerts.
    virtual void onOpponentLeft(int tablePosition, const std::string& name) = 0;
    virtual void showChatFromOpp(const std::string& code, int tablePosition) = 0;
    virtual void showAlertMessage(const std::string& text) = 0;
};
