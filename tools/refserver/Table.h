#pragma once

#include "refserver/Cards.h"
#include "refserver/Clock.h"
#include "refserver/Dealer.h"
#include "refserver/Protocol.h"
#include "refserver/TableHost.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace refserver {

struct TableRules {
    Millis turnMs = 30'000;
    // Beyond the announced turn, how long the server still waits for a player's move before it
    // plays for them: room for a slow line (and for a client that runs the table's clock faster
    // than the messages can travel).
    Millis turnGraceMs = 0;
    Millis seatWaitMs = 5'000; // how long two seated players wait for a third
    Millis restartMs = 10'000; // countdown from the end of a hand to the next deal
    Millis botDelayMs = 800;   // how long a server-side player takes for its turn
    int timeoutsToLoseSeat = 3;
    bool bots = false; // fill seats left empty after the seat wait
};

// One table at one stake with up to three seats: deals, checks every move, keeps the turn and its
// timers, decides the hand and pays the pot. It knows players only by id and speaks through its
// host, so it runs the same behind sockets and in tests.
class Table {
public:
    static constexpr int kSeats = 3;

    Table(int roomId, int stake, const TableRules& rules, TableHost& host, Dealer& dealer,
          const Clock& clock);

    int roomId() const { return roomId_; }
    int stake() const { return stake_; }
    int seatOf(PlayerId player) const;
    int playerCount() const;
    bool hasHumans() const;
    bool isHandRunning() const { return phase_ == Phase::Playing || phase_ == Phase::AwaitingKnock; }
    // New players sit only between hands.
    bool acceptsPlayers() const { return !isHandRunning() && playerCount() < kSeats; }
    bool isInHand(PlayerId player) const;
    // Seated players wait for company: no hand is running or about to be dealt again.
    bool isWaitingForPlayers() const { return phase_ == Phase::Waiting; }

    // Seats the player (205, 206, then 207 both ways); deals at once when the table is full.
    void seat(const PlayerProfile& player);
    // The player leaves the table for any reason (240 to the others); the hand goes on without
    // them when two players remain.
    void remove(PlayerId player);

    Refusal fetch(PlayerId player, int deckType);
    Refusal discard(PlayerId player, int card);
    Refusal spread(PlayerId player, const Cards& cards, int box);
    Refusal hit(PlayerId player, const Cards& cards, int box);
    Refusal knock(PlayerId player);
    Refusal chat(PlayerId player, std::string_view code);

    // The server stops in the middle of the hand: whoever is still in it gets the stake back, as
    // the hand will never be decided. Nothing is sent; the table is about to go.
    void abandonHand();

    // The game-sync answer (208): the whole table as a seated player rebuilds it.
    std::string syncPacket() const;

    std::optional<Millis> deadline() const { return deadline_; }
    // Runs the timer that is due: seat wait, a server-side turn, a time-out, the next hand.
    void tick();

private:
    enum class Phase { Waiting, Playing, AwaitingKnock, Countdown };

    struct Seat {
        PlayerProfile player{};
        Cards hand{};
        bool inHand = false;
        int timeouts = 0;
        int wait = 0;
    };

    struct Box {
        Cards cards;
        int owner = 0; // the seat that spread it
    };

    std::optional<Seat>& seatAt(int index) { return seats_[index - 1]; }
    const std::optional<Seat>& seatAt(int index) const { return seats_[index - 1]; }
    int handPlayerCount() const;
    int nextInHand(int after) const;
    int prize(int players) const;

    void sendTo(int seat, const std::string& line);
    void sendToAll(const std::string& line);
    void sendToOthers(int seat, const std::string& line);
    std::string joinedPacket(int seat) const;

    Refusal checkMove(int seat) const;
    int firstEmptyBox() const;
    std::vector<Cards> boxCards() const;

    void fillWithBots();
    void updateSeatWait();
    void startHand();
    void resetToWaiting();
    void startTurn(int seat);
    void doFetch(int seat, int deckType, bool timedOut);
    void doDiscard(int seat, int card, bool timedOut);
    void endHand(int knocker, bool drawn);
    void playTimeout();
    void playBotTurn();
    void dropPlayer(PlayerId player, std::string_view reason);
    bool chargeStakes();

    const int roomId_;
    const int stake_;
    const TableRules rules_;
    TableHost& host_;
    Dealer& dealer_;
    const Clock& clock_;

    std::array<std::optional<Seat>, kSeats> seats_;
    Phase phase_ = Phase::Waiting;
    std::optional<Millis> deadline_;
    int round_ = 0;
    int dealerSeat_ = 0;
    int handPlayers_ = 0; // players dealt into the running hand, for the pot
    Cards stock_;         // top card first
    Cards discardPile_;   // top card last
    std::array<Box, kBoxCount> boxes_{};
    int shuffleCount_ = 0;
    int current_ = 0; // seat whose turn it is
    bool drawn_ = false;
    std::optional<int> openCardTaken_;
    int awaitingKnock_ = 0; // seat that emptied its hand by a discard
};

} // namespace refserver
