/*
 * Runs the play at one table: seating, the deal, move checks, turn timers and the payout. Player
 * requests arrive with a player id, are checked against the phase, the turn and the hand, and only
 * then change state and send packets through the host. Time enters through tick, which acts on the
 * single deadline_ that seating, turns, the knock wait and the countdown between hands share. A
 * hand goes from startHand through repeated startTurn and doDiscard calls to endHand, whose
 * countdown leads back to startHand. Bot turns and time-outs use the same doFetch and doDiscard as
 * human moves, so the rules on stock renewal and the end of a hand apply to them too.
 */
#include "refserver/Table.h"

#include "refserver/Bot.h"
#include "refserver/Packet.h"

#include <algorithm>

namespace refserver {
namespace {

constexpr int kClosedDeck = 0;
constexpr std::array<std::string_view, 6> kChatCodes = {"M1", "M2", "M3", "M4", "M5", "M6"};
constexpr std::string_view kTimeoutsMessage = "You missed three turns in a row and left the table.";
constexpr std::string_view kBalanceMessage = "Your balance no longer covers the stake of this table.";

// Two players use 20 cards and three use 21, and one more opens the discard pile, so a fresh deck
// must hold at least 22 cards to cover both cases.
int cardsPerHand(int players) {
    return players == 2 ? 10 : 7;
}

} // namespace

Table::Table(int roomId, int stake, const TableRules& rules, TableHost& host, Dealer& dealer,
             const Clock& clock)
    : roomId_(roomId), stake_(stake), rules_(rules), host_(host), dealer_(dealer), clock_(clock) {}

// Seats count from 1, which leaves 0 free to mean "not seated". Callers must test for 0 before
// using seatAt, which subtracts one from the index.
int Table::seatOf(PlayerId player) const {
    for (int index = 1; index <= kSeats; ++index)
        if (seatAt(index) && seatAt(index)->player.id == player)
            return index;
    return 0;
}

// Bots count here as well; hasHumans tells whether a real player is left.
int Table::playerCount() const {
    return static_cast<int>(
        std::count_if(seats_.begin(), seats_.end(), [](const auto& seat) { return seat.has_value(); }));
}

bool Table::hasHumans() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [](const auto& seat) { return seat && !seat->player.isBot(); });
}

bool Table::isInHand(PlayerId player) const {
    const int index = seatOf(player);
    return index != 0 && isHandRunning() && seatAt(index)->inHand;
}

// Unlike playerCount, this leaves out anyone who was seated but not dealt in.
int Table::handPlayerCount() const {
    return static_cast<int>(
        std::count_if(seats_.begin(), seats_.end(), [](const auto& seat) { return seat && seat->inHand; }));
}

// Walks the seats in a circle and looks at the starting seat last: after seat 3 it tries 1, 2,
// then 3. A lone player therefore gets their own seat back, and 0 means nobody is in the hand. The
// starting seat may itself be empty, which lets remove ask for the successor of a player who has
// just gone.
int Table::nextInHand(int after) const {
    for (int step = 1; step <= kSeats; ++step) {
        const int index = (after - 1 + step) % kSeats + 1;
        if (seatAt(index) && seatAt(index)->inHand)
            return index;
    }
    return 0;
}

// The pot: every stake less the house share of a fifth.
int Table::prize(int players) const {
    // Multiplying before dividing keeps the integer result as exact as possible: a stake of 100
    // with three players gives 1200 / 5 = 240, and a stake of 7 with two gives 56 / 5 = 11,
    // rounded down.
    return stake_ * players * 4 / 5;
}

// Returns a box number from 1, or 0 when every box is taken.
int Table::firstEmptyBox() const {
    for (int box = 0; box < kBoxCount; ++box)
        if (boxes_[box].cards.empty())
            return box + 1;
    return 0;
}

// Empty boxes stay in the list so that a position in it still matches a box number; playBotTurn
// relies on this when it passes the box it found to hit.
std::vector<Cards> Table::boxCards() const {
    std::vector<Cards> cards;
    for (const auto& box : boxes_)
        cards.push_back(box.cards);
    return cards;
}

