/*
 * Applies the moves of an online card table to lists of cards and works out how a hand ends. Seats
 * are first mapped to places on screen, and that place then picks the opponent's list, so the
 * player's seat has to be set before hands are dealt in. Card text is parsed into lists, and
 * draws, discards, spreads and hits pass cards between hands, decks and boxes. The knock and gin
 * checks read the arranged hand, which has to be rebuilt after the hand changes. The payout uses
 * the tie flags left by the knock decision, and clearing the hand resets them for the next deal.
 */
#include "online/GameState.h"

#include "cards/CardSequence.h"
#include "online/PacketCodes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <utility>

namespace {

// Scene nodes holding a table position's cards: one layout for two players, one for three.
constexpr std::string_view TWO_PLAYER_CARD_LAYOUT = "CardsPlayer";
constexpr std::string_view THREE_PLAYER_CARD_LAYOUT = "CardsPlayer7_";

constexpr int PLAYER_TABLE_POSITION = 1;
constexpr int FIRST_OPPONENT_POSITION = 2;
// One spread by the player raises the wait counter by this much, while decrementWait lowers it by
// one at a time.
constexpr int SPREAD_WAIT = 3;
// What is left of the stakes after the house share of 20 %, and a tie's half of it.
constexpr double POT_AFTER_HOUSE_SHARE = 0.8;
constexpr double TIE_SHARE = 0.5;
constexpr std::array TONK_TOTALS = {49, 50};

bool isMeld(std::span<const Card> cards) {
    return CardSequence::checkIsSameOfKind(cards) || CardSequence::checkIsSequence(cards);
}

CardList::iterator findCard(CardList& cards, int cardNumber) {
    return std::find_if(cards.begin(), cards.end(),
                        [cardNumber](const Card& card) { return card.getCardNumber() == cardNumber; });
}

// Takes the first card of each number out of the list; a card that is not there stays missing.
void removeCards(CardList& from, const CardList& cards) {
    // One copy goes for each entry, so a number listed twice takes out two cards if the list holds
    // two.
    for (const Card& card : cards) {
        auto found = findCard(from, card.getCardNumber());
        if (found != from.end())
            from.erase(found);
    }
}

void append(CardList& to, const CardList& cards) {
    to.insert(to.end(), cards.begin(), cards.end());
}

void moveCard(CardList& from, CardList& to, int cardNumber) {
    auto found = findCard(from, cardNumber);
    if (found == from.end())
        return;
    // The copy has to come before the erase, which invalidates the iterator.
    to.push_back(*found);
    from.erase(found);
}

void dropTopOfStock(CardList& closedDeck) {
    if (!closedDeck.empty())
        closedDeck.erase(closedDeck.begin());
}

// Counters raised from server values saturate instead of overflowing.
void raiseSaturating(int& counter, std::int64_t by) {
    // The sum is formed in 64 bits because by is 64 bits wide, then cut back to the int range:
    // INT_MAX - 1 raised by 3 ends at INT_MAX.
    counter = static_cast<int>(std::clamp<std::int64_t>(counter + by, INT_MIN, INT_MAX));
}

// Clamps before the cast, since converting a double outside the int range is undefined. The
// fraction is cut off, not rounded: 4.8 becomes 4.
int truncateToInt(double amount) {
    return static_cast<int>(std::clamp(amount, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

void GameState::currentGameCashDetails(int roomId, int bet, int prize) {
    // The bet is one player's stake; calculateWinAmount multiplies it by the number of players.
    // The prize stored here lasts only until that method overwrites it.
    currentRoomId = roomId;
    betAmount = bet;
    winAmount = prize;
}

void GameState::setPlayerPosition(int seat) {
    // Both this seat and the arrangement must be in place before the loop, because
    // getTablePosition reads them to place the opponents.
    playerIdx = seat;
    genrateSittingArrangement(seat);
    for (oppProfiles& opponent : opponents)
        opponent.tablePosition = getTablePosition(opponent.seat);
}

// Lists the seats in turn order starting from the given one, wrapping from the last seat to 1.
// With three seats and seat 2 the result is 2, 3, 1.
void GameState::genrateSittingArrangement(int seat) {
    for (int i = 0; i < seatCount; ++i) {
        tableSeats[i] = seat;
        // A seat from the server may be any number; the step stops at the largest one.
        seat = seat == seatCount ? 1 : (seat == INT_MAX ? INT_MAX : seat + 1);
    }
}

// With the arrangement 2, 3, 1 and the player on seat 2, seat 3 gives position 2 and seat 1 gives
// position 3.
int GameState::getTablePosition(int seat) const {
    if (seat == playerIdx)
        return PLAYER_TABLE_POSITION;
    for (int i = 0; i < seatCount; ++i) {
        if (tableSeats[i] == seat)
            return i + 1;
    }
    // opponentHand finds no list for -1, so a move for an unknown seat falls through without
    // effect.
    return -1;
}

void GameState::opponentProfileDetails(int seat, std::string name, int level, int playerId,
                                       std::string profilePic) {
    // The position is worked out from the arrangement as it stands now; setPlayerPosition renews
    // it if the player's seat is named later.
    opponents.push_back(
        {seat, getTablePosition(seat), std::move(name), level, playerId, std::move(profilePic)});
}

oppProfiles GameState::getOpponentProfile(int tablePosition) const {
    auto found =
        std::find_if(opponents.begin(), opponents.end(), [tablePosition](const oppProfiles& opponent) {
            return opponent.tablePosition == tablePosition;
        });
    // The empty record has table position 0, which no place on screen uses.
    return found == opponents.end() ? oppProfiles{} : *found;
}

std::vector<oppProfiles> GameState::getAllOpponent() const {
    // The positions are renewed in a copy, so the stored records stay as they are.
    std::vector<oppProfiles> all = opponents;
    for (oppProfiles& opponent : all)
        opponent.tablePosition = getTablePosition(opponent.seat);
    return all;
}

void GameState::onReplacePlayerPush(int tablePosition) {
    auto found =
        std::find_if(opponents.begin(), opponents.end(), [tablePosition](const oppProfiles& opponent) {
            return opponent.tablePosition == tablePosition;
        });
    // Only the profile goes; the cards dealt to that position stay in opponentCards. The shorter
    // list also changes the layout name and the number of stakes in the pot.
    if (found != opponents.end())
        opponents.erase(found);
}

// For n = 2 the name is CardsPlayer2 with at most one opponent and CardsPlayer7_2 with two.
std::string GameState::getPlayerCardLayoutName(int n) const {
    std::string name(opponents.size() <= 1 ? TWO_PLAYER_CARD_LAYOUT : THREE_PLAYER_CARD_LAYOUT);
    name += std::to_string(n);
    return name;
}

CardList GameState::parseCardsFromString(std::string_view text) {
    return parseCardList(text);
}

// Adds to the decks and hands already held and replaces only the spread boxes, so a fresh deal
// needs clearPlayerData first. Otherwise the new opponent lists would also land behind the old
// ones, where opponentHand does not look for them.
void GameState::currentGameCards(std::string_view openDeckText, std::string_view closedDeckText,
                                 const std::vector<_playerCardStruct>& hands,
                                 const std::vector<std::string>& boxTexts) {
    std::array<CardList, 2> opponentHands;
    for (const _playerCardStruct& hand : hands) {
        if (hand.seat == playerIdx) {
            append(playerCards, parseCardsFromString(hand.cards));
            continue;
        }
        // Position 2 becomes slot 0 and position 3 slot 1. An unknown seat gives -1 - 2 = -3 and
        // its hand is skipped.
        const int slot = getTablePosition(hand.seat) - FIRST_OPPONENT_POSITION;
        if (slot >= 0 && slot < static_cast<int>(opponentHands.size()))
            append(opponentHands[slot], parseCardsFromString(hand.cards));
    }

    spreadBoxes.clear();
    for (const std::string& boxText : boxTexts)
        spreadBoxes.push_back(parseCardsFromString(boxText));

    // Both lists are stored even when one is empty, which keeps position 3 at element 1 in a game
    // for two.
    for (CardList& hand : opponentHands)
        opponentCards.push_back(std::move(hand));
    append(openDeck, parseCardsFromString(openDeckText));
    append(closedDeck, parseCardsFromString(closedDeckText));
    gameStarted = true;
}

CardList GameState::getOpponentCards(int tablePosition) const {
    const CardList* hand = opponentHand(tablePosition);
    return hand ? *hand : CardList{};
}

// Stores the arrangement instead of returning it. Draws, discards, spreads and hits do not refresh
// it, so the knock and gin checks answer for the hand as it was at the last call.
void GameState::getPlayerSortedCard() {
    sortedCards = CardSequence().getSequence(playerCards, sortDetails);
}

// With opponentCards emptied, opponentHand finds nothing until the next deal. The winner
// positions, the turn timer and fetchedCompleted are not reset here and keep their last values.
void GameState::clearPlayerData() {
    shuffleCount = 0;
    currentFetchedDeck = -1;
    openDeck.clear();
    closedDeck.clear();
    playerCards.clear();
    opponentCards.clear();
    sortedCards.clear();
    spreadBoxes.clear();
    ownSpreadBoxes.clear();
    passDone = false;
    passAvailable = false;
    openDeckAllowed = false;
    knockFlag = false;
    ginFlag = false;
    bigGinFlag = false;
    playerWinner = false;
    playerUnderCut = false;
    gameStarted = false;
    gameSyncRestore = false;
    gameSyncRemainingTime = 0;
    wait = 0;
    tonk = false;
    opponentTonk = false;
    tie = false;
    allThreeWin = false;
}

int GameState::startRoundTurnStart(int seat, int timer) {
    turnTimer = timer;
    if (seat == playerIdx) {
        currentPlayer = PLAYER_TABLE_POSITION;
        return currentPlayer;
    }
    // Set before the search so that a seat not at the table replaces the former player with -1
    // instead of leaving that one current.
    currentPlayer = -1;
    for (int i = 0; i < seatCount; ++i) {
        if (tableSeats[i] == seat) {
            currentPlayer = i + 1;
            break;
        }
    }
    return currentPlayer;
}

void GameState::onGameSyncPositionDetails(int currentSeat, int dealerSeat, int turnTime,
                                          int /*nextRoundStart*/, int remainingSeconds, int shuffles) {
    // After a game sync the current player is kept as a seat; getCurrentPlayerTableIdx converts.
    currentPlayer = currentSeat;
    dealerPositionIdx = dealerSeat;
    turnTimer = turnTime;
    gameSyncRemainingTime = remainingSeconds;
    // canShuffleDeck answers true only at zero, so after a sync it follows the count passed in.
    shuffleCount = shuffles;
}

// Ends the passing phase and opens the discard pile for drawing; both flags go back to false in
// clearPlayerData.
void GameState::disablePass() {
    passDone = true;
    passAvailable = false;
    openDeckAllowed = true;
}

Card GameState::fetchCardByPlayer(int deck, int cardNumber) {
    currentFetchedDeck = deck;
    fetchedCompleted = true;
    // A draw from an empty discard pile never comes; should it, the number sent keeps the hand in
    // step with the server.
    Card card(cardNumber);
    if (deck == DeckType::OPEN && !openDeck.empty()) {
        // The top of the discard pile is the card drawn, whatever number came with it.
        card = openDeck.back();
        // The card was copied above, since back() no longer refers to it after the pop.
        openDeck.pop_back();
    } else if (deck != DeckType::OPEN) {
        // The stock only loses its first card, whatever that is; the card entering the hand is
        // built from the number passed in.
        dropTopOfStock(closedDeck);
    }
    playerCards.push_back(card);
    return card;
}

void GameState::onOpponentFetch(int tablePosition, int deck, int cardNumber) {
    CardList* hand = opponentHand(tablePosition);
    if (!hand)
        return;
    // The discard pile's top moves only when its number matches the one sent. On a mismatch pile
    // and hand stay unchanged, yet passing is still ended below.
    if (deck == DeckType::OPEN) {
        if (!openDeck.empty() && openDeck.back().getCardNumber() == cardNumber) {
            hand->push_back(openDeck.back());
            openDeck.pop_back();
        }
    } else {
        dropTopOfStock(closedDeck);
        hand->push_back(Card(cardNumber));
    }
    disablePass();
}

void GameState::discardCard(int cardNumber) {
    // The card goes to the end of the open deck, which is its top, so the next draw from that pile
    // takes it.
    moveCard(playerCards, openDeck, cardNumber);
}

void GameState::discardCardPush(int tablePosition, int cardNumber) {
    if (CardList* hand = opponentHand(tablePosition))
        moveCard(*hand, openDeck, cardNumber);
}

// The new stock comes from the text, not from the pile's own cards, which are dropped. Any stock
// still left stays on top, and canShuffleDeck answers false from here on until the count is reset.
void GameState::transferOpenDeckCards(std::string_view closedDeckText) {
    raiseSaturating(shuffleCount, 1);
    append(closedDeck, parseCardsFromString(closedDeckText));
    openDeck.clear();
}

CardList GameState::getSpreadBox(int index) const {
    if (index < 0 || index >= static_cast<int>(spreadBoxes.size()))
        return {};
    return spreadBoxes[index];
}

void GameState::spread(int box, std::string_view cards) {
    CardList* target = spreadBox(box);
    if (!target)
        return;
    // Raised only after the box was found, so a spread to an unknown box leaves the counter alone.
    // From 0 it goes to 3.
    raiseSaturating(wait, SPREAD_WAIT);
    // Recorded so that later hits on this box, by the player or an opponent, raise the wait
    // counter.
    ownSpreadBoxes.push_back(box);
    const CardList spreadCards = parseCardsFromString(cards);
    append(*target, spreadCards);
    removeCards(playerCards, spreadCards);
}

void GameState::spreadPush(int tablePosition, std::string_view cards, int box) {
    CardList* target = spreadBox(box);
    CardList* hand = opponentHand(tablePosition);
    // Both lookups are checked before anything changes, so cards cannot enter the box without a
    // hand to take them from.
    if (!target || !hand)
        return;
    const CardList spreadCards = parseCardsFromString(cards);
    append(*target, spreadCards);
    removeCards(*hand, spreadCards);
}

void GameState::hit(int box, std::string_view cards) {
    CardList* target = spreadBox(box);
    const CardList hitCards = parseCardsFromString(cards);
    // Text that yields no card would make front() invalid; leaving here also keeps the wait
    // counter untouched.
    if (!target || hitCards.empty())
        return;
    raiseWaitForOwnBox(box);
    target->push_back(hitCards.front());
    removeCards(playerCards, hitCards);
}

bool GameState::hitPush(int tablePosition, int box, std::string_view cards) {
    CardList* target = spreadBox(box);
    CardList* hand = opponentHand(tablePosition);
    const CardList hitCards = parseCardsFromString(cards);
    if (!target || !hand || hitCards.empty())
        return false;
    raiseWaitForOwnBox(box);
    const Card& card = hitCards.front();
    // On a run with card indexes 5, 6, 7, a 4 goes in front and the answer is false, while an 8
    // goes to the end and the answer is true. Only the box's first card is compared, so this
    // relies on runs being held lowest first. A box that is not a run takes the card at its end.
    const bool inFront =
        CardSequence::checkIsSequence(*target) && card.getCardIdx() < target->front().getCardIdx();
    target->insert(inFront ? target->begin() : target->end(), card);
    removeCards(*hand, hitCards);
    return !inFront;
}

int GameState::getTableBox(int box, int /*tablePosition*/) const {
    return box;
}

int GameState::getAvailableSpreadbox() const {
    auto empty =
        std::find_if(spreadBoxes.begin(), spreadBoxes.end(), [](const CardList& box) { return box.empty(); });
    // Adding one turns the element index into a box number: element 2 is box 3. Before a deal
    // there are no boxes, which also gives -1.
    return empty == spreadBoxes.end() ? -1 : static_cast<int>(empty - spreadBoxes.begin()) + 1;
}

bool GameState::isHitAllowed(int box, int cardNumber) const {
    const CardList* target = spreadBox(box);
    if (!target)
        return false;
    // The card is tried on a copy, so asking does not change the box.
    CardList cards = *target;
    cards.push_back(Card(cardNumber));
    return isMeld(cards);
}

bool GameState::isHitCardFront(int box, std::string_view cardText) const {
    const CardList* target = spreadBox(box);
    const CardList card = parseCardsFromString(cardText);
    if (!target || card.empty() || !CardSequence::checkIsSequence(*target))
        return false;
    const int rank = card.front().getCardIdx();
    // For a run with indexes 5, 6, 7 a 4 gives true and an 8 gives false, because the box holds
    // lower cards.
    return std::none_of(target->begin(), target->end(),
                        [rank](const Card& boxCard) { return boxCard.getCardIdx() < rank; });
}

void GameState::decrementWait() {
    if (wait > 0)
        --wait;
}

bool GameState::isKnockEnabled() {
    int deadwood = 0;
    // Each group is taken by value, so erasing the card to be discarded leaves the arrangement
    // intact. Skipping empty groups also keeps the erase below from being given the end iterator.
    for (CardList group : sortedCards) {
        if (group.empty() || isMeld(group))
            continue;
        // The highest card of an unmelded group is the one to be discarded.
        group.erase(std::max_element(group.begin(), group.end(), [](const Card& a, const Card& b) {
            return a.getCardIdx() < b.getCardIdx();
        }));
        deadwood += CardSequence::count_deadwood(group);
    }
    // Exactly 10 points still allow a knock; 11 do not. An empty arrangement adds up to 0 and
    // allows it as well.
    knockFlag = deadwood <= 10;
    return knockFlag;
}

bool GameState::isGinEnabled() {
    // Without an arrangement there is nothing to judge, so the previous answer stands.
    if (sortedCards.empty())
        return ginFlag;
    // A single card outside the melds is accepted, since it can be the discard. Two or more
    // unmelded cards in one group rule gin out.
    ginFlag = std::none_of(sortedCards.begin(), sortedCards.end(),
                           [](const CardList& group) { return group.size() >= 2 && !isMeld(group); });
    return ginFlag;
}

bool GameState::isBigGinEnabled() {
    // Stricter than gin: a lone leftover card must pass the meld test too. For an empty
    // arrangement all_of answers true.
    bigGinFlag = std::all_of(sortedCards.begin(), sortedCards.end(),
                             [](const CardList& group) { return isMeld(group); });
    return bigGinFlag;
}

int GameState::calculateDeadWoodPoints() const {
    // Counts the cards as held, so it does not depend on getPlayerSortedCard having run.
    return CardSequence::count_deadwood(playerCards);
}

int GameState::getOpponentDeadWood(int tablePosition) const {
    const CardList* hand = opponentHand(tablePosition);
    return hand ? CardSequence::count_deadwood(*hand) : 0;
}

bool GameState::startKnockProcess(bool /*byOpponent*/, int /*tablePosition*/) {
    // tie stays as it is: a hand is decided once, and clearPlayerData resets it before the next.
    int best = calculateDeadWoodPoints();
    winnerTblIdx = PLAYER_TABLE_POSITION;
    playerWinner = true;
    allThreeWin = false;
    for (const oppProfiles& opponent : opponents) {
        const int deadwood = getOpponentDeadWood(opponent.tablePosition);
        // A lower count cancels a tie found at a higher one. With 8 for the player and 8 and 5 for
        // the opponents, the first opponent ties, then the second wins alone. With 12 against 8
        // and 8, position 2 leads and position 3 becomes the second winner.
        if (deadwood < best) {
            playerWinner = false;
            winnerTblIdx = opponent.tablePosition;
            tie = false;
            best = deadwood;
        } else if (deadwood == best) {
            secondWinnerTblIdx = opponent.tablePosition;
            tie = true;
        }
    }
    // A tie may be between just two of the three, so every opponent is compared with the player:
    // 7, 7, 7 sets the flag, while 12, 8, 8 does not.
    if (tie && opponents.size() == 2) {
        const int own = calculateDeadWoodPoints();
        allThreeWin = std::all_of(opponents.begin(), opponents.end(), [&](const oppProfiles& opponent) {
            return getOpponentDeadWood(opponent.tablePosition) == own;
        });
    }
    return true;
}

void GameState::calculateWinAmount() {
    // The pot is every player's stake less the house share; a tie splits it between two, and when
    // all three tie each gets back the own stake less the house share.
    const double bet = betAmount;
    const int players = 1 + static_cast<int>(opponents.size());
    // Has to be tested before tie, which is also set when all three are level. A bet of 10 with
    // three players pays 8 each in that case, 12 each for a tie of two and 24 to a single winner.
    if (allThreeWin)
        winAmount = truncateToInt(bet * POT_AFTER_HOUSE_SHARE);
    else if (tie)
        winAmount = truncateToInt(bet * players * POT_AFTER_HOUSE_SHARE * TIE_SHARE);
    else
        winAmount = truncateToInt(bet * players * POT_AFTER_HOUSE_SHARE);
}

int GameState::getWinAmount() {
    // Recomputed on each call, so the result follows the current bet, opponents and tie flags and
    // replaces the stored prize.
    calculateWinAmount();
    return winAmount;
}

int GameState::getOpponentTonkIdx() const {
    // The shorter list bounds the loop; before a deal there are no hands and the answer is -1. A
    // match is answered as a seat, not as a table position.
    const std::size_t count = std::min(opponents.size(), opponentCards.size());
    for (std::size_t k = 0; k < count; ++k) {
        const int total = CardSequence::count_deadwood(opponentCards[k]);
        if (std::find(TONK_TOTALS.begin(), TONK_TOTALS.end(), total) != TONK_TOTALS.end())
            return opponents[k].seat;
    }
    return -1;
}

CardList* GameState::opponentHand(int tablePosition) {
    // as_const selects the const overload, without which this would call itself. Casting const
    // away is allowed because the object is not const here.
    return const_cast<CardList*>(std::as_const(*this).opponentHand(tablePosition));
}

const CardList* GameState::opponentHand(int tablePosition) const {
    // Checked before the subtraction, which could overflow for a very low number. Position 1, the
    // player's own, has no list here.
    if (tablePosition < FIRST_OPPONENT_POSITION)
        return nullptr;
    const int index = tablePosition - FIRST_OPPONENT_POSITION;
    if (index >= static_cast<int>(opponentCards.size()))
        return nullptr;
    // The pointer is good only until opponentCards is next cleared or added to, so callers use it
    // at once and do not keep it.
    return &opponentCards[index];
}

CardList* GameState::spreadBox(int box) {
    return const_cast<CardList*>(std::as_const(*this).spreadBox(box));
}

const CardList* GameState::spreadBox(int box) const {
    // Box numbers start at 1, so 0 is refused and the highest valid number equals the number of
    // boxes.
    if (box < 1 || box > static_cast<int>(spreadBoxes.size()))
        return nullptr;
    return &spreadBoxes[box - 1];
}

void GameState::raiseWaitForOwnBox(int box) {
    // A box the player spread to twice is recorded twice and raises the counter by 2; a box never
    // recorded adds 0.
    raiseSaturating(wait, std::count(ownSpreadBoxes.begin(), ownSpreadBoxes.end(), box));
}
