#pragma once

#include "core/GameConstants.h"
#include "cards/CardList.h"
#include "online/SharedValue.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// One opponent at the table.
struct oppProfiles {
    int seat = 0;          // the server's seat index, POSITION_IDX
    int tablePosition = 0; // place on screen when the record was made: 2 or 3
    std::string name;
    int level = 0;
    int playerId = 0;
    std::string profilePic; // a picture reference
};

// One player's hand in a deal or a game sync.
struct _playerCardStruct {
    int seat = 0;
    std::string cards; // card-list text
};

// The model of one online table as this client sees it: room and stake, seats and their places
// on screen, the decks, the hands, the nine spread boxes and the result of a hand. It holds no
// network or display code and trusts the server: a card that is not where a move expects it is
// not moved, and a box number or table position with nothing behind it changes nothing.
//
// Seats are the server's seat indexes, 1 to 3. Table positions are places on screen: 1 is always
// the local player, 2 the seat after the player's, 3 the one after that. Box numbers run 1 to 9.
//
// Not locked: the controller writes it on the packet worker while the queue holds the next
// message back, and the table scene reads it on the main thread in the work handed over then.
class GameState {
public:
    GameState() = default;

    // Room data.
    void currentGameCashDetails(int roomId, int bet, int prize);
    int getCurrentRoomId() const { return currentRoomId; }
    int getBetAmount() const { return betAmount; }
    void setSortDetails(std::string sortWord) { sortDetails = std::move(sortWord); }
    const std::string& getSortDetails() const { return sortDetails; }
    void setRoundId(int id) { roundId = id; }
    int getRoundId() const { return roundId; }
    bool getGameSyncRestore() const { return gameSyncRestore; }
    void setGameSyncRestore(bool restore) { gameSyncRestore = restore; }
    bool getIsPreRestore() const { return isPreRestore; }
    void setIsPreRestore(bool preRestore) { isPreRestore = preRestore; }
    int getGameSyncRemainingTime() const { return gameSyncRemainingTime; }

    // Seats and opponents.
    // Also brings the opponents' table positions up to date: a restore lists the opponents
    // before it names the player's own seat.
    void setPlayerPosition(int seat);
    int getPlayerIdx() const { return playerIdx; }
    int getDealerPositionIDX() const { return dealerPositionIdx; }
    // 1 for the player's own seat, 2 or 3 for the others, -1 for a seat not at the table.
    int getTablePosition(int seat) const;
    void setCurrentPlayer(int player) { currentPlayer = player; }
    int getCurrentPlayerTableIdx() const { return getTablePosition(currentPlayer); }
    void opponentProfileDetails(int seat, std::string name, int level, int playerId, std::string profilePic);
    // The first opponent at that table position, or an empty record.
    oppProfiles getOpponentProfile(int tablePosition) const;
    // The opponents with their table positions worked out again from their seats.
    std::vector<oppProfiles> getAllOpponent() const;
    void onReplacePlayerPush(int tablePosition);
    // The scene node holding the cards of table position n; its name depends on the seat count.
    std::string getPlayerCardLayoutName(int n) const;

    // Hands and decks.
    static CardList parseCardsFromString(std::string_view text);
    void currentGameCards(std::string_view openDeckText, std::string_view closedDeckText,
                          const std::vector<_playerCardStruct>& hands,
                          const std::vector<std::string>& boxTexts);
    bool isGameStarted() const { return gameStarted; }
    void setGameStarted(bool started) { gameStarted = started; }
    CardList getOpenDeckCards() const { return openDeck; }
    int getClosedDeckSize() const { return static_cast<int>(closedDeck.size()); }
    CardList getPlayerCards() const { return playerCards; }
    // An empty list for a table position without an opponent list.
    CardList getOpponentCards(int tablePosition) const;
    void getPlayerSortedCard();
    std::vector<CardList> getCurrentSortedCards() const { return sortedCards; }
    // Forgets the hand: decks, hands, boxes and the hand's flags; keeps room, seats and opponents.
    void clearPlayerData();

    // Turns.
    // Makes the seat the current player; answers its table position, or -1.
    int startRoundTurnStart(int seat, int timer);
    void onGameSyncPositionDetails(int currentSeat, int dealerSeat, int turnTimer, int nextRoundStart,
                                   int remainingSeconds, int shuffleCount);
    int getTurnTimer() const { return turnTimer; }
    void disablePass();
    bool isPassDone() const { return passDone; }
    bool isPassAvailable() const { return passAvailable; }
    bool isOpenDeckAllowed() const { return openDeckAllowed; }