// The seat must be occupied, as it is read without a check.
void Table::sendTo(int index, const std::string& line) {
    host_.send(seatAt(index)->player.id, line);
}

void Table::sendToAll(const std::string& line) {
    for (const auto& seat : seats_)
        if (seat)
            host_.send(seat->player.id, line);
}

void Table::sendToOthers(int index, const std::string& line) {
    for (int other = 1; other <= kSeats; ++other)
        if (other != index && seatAt(other))
            sendTo(other, line);
}

std::string Table::joinedPacket(int index) const {
    const auto& player = seatAt(index)->player;
    Packet packet(PacketId::PlayerJoined);
    packet.add(key::ROOM_ID, roomId_).add(key::POSITION_IDX, index).key(key::PLAYER_DETAILS);
    auto& writer = packet.writer();
    writer.StartObject();
    packet.add(key::PLAYER_NAME, player.name)
        .add(key::PLAYER_LEVEL, player.level)
        .add(key::PLAYER_ID, player.id)
        .add(key::PROFILE_PIC, player.picture);
    writer.EndObject();
    return packet.line();
}

// Does nothing, and sends nothing, when the table is full or the player already sits here. The
// player is stored before the prize is worked out and so is counted in it.
void Table::seat(const PlayerProfile& player) {
    int index = 1;
    while (index <= kSeats && seatAt(index))
        ++index;
    if (index > kSeats || seatOf(player.id) != 0)
        return;
    seatAt(index) = Seat{player};
    host_.send(player.id, Packet(PacketId::Placed)
                              .add(key::ROOM_ID, roomId_)
                              .add(key::BET, stake_)
                              .add(key::PRIZE, prize(std::max(2, playerCount())))
                              .line());
    host_.send(player.id,
               Packet(PacketId::OwnSeat).add(key::ROOM_ID, roomId_).add(key::POSITION_IDX, index).line());
    for (int other = 1; other <= kSeats; ++other) {
        if (other == index || !seatAt(other))
            continue;
        // Each pair is introduced both ways: the newcomer learns of the seated player and that
        // player learns of the newcomer.
        host_.send(player.id, joinedPacket(other));
        sendTo(other, joinedPacket(index));
    }
    // During the countdown the deadline already set stays in force, and startHand deals the
    // newcomer in when it expires.
    if (phase_ != Phase::Waiting)
        return;
    if (playerCount() == kSeats)
        startHand();
    else
        updateSeatWait();
}

void Table::fillWithBots() {
    for (int index = 1; index <= kSeats; ++index) {
        if (seatAt(index))
            continue;
        // The id is built from room and seat, so room 12, seat 3 gives -123. As seat numbers stay
        // below ten, two rooms never produce the same id.
        PlayerProfile bot{-(roomId_ * 10 + index), "Bot " + std::to_string(index), 1, ""};
        seatAt(index) = Seat{bot};
        sendToOthers(index, joinedPacket(index));
    }
}

// Starts, keeps or cancels the seat wait after the number of players changed. With bots one human
// is enough, as startHand fills the other seats; without them it takes two players.
void Table::updateSeatWait() {
    const int needed = rules_.bots ? 1 : 2;
    if (!hasHumans() || playerCount() < needed) {
        deadline_.reset();
        return;
    }
    // A wait already running is not extended: if it began at 0 with 5,000 ms and another player
    // changes the count at 3,000, it still ends at 5,000.
    if (!deadline_)
        deadline_ = clock_.now() + rules_.seatWaitMs;
}

void Table::remove(PlayerId player) {
    const int index = seatOf(player);
    if (index == 0)
        return;
    // Both flags must be read before the seat is cleared. The test on awaitingKnock_ is needed
    // because current_ is 0 while a knock is awaited.
    const bool wasInHand = isHandRunning() && seatAt(index)->inHand;
    const bool wasOnTurn = wasInHand && (current_ == index || awaitingKnock_ == index);
    seatAt(index).reset();
    sendToAll(
        Packet(PacketId::PlayerReplaced).add(key::ROOM_ID, roomId_).add(key::POSITION_IDX, index).line());
    host_.released(player);
    // Bots do not play on alone, so the hand is dropped here without settling anything.
    if (!hasHumans()) {
        resetToWaiting();
        return;
    }
    // The pot is based on handPlayers_, the number dealt in, so the stakes of those who left stay
    // in it: with a stake of 100 and three dealt in, the last one receives 240.
    if (wasInHand && handPlayerCount() < 2) {
        // The last player in the hand wins it by forfeit; the table waits for new players.
        if (const int winner = nextInHand(index); winner != 0)
            host_.settle(seatAt(winner)->player.id, stake_, prize(handPlayers_));
        resetToWaiting();
        return;
    }
    // Only the departure of the player the table is waiting for moves the turn on. Otherwise the
    // current turn, or the countdown, keeps its deadline.
    if (wasOnTurn)
        startTurn(nextInHand(index));
    else if (phase_ == Phase::Waiting)
        updateSeatWait();
}

void Table::abandonHand() {
    if (!isHandRunning())
        return;
    // Only humans are refunded, as chargeStakes takes nothing from bots. Since the phase then
    // leaves the running states, a second call returns early and pays nothing twice.
    for (auto& seat : seats_)
        if (seat && seat->inHand && !seat->player.isBot())
            host_.refund(seat->player.id, stake_);
    for (auto& seat : seats_)
        if (seat)
            seat->inHand = false;
    phase_ = Phase::Waiting;
    deadline_.reset();
}

// The alert goes out before remove, so the player hears the reason before being released from the
// table.
void Table::dropPlayer(PlayerId player, std::string_view reason) {
    host_.send(player, Packet(PacketId::Alert).add(key::MESSAGE, reason).line());
    remove(player);
}

// Takes the stake from all humans or from none. If seats 1 and 2 have paid and seat 3 cannot, the
// first two are refunded, seat 3 is removed and the result is false, so the caller has to start
// over with the players who remain.
bool Table::chargeStakes() {
    std::vector<PlayerId> charged;
    for (auto& seat : seats_) {
        if (!seat || seat->player.isBot())
            continue;
        if (host_.takeStake(seat->player.id, stake_)) {
            charged.push_back(seat->player.id);
            continue;
        }
        // The id is copied because dropPlayer empties the seat it is read from.
        const PlayerId broke = seat->player.id;
        for (PlayerId id : charged)
            host_.refund(id, stake_);
        dropPlayer(broke, kBalanceMessage);
        return false;
    }
    return true;
}

// Tries to deal a hand from the seat wait or the countdown. Players who cannot pay go first, then
// bots fill the gaps, and stakes are taken only once there are enough players, so no money moves
// for a hand that is not dealt.
void Table::startHand() {
    const bool afterHand = phase_ == Phase::Countdown;
    // Set before anyone is dropped, so that remove treats the departure as one between hands. The
    // old phase is kept in afterHand because the table needs a full reset only if a finished hand
    // is still laid out.
    phase_ = Phase::Waiting;
    deadline_.reset();
    for (auto& seat : seats_)
        if (seat && !seat->player.isBot() && !host_.canPay(seat->player.id, stake_))
            dropPlayer(seat->player.id, kBalanceMessage);
    if (!hasHumans())
        return;
    if (rules_.bots)
        fillWithBots();
    if (playerCount() < 2) {
        if (afterHand)
            resetToWaiting();
        else
            updateSeatWait();
        return;
    }
    if (!chargeStakes()) {
        // The seats have changed, so every check runs again. Each retry has one human fewer, which
        // bounds the recursion.
        startHand();
        return;
    }

    ++round_;
    // Fixed for the whole hand, because the pot must not shrink when someone leaves.
    handPlayers_ = playerCount();
    for (auto& seat : seats_)
        if (seat) {
            seat->inHand = true;
            // The time-out count is deliberately not cleared here: missed turns add up across
            // hands until the player makes a move.
            seat->wait = 0;
        }
    // The deal passes to the next seat in the hand each time. Before the first hand dealerSeat_ is
    // 0, and starting from the last seat makes the search begin at seat 1.
    dealerSeat_ = nextInHand(dealerSeat_ == 0 ? kSeats : dealerSeat_);
    Cards deck = dealer_.freshDeck();
    auto next = deck.begin();
    const int perHand = cardsPerHand(handPlayers_);
    // Each player gets one block of cards, beginning with the seat after the dealer. The dealt
    // counter ends the loop, because nextInHand goes round in circles and never runs out.
    for (int index = nextInHand(dealerSeat_), dealt = 0; dealt < handPlayers_;
         index = nextInHand(index), ++dealt) {
        seatAt(index)->hand.assign(next, next + perHand);
        next += perHand;
    }
    discardPile_.assign(next, next + 1);
    stock_.assign(next + 1, deck.end());
    boxes_ = {};
    shuffleCount_ = 0;
    phase_ = Phase::Playing;

    Packet deal(PacketId::Deal);
    deal.add(key::ROOM_ID, roomId_).add(key::DEALER_POSITION_IDX, dealerSeat_).key(key::POSITION_DETAIL_LIST);
    deal.writer().StartArray();
    for (int index = 1; index <= kSeats; ++index) {
        if (!seatAt(index))
            continue;
        deal.writer().StartObject();
        deal.add(key::POSITION_IDX, index).add(key::HAND_CARD_DETAIL, cardListText(seatAt(index)->hand));
        deal.writer().EndObject();
    }
    deal.writer().EndArray();
    deal.add(key::OPEN_DECK_CARDS, cardListText(discardPile_))
        .add(key::CLOSED_DECK_CARDS, cardListText(stock_));
    sendToAll(deal.line());
    startTurn(nextInHand(dealerSeat_));
}