    // Drawing and discarding. Deck type 1 is the open deck, any other the closed deck.
    Card fetchCardByPlayer(int deck, int cardNumber);
    void onOpponentFetch(int tablePosition, int deck, int cardNumber);
    bool isFetchedCompleted() const { return fetchedCompleted; }
    void setFetchCompleted(bool completed) { fetchedCompleted = completed; }
    int getCurrentFetchedDeck() const { return currentFetchedDeck; }
    void discardCard(int cardNumber);
    void discardCardPush(int tablePosition, int cardNumber);
    // The server turned the discard pile into a new stock.
    void transferOpenDeckCards(std::string_view closedDeckText);
    bool canShuffleDeck() const { return shuffleCount == 0; }

    // Spread boxes.
    // Box index 0 to 8; an empty list for any other.
    CardList getSpreadBox(int index) const;
    void spread(int box, std::string_view cards);
    void spreadPush(int tablePosition, std::string_view cards, int box);
    void hit(int box, std::string_view cards);
    // True when the card went to the end of the box; false when it went to the front of a run,
    // or when the hit changed nothing.
    bool hitPush(int tablePosition, int box, std::string_view cards);
    int getTableBox(int box, int tablePosition) const;
    // The first empty box; -1 when every box holds cards.
    int getAvailableSpreadbox() const;
    bool isHitAllowed(int box, int cardNumber) const;
    // Whether a hit of the card (a card number as text) goes in front of the box.
    bool isHitCardFront(int box, std::string_view cardText) const;

    // The wait counter: raised by spreads and by hits on the player's own boxes.
    int getWait() const { return wait; }
    void decrementWait();
    void restoreWait(int count) { wait = count; }

    // Rules and the result of a hand, asked over the arranged hand.
    bool isKnockEnabled();
    bool isGinEnabled();
    bool isBigGinEnabled();
    int calculateDeadWoodPoints() const;
    int getOpponentDeadWood(int tablePosition) const;
    // Decides the hand by the lowest deadwood; the arguments are not used. Always true.
    bool startKnockProcess(bool byOpponent, int tablePosition);
    bool isTie() const { return tie; }
    bool isPlayerWinner() const { return playerWinner; }
    int getWinnerTblIdx() const { return winnerTblIdx; }
    int getSecondWinnerTblIdx() const { return secondWinnerTblIdx; }
    bool allThreeWinGame() const { return allThreeWin; }
    bool getIsPlayerUnderCut() const { return playerUnderCut; }
    void calculateWinAmount();
    int getWinAmount();

    // Tonk: an opponent whose cards total 49 or 50.
    int getOpponentTonkIdx() const;
    void setTonk(bool value) { tonk = value; }
    void setOpponentTonk(bool value) { opponentTonk = value; }
    bool isTonk() const { return false; }
    bool isPlayerTonk() const { return false; }
    bool isOpponentTonk() const { return false; }

private:
    void genrateSittingArrangement(int seat);
    CardList* opponentHand(int tablePosition);
    const CardList* opponentHand(int tablePosition) const;
    CardList* spreadBox(int box);
    const CardList* spreadBox(int box) const;
    void raiseWaitForOwnBox(int box);

    SharedValue<int> currentRoomId = 0;
    int betAmount = 0;
    int winAmount = 0;
    int roundId = 0;
    int turnTimer = 0;
    int currentFetchedDeck = 0;
    SharedValue<int> playerIdx = 0;
    int dealerPositionIdx = 0;
    int currentPlayer = 0;
    CardList openDeck;   // the last card is the top
    CardList closedDeck; // the first card is the top
    CardList playerCards;
    std::vector<CardList> opponentCards; // element k belongs to table position k + 2
    std::vector<CardList> sortedCards;   // melds first, then one group of the rest
    bool knockFlag = false;
    bool ginFlag = false;
    bool bigGinFlag = false;
    bool playerWinner = true;
    bool playerUnderCut = false;
    SharedValue<bool> gameStarted = false;
    bool gameSyncRestore = false;
    int gameSyncRemainingTime = 0;
    std::string sortDetails{GameConstants::_gameSetting.BYRANK};
    bool isPreRestore = false;
    std::vector<oppProfiles> opponents;
    SharedValue<int> seatCount = 3;
    std::array<SharedValue<int>, 3> tableSeats{1, 2, 3}; // seat at table position i + 1
    int winnerTblIdx = 1;
    int secondWinnerTblIdx = -1;
    bool allThreeWin = false;
    bool fetchedCompleted = false;
    int shuffleCount = 0;
    std::vector<CardList> spreadBoxes; // box number n is element n - 1
    std::vector<int> ownSpreadBoxes;   // boxes the player opened by spreading
    bool tonk = false;
    bool opponentTonk = false;
    int wait = 0;
    bool tie = false;
    bool passDone = false;
    bool passAvailable = false;
    bool openDeckAllowed = false;
};