// Clears the cards and returns to the seat wait. It moves no money, so stakes must be settled
// beforehand, and it keeps round_ and dealerSeat_ so that both continue with the next hand.
void Table::resetToWaiting() {
    phase_ = Phase::Waiting;
    deadline_.reset();
    for (auto& seat : seats_)
        if (seat) {
            seat->inHand = false;
            seat->hand.clear();
        }
    stock_.clear();
    discardPile_.clear();
    boxes_ = {};
    current_ = 0;
    awaitingKnock_ = 0;
    if (!hasHumans())
        return;
    sendToAll(Packet(PacketId::TableReset).line());
    updateSeatWait();
}

// Starts the turn of an occupied seat and forgets what the previous turn drew. This is the only
// place that sets a turn's deadline, so drawing, spreading and hitting all share one time limit.
void Table::startTurn(int index) {
    phase_ = Phase::Playing;
    current_ = index;
    drawn_ = false;
    openCardTaken_.reset();
    awaitingKnock_ = 0;
    auto& seat = *seatAt(index);
    // The counter drops by one at the start of the player's own turn and stops at 0: a spread that
    // raised it from 0 to 3 leaves 2 on their next turn.
    seat.wait = std::max(0, seat.wait - 1);
    sendToAll(Packet(PacketId::TurnStart)
                  .add(key::ROOM_ID, roomId_)
                  .add(key::POSITION_IDX, index)
                  .add(key::TURN_TIMER, static_cast<int>(rules_.turnMs))
                  .add(key::ROUND_ID, round_)
                  .line());
    // Clients are told only turnMs. With 30,000 ms and a grace of 2,000, the server acts for the
    // player after 32,000.
    deadline_ = clock_.now() + (seat.player.isBot() ? rules_.botDelayMs : rules_.turnMs + rules_.turnGraceMs);
}

// Shared by the moves that need the turn. The zero test comes first because seatAt must not be
// called with 0. Only Playing passes, so once a discard has emptied a hand nothing but a knock is
// accepted.
Refusal Table::checkMove(int index) const {
    if (index == 0)
        return Refusal::UnknownPlayer;
    if (phase_ != Phase::Playing || !seatAt(index)->inHand)
        return Refusal::NoRunningHand;
    if (current_ != index)
        return Refusal::NotYourTurn;
    return Refusal::None;
}

Refusal Table::fetch(PlayerId player, int deckType) {
    const int index = seatOf(player);
    if (auto refusal = checkMove(index); refusal != Refusal::None)
        return refusal;
    if (drawn_)
        return Refusal::AlreadyDrawn;
    // Any deck type other than kOpenDeck is treated as the stock.
    if ((deckType == kOpenDeck ? discardPile_ : stock_).empty())
        return Refusal::EmptyDeck;
    // A move the player makes themselves ends their run of missed turns; discard, spread and hit
    // do the same.
    seatAt(index)->timeouts = 0;
    doFetch(index, deckType, false);
    return Refusal::None;
}

// Draws without checking, so the chosen pile must not be empty. newStock stays empty unless this
// draw renewed the stock, and in that case every client receives the new order.
void Table::doFetch(int index, int deckType, bool timedOut) {
    int card = 0;
    std::string newStock;
    if (deckType == kOpenDeck) {
        card = discardPile_.back();
        discardPile_.pop_back();
        // Remembered until the next turn starts, so that discard can refuse to put the same card
        // straight back.
        openCardTaken_ = card;
    } else {
        card = stock_.front();
        stock_.erase(stock_.begin());
        // The draw that empties the stock turns the discard pile into a new one, once per hand.
        if (stock_.empty() && shuffleCount_ == 0 && !discardPile_.empty()) {
            stock_ = std::move(discardPile_);
            // A moved-from vector has no guaranteed content, so it is cleared explicitly. The pile
            // then stays empty until this player discards.
            discardPile_.clear();
            dealer_.shuffle(stock_);
            ++shuffleCount_;
            newStock = cardListText(stock_);
        }
    }
    seatAt(index)->hand.push_back(card);
    drawn_ = true;
    sendTo(index, Packet(PacketId::OwnFetch)
                      .add(key::ROOM_ID, roomId_)
                      .add(key::FETCHED_CARD, card)
                      .add(key::DECK_TYPE, deckType)
                      .add(key::TIMED_OUT, timedOut)
                      .add(key::CLOSED_DECK_CARDS, newStock)
                      .line());
    sendToOthers(index, Packet(PacketId::OpponentFetch)
                            .add(key::ROOM_ID, roomId_)
                            .add(key::POSITION_IDX, index)
                            .add(key::DECK_TYPE, deckType)
                            .add(key::FETCHED_CARD, card)
                            .add(key::CLOSED_DECK_CARDS, newStock)
                            .line());
}

Refusal Table::discard(PlayerId player, int card) {
    const int index = seatOf(player);
    if (auto refusal = checkMove(index); refusal != Refusal::None)
        return refusal;
    auto& hand = seatAt(index)->hand;
    if (!drawn_)
        return Refusal::NotDrawn;
    if (!contains(hand, card))
        return Refusal::CardNotInHand;
    // The card just taken from the discard pile may go back only if it is the last one in the
    // hand; otherwise the player could never finish by discarding it.
    if (openCardTaken_ == card && hand.size() > 1)
        return Refusal::OpenCardBack;
    seatAt(index)->timeouts = 0;
    doDiscard(index, card, false);
    return Refusal::None;
}

void Table::doDiscard(int index, int card, bool timedOut) {
    auto& seat = *seatAt(index);
    removeCard(seat.hand, card);
    discardPile_.push_back(card);
    const int next = nextInHand(index);
    sendTo(index, Packet(PacketId::OwnDiscard)
                      .add(key::ROOM_ID, roomId_)
                      .add(key::DISCARDED_CARD, card)
                      .add(key::NEXT_POSITION_IDX, next)
                      .add(key::TIMED_OUT, timedOut)
                      .line());
    sendToOthers(index, Packet(PacketId::OpponentDiscard)
                            .add(key::ROOM_ID, roomId_)
                            .add(key::POSITION_IDX, index)
                            .add(key::NEXT_POSITION_IDX, next)
                            .add(key::DISCARDED_CARD, card)
                            .line());
    // Tested before the empty stock, so a player who goes out on the last card ends the hand with
    // a knock and not as a draw.
    if (seat.hand.empty()) {
        if (seat.player.isBot()) {
            endHand(index, false);
            return;
        }
        // The player's knock follows; if it does not come in a turn's time the server knocks.
        phase_ = Phase::AwaitingKnock;
        awaitingKnock_ = index;
        // With nobody on turn, checkMove refuses every move, while knock, which does not look at
        // the turn, still works.
        current_ = 0;
        deadline_ = clock_.now() + rules_.turnMs + rules_.turnGraceMs;
        return;
    }
    // The stock ran out after its one renewal: nobody can draw again, the hand is drawn.
    if (stock_.empty()) {
        endHand(0, true);
        return;
    }
    startTurn(next);
}

// All checks come before the first change, so a refused spread leaves hand and boxes untouched. An
// emptied hand does not end the hand here: the phase stays Playing until the player knocks or the
// turn runs out.
Refusal Table::spread(PlayerId player, const Cards& cards, int box) {
    const int index = seatOf(player);
    if (auto refusal = checkMove(index); refusal != Refusal::None)
        return refusal;
    auto& seat = *seatAt(index);
    if (!drawn_)
        return Refusal::NotDrawn;
    // Boxes are filled strictly in order. When all are taken firstEmptyBox gives 0, which no box
    // number from 1 up can match.
    if (box < 1 || box > kBoxCount || box != firstEmptyBox())
        return Refusal::BadBox;
    if (!std::all_of(cards.begin(), cards.end(), [&](int card) { return contains(seat.hand, card); }))
        return Refusal::CardNotInHand;
    if (!isMeld(cards))
        return Refusal::NotAMeld;
    Cards laid = cards;
    // A run is stored in order because hit compares a new card with the front one to choose the
    // end it joins.
    if (isRun(laid))
        std::sort(laid.begin(), laid.end());
    for (int card : laid)
        removeCard(seat.hand, card);
    boxes_[box - 1] = Box{laid, index};
    seat.wait += 3;
    seat.timeouts = 0;
    const std::string text = cardListText(laid);
    sendTo(index, Packet(PacketId::OwnSpread)
                      .add(key::ROOM_ID, roomId_)
                      .add(key::BOX, box)
                      .add(key::CARDS, text)
                      .line());
    sendToOthers(index, Packet(PacketId::OpponentSpread)
                            .add(key::ROOM_ID, roomId_)
                            .add(key::POSITION_IDX, index)
                            .add(key::BOX, box)
                            .add(key::CARDS, text)
                            .line());
    return Refusal::None;
}

Refusal Table::hit(PlayerId player, const Cards& cards, int box) {
    const int index = seatOf(player);
    if (auto refusal = checkMove(index); refusal != Refusal::None)
        return refusal;
    auto& seat = *seatAt(index);
    if (!drawn_)
        return Refusal::NotDrawn;
    if (box < 1 || box > kBoxCount || boxes_[box - 1].cards.empty())
        return Refusal::BadBox;
    // Cards are added one at a time; several need several calls.
    if (cards.size() != 1)
        return Refusal::DoesNotFit;
    const int card = cards.front();
    if (!contains(seat.hand, card))
        return Refusal::CardNotInHand;
    auto& target = boxes_[box - 1];
    if (!bot::fits(target.cards, card))
        return Refusal::DoesNotFit;
    // A lower card goes in front of a run; everything else joins at the end.
    if (isRun(target.cards) && rankOf(card) < rankOf(target.cards.front()))
        target.cards.insert(target.cards.begin(), card);
    else
        target.cards.push_back(card);
    removeCard(seat.hand, card);
    // The box remembers only a seat number, and its owner may have left during the hand.
    if (seatAt(target.owner))
        seatAt(target.owner)->wait += 1;
    seat.timeouts = 0;
    const std::string text = std::to_string(card);
    sendTo(
        index,
        Packet(PacketId::OwnHit).add(key::ROOM_ID, roomId_).add(key::BOX, box).add(key::CARDS, text).line());
    sendToOthers(index, Packet(PacketId::OpponentHit)
                            .add(key::ROOM_ID, roomId_)
                            .add(key::POSITION_IDX, index)
                            .add(key::BOX, box)
                            .add(key::CARDS, text)
                            .line());
    return Refusal::None;
}

// Does not use checkMove, since current_ is 0 while a knock is awaited. The empty hand is the
// condition that counts, whether a discard, a spread or a hit emptied it.
Refusal Table::knock(PlayerId player) {
    const int index = seatOf(player);
    if (index == 0)
        return Refusal::UnknownPlayer;
    if (!isHandRunning() || !seatAt(index)->inHand)
        return Refusal::NoRunningHand;
    if (!seatAt(index)->hand.empty())
        return Refusal::HandNotEmpty;
    endHand(index, false);
    return Refusal::None;
}

// Announces the end, pays out and starts the countdown. In a draw knocker is not used, and
// current_ still names the player who discarded last.
void Table::endHand(int knocker, bool drawn) {
    if (drawn) {
        sendToAll(Packet(PacketId::OpponentKnock)
                      .add(key::ROOM_ID, roomId_)
                      .add(key::DRAWN, true)
                      .add(key::POSITION_IDX, current_)
                      .line());
    } else {
        sendTo(knocker, Packet(PacketId::OwnKnock).add(key::ROOM_ID, roomId_).add(key::DRAWN, false).line());
        sendToOthers(knocker, Packet(PacketId::OpponentKnock)
                                  .add(key::ROOM_ID, roomId_)
                                  .add(key::DRAWN, false)
                                  .add(key::POSITION_IDX, knocker)
                                  .line());
    }
    // The lowest deadwood wins the pot; tied players share it.
    int best = 1'000;
    int winners = 0;
    for (const auto& seat : seats_) {
        if (!seat || !seat->inHand)
            continue;
        const int points = deadwood(seat->hand);
        // Must run before best is updated, or a new low would look like a tie. Points of 12, 5 and
        // 5 give one winner at 12, one at 5, then two at 5.
        winners = points < best ? 1 : winners + (points == best);
        best = std::min(best, points);
    }
    // Dividing once by 5 * winners avoids rounding twice: a stake of 100, three players and two
    // winners give 1200 / 10 = 120 each. At least one seat must still be in the hand, or winners
    // would be 0.
    const int share = stake_ * handPlayers_ * 4 / (5 * winners);
    for (auto& seat : seats_) {
        if (!seat || !seat->inHand)
            continue;
        // The hand is scored again here, so it may be cleared only after its own settlement.
        host_.settle(seat->player.id, stake_, deadwood(seat->hand) == best ? share : 0);
        seat->inHand = false;
        seat->hand.clear();
    }
    phase_ = Phase::Countdown;
    current_ = 0;
    awaitingKnock_ = 0;
    sendToAll(Packet(PacketId::NextHand)
                  .add(key::ROOM_ID, roomId_)
                  .add(key::START_COUNTER, static_cast<int>(rules_.restartMs))
                  .line());
    deadline_ = clock_.now() + rules_.restartMs;
}

// Needs a seat but neither a running hand nor the turn. Only the listed codes pass, and the sender
// receives the packet too.
Refusal Table::chat(PlayerId player, std::string_view code) {
    const int index = seatOf(player);
    if (index == 0)
        return Refusal::UnknownPlayer;
    if (std::find(kChatCodes.begin(), kChatCodes.end(), code) == kChatCodes.end())
        return Refusal::BadChatCode;
    sendToAll(Packet(PacketId::Chat)
                  .add(key::ROOM_ID, roomId_)
                  .add(key::POSITION_IDX, index)
                  .add(key::CODE, code)
                  .line());
    return Refusal::None;
}

void Table::tick() {
    if (!deadline_ || clock_.now() < *deadline_)
        return;
    // Cleared before the action, because the action usually sets the next deadline and a later
    // reset would wipe it out.
    deadline_.reset();
    switch (phase_) {
    case Phase::Waiting:
    case Phase::Countdown:
        startHand();
        return;
    case Phase::Playing:
        if (seatAt(current_)->player.isBot())
            playBotTurn();
        else
            playTimeout();
        return;
    case Phase::AwaitingKnock:
        endHand(awaitingKnock_, false);
        return;
    }
}

void Table::playTimeout() {
    const int index = current_;
    auto& seat = *seatAt(index);
    // The player emptied the hand by a spread or a hit and did not knock in time, so the server
    // knocks and does not count a missed turn.
    if (seat.hand.empty()) {
        endHand(index, false);
        return;
    }
    if (!drawn_)
        doFetch(index, stock_.empty() ? kOpenDeck : kClosedDeck, true);
    const PlayerId player = seat.player.id;
    // With a limit of 3, the first two misses in a row keep the seat and the third loses it.
    const bool losesSeat = ++seat.timeouts >= rules_.timeoutsToLoseSeat;
    doDiscard(index, bot::chooseDiscard(seat.hand, openCardTaken_), true);
    // Comes after the discard so that the turn is complete and the card is on the pile before the
    // seat is emptied.
    if (losesSeat)
        dropPlayer(player, kTimeoutsMessage);
}

// Plays the whole turn at once: draw, spread, hit, then discard or knock. Spreads and hits go
// through the same checks as a human's moves.
void Table::playBotTurn() {
    const int index = current_;
    const PlayerId bot = seatAt(index)->player.id;
    // A reference to the live hand, so both loops see it shrink with every accepted move. They end
    // for that reason, which means bot::findMeld and bot::findHit must suggest only moves that
    // spread and hit accept.
    const Cards& hand = seatAt(index)->hand;
    const bool takeOpen = !discardPile_.empty() && bot::completesMeld(hand, discardPile_.back());
    doFetch(index, takeOpen || stock_.empty() ? kOpenDeck : kClosedDeck, false);
    while (auto meld = bot::findMeld(hand)) {
        if (firstEmptyBox() == 0)
            break;
        spread(bot, *meld, firstEmptyBox());
    }
    while (auto move = bot::findHit(hand, boxCards()))
        hit(bot, {move->card}, move->box);
    // Nothing is left to discard, so the bot knocks directly.
    if (hand.empty()) {
        endHand(index, false);
        return;
    }
    doDiscard(index, bot::chooseDiscard(hand, openCardTaken_), false);
}

std::string Table::syncPacket() const {
    const Millis now = clock_.now();
    // A deadline that has passed but not yet been handled counts as 0, not as a negative time.
    const Millis left = deadline_ ? std::max<Millis>(0, *deadline_ - now) : 0;
    Packet packet(PacketId::GameSync);
    packet.add(key::RESTORE, true)
        .add(key::ROOM_ID, roomId_)
        .add(key::ROOM_STATE, isHandRunning() ? 3 : 2)
        .add(key::BET, stake_)
        .add(key::PRIZE, prize(std::max(2, isHandRunning() ? handPlayers_ : playerCount())))
        .add(key::ROUND_ID, round_)
        .key(key::SPREADBOXES);
    auto& writer = packet.writer();
    writer.StartObject();
    for (int box = 1; box <= kBoxCount; ++box)
        packet.add(std::string(key::BOX) + std::to_string(box), cardListText(boxes_[box - 1].cards));
    writer.EndObject();
    // While a knock is awaited current_ is 0, so the seat that owes the knock is reported in its
    // place.
    packet.add(key::CURRENT_POSITION_INDEX, phase_ == Phase::AwaitingKnock ? awaitingKnock_ : current_)
        .add(key::DEALER_POSITION_INDEX, dealerSeat_)
        .add(key::DEFAULT_TURN_TIMER, static_cast<int>(rules_.turnMs))
        .add(key::NEXT_ROUNDSTART_TIME, static_cast<int>(phase_ == Phase::Countdown ? left : 0))
        .add(key::TURN_TIMER, static_cast<int>(isHandRunning() ? left : 0))
        .add(key::SHUFFLE_COUNT, shuffleCount_)
        .key(key::POSITION_LIST);
    writer.StartArray();
    for (int index = 1; index <= kSeats; ++index) {
        const auto& seat = seatAt(index);
        if (!seat)
            continue;
        writer.StartObject();
        packet.add(key::PLAYER_ID, seat->player.id)
            .add(key::POSITION_IDX, index)
            .add(key::HAND_CARD_DETAIL, cardListText(seat->hand))
            .add(key::FETCH_COMPLETED, phase_ == Phase::Playing && index == current_ && drawn_)
            .add(key::WAIT, seat->wait)
            .add(key::PLAYER_NAME, seat->player.name)
            .add(key::PLAYER_LEVEL, seat->player.level)
            .add(key::PROFILE_PIC, seat->player.picture);
        writer.EndObject();
    }
    writer.EndArray();
    packet.add(key::OPEN_DECK_CARDS, cardListText(discardPile_))
        .add(key::CLOSED_DECK_CARDS, cardListText(stock_));
    return packet.line();
}

} // namespace refserver
