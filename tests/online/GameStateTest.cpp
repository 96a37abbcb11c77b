/*
 * Feeds a card table's state the calls that server messages lead to and reads the outcome back
 * through its getters. Many tests start from seatedTable(), which puts the player on seat 2 among
 * the opponents, or from dealtTable(), which then adds hands, decks and boxes. Cards named like AS
 * are turned into number lists by cards(), so that both sides compare as plain strings. Three
 * numberings meet here and must not be mixed: seats as the server sends them, table positions
 * counted from the player as 1, and boxes, which moves count from 1 but getSpreadBox() from 0.
 */
#include "online/GameState.h"

#include "CardNames.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// With the player on seat 2, seat and table position differ for all three players (2 is 1, 3 is 2,
// 1 is 3), so code that confuses the two numbers gives a visibly wrong result.
constexpr int OWN_SEAT = 2;
constexpr int LEFT_SEAT = 3;  // table position 2
constexpr int RIGHT_SEAT = 1; // table position 3

// Pads a short list with empty boxes: {"", "20,21,22"} fills the second box and leaves the other
// eight empty. A longer list would be cut to nine.
std::vector<std::string> nineBoxes(std::vector<std::string> boxes = {}) {
    boxes.resize(9);
    return boxes;
}

std::string text(const CardList& list) {
    return formatCardList(list);
}

// A three-player table, the player on seat 2, dealt with the named cards.
struct Deal {
    // These members only view their text, so whatever is passed in must outlive the Deal; string
    // literals and the case tables do.
    std::string_view own;
    std::string_view left;
    std::string_view right;
    std::string_view open = "";
    std::string_view closed = "";
    // A deal needs its nine boxes even when they are empty, because a state without boxes has
    // nowhere to put a spread.
    std::vector<std::string> boxes = nineBoxes();
};

// Takes 1 or 2 opponents. With one, seat 1 stays unoccupied, which lowers the number of players
// that the win amount is multiplied by.
GameState seatedTable(int opponents = 2) {
    GameState state;
    state.currentGameCashDetails(12, 500, 1200);
    state.setPlayerPosition(OWN_SEAT);
    state.opponentProfileDetails(LEFT_SEAT, "Ann", 4, 31, "pic3");
    if (opponents == 2)
        state.opponentProfileDetails(RIGHT_SEAT, "Bob", 9, 11, "pic1");
    return state;
}

// Seats the opponents first and deals afterwards. The hands go in by seat number, while later
// calls such as getOpponentCards() ask by table position, so the left hand is read back as 2 and
// the right hand as 3.
GameState dealtTable(const Deal& deal, int opponents = 2) {
    GameState state = seatedTable(opponents);
    std::vector<_playerCardStruct> hands = {{OWN_SEAT, cards(deal.own)}, {LEFT_SEAT, cards(deal.left)}};
    // With one opponent the right hand is left out of the deal altogether, so Deal::right has no
    // effect then. That differs from an empty text, which deals a hand without cards.
    if (opponents == 2)
        hands.push_back({RIGHT_SEAT, cards(deal.right)});
    state.currentGameCards(cards(deal.open), cards(deal.closed), hands, deal.boxes);
    return state;
}

TEST(GameStateTest, SeatsMapToTablePositionsFromTheOwnSeat) {
    struct Case {
        int ownSeat;
        int positionOfSeat[5]; // seats 0 to 4
    };
    // Positions run upwards from the own seat and wrap after seat 3: from own seat 2, seat 3 is
    // position 2 and seat 1 is position 3. Seats 0 and 4 lie just outside the table and give -1.
    const Case cases[] = {
        {1, {-1, 1, 2, 3, -1}},
        {2, {-1, 3, 1, 2, -1}},
        {3, {-1, 2, 3, 1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("own seat " + std::to_string(c.ownSeat));
        GameState state;
        state.setPlayerPosition(c.ownSeat);
        EXPECT_EQ(state.getPlayerIdx(), c.ownSeat);
        for (int seat = 0; seat <= 4; ++seat) {
            EXPECT_EQ(state.getTablePosition(seat), c.positionOfSeat[seat]) << "seat " << seat;
            // The turn is started on a copy, so each seat is tried against the same untouched
            // state.
            GameState turn = state;
            EXPECT_EQ(turn.startRoundTurnStart(seat, 15), c.positionOfSeat[seat]) << "turn of seat " << seat;
            EXPECT_EQ(turn.getTurnTimer(), 15);
        }
    }
}

TEST(GameStateTest, GameSyncKeepsTheCurrentPlayerAsASeat) {
    GameState state;
    state.setPlayerPosition(3);
    // The player to move is given as seat 1, which from own seat 3 is table position 2. The dealer
    // stays a seat number: seat 2 reads back as 2, although its table position would be 3.
    state.onGameSyncPositionDetails(1, 2, 30, 0, 10, 1);
    EXPECT_EQ(state.getCurrentPlayerTableIdx(), 2);
    EXPECT_EQ(state.getDealerPositionIDX(), 2);
    EXPECT_EQ(state.getTurnTimer(), 30);
    EXPECT_EQ(state.getGameSyncRemainingTime(), 10);
    // The last argument of the sync was 1, which already rules out a reshuffle.
    EXPECT_FALSE(state.canShuffleDeck());
}

TEST(GameStateTest, OpponentRecordsKeepOrderAndFollowTheOwnSeat) {
    GameState state;
    // A restore lists the opponents before it names the own seat.
    state.opponentProfileDetails(1, "Bob", 9, 11, "pic1");
    state.opponentProfileDetails(2, "Ann", 4, 31, "pic2");
    state.setPlayerPosition(3);

    // Positions are worked out from the own seat named last: from seat 3, Bob on seat 1 is at 2
    // and Ann on seat 2 is at 3. The records keep their order of arrival.
    const auto all = state.getAllOpponent();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Bob");
    EXPECT_EQ(all[0].tablePosition, 2);
    EXPECT_EQ(all[1].tablePosition, 3);
    const oppProfiles ann = state.getOpponentProfile(3);
    EXPECT_EQ(ann.seat, 2);
    EXPECT_EQ(ann.name, "Ann");
    EXPECT_EQ(ann.level, 4);
    EXPECT_EQ(ann.playerId, 31);
    EXPECT_EQ(ann.profilePic, "pic2");
    EXPECT_EQ(state.getPlayerCardLayoutName(2), "CardsPlayer7_2");

    // Position 1 is the player, who has no opponent record, so an empty profile with seat 0 comes
    // back.
    const oppProfiles none = state.getOpponentProfile(1);
    EXPECT_EQ(none.seat, 0);
    EXPECT_EQ(none.name, "");

    // The argument is a table position, not a seat: 2 removes Bob, who sits on seat 1, and not Ann
    // on seat 2. The layout name for that position changes with him.
    state.onReplacePlayerPush(2);
    ASSERT_EQ(state.getAllOpponent().size(), 1u);
    EXPECT_EQ(state.getAllOpponent()[0].name, "Ann");
    EXPECT_EQ(state.getPlayerCardLayoutName(2), "CardsPlayer2");
    // Position 2 is vacant by now, so a repeated push must leave Ann's record alone.
    state.onReplacePlayerPush(2);
    EXPECT_EQ(state.getAllOpponent().size(), 1u);
}

TEST(GameStateTest, DealSortsHandsByTablePosition) {
    struct Case {
        const char* label;
        std::vector<_playerCardStruct> hands;
        const char* own;
        const char* left;
        const char* right;
    };
    // Hands arrive in no fixed order and are matched by seat. A seat without a hand reads as
    // empty, and reading the malformed list stops at the x, so the 3 behind it is lost too.
    const Case cases[] = {
        {"all three seats",
         {{RIGHT_SEAT, "7,8"}, {OWN_SEAT, "1,2"}, {LEFT_SEAT, "4,5"}},
         "1,2",
         "4,5",
         "7,8"},
        {"only the player and table position 3", {{OWN_SEAT, "1,2"}, {RIGHT_SEAT, "7,8"}}, "1,2", "", "7,8"},
        {"a seat not at the table is ignored",
         {{OWN_SEAT, "1"}, {5, "9,10"}, {LEFT_SEAT, "4"}},
         "1",
         "4",
         ""},
        {"a malformed hand keeps what it read", {{OWN_SEAT, "1,2,x,3"}}, "1,2", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameState state = seatedTable();
        state.currentGameCards("30,31", "40,41,42", c.hands, nineBoxes({"", "20,21,22"}));
        EXPECT_TRUE(state.isGameStarted());
        EXPECT_EQ(text(state.getPlayerCards()), c.own);
        EXPECT_EQ(text(state.getOpponentCards(2)), c.left);
        EXPECT_EQ(text(state.getOpponentCards(3)), c.right);
        // No player sits at position 4; asking for it gives an empty list, as does asking for box
        // index 9 below.
        EXPECT_EQ(text(state.getOpponentCards(4)), "");
        EXPECT_EQ(text(state.getOpenDeckCards()), "30,31");
        EXPECT_EQ(state.getClosedDeckSize(), 3);
        EXPECT_EQ(text(state.getSpreadBox(0)), "");
        EXPECT_EQ(text(state.getSpreadBox(1)), "20,21,22");
        EXPECT_EQ(text(state.getSpreadBox(9)), "");
        // The answer counts from 1 and names the first empty box. Index 0 is empty here, so it is
        // box 1 even though box 2 is taken.
        EXPECT_EQ(state.getAvailableSpreadbox(), 1);
    }
}

TEST(GameStateTest, PlayerDrawsFromEitherDeck) {
    struct Case {
        const char* label;
        const char* open;
        int deck;
        const char* numberSent;
        const char* drawn;
        const char* openAfter;
        int closedAfter;
    };
    // The top of the open deck is its last card, so 5D 6D gives 6D. Only deck 1 means the open
    // deck, and once that is empty the number sent is trusted while the stock keeps its three
    // cards.
    const Case cases[] = {
        {"open deck gives its top card, whatever number comes", "5D 6D", 1, "AC", "6D", "5D", 3},
        {"closed deck gives the number sent and drops the top of the stock", "5D 6D", 2, "AC", "AC", "5D 6D",
         2},
        {"any other deck type is the closed deck", "5D 6D", 0, "2C", "2C", "5D 6D", 2},
        {"an empty open deck gives the number sent", "", 1, "7S", "7S", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameState state =
            dealtTable({.own = "AS 2S", .left = "", .right = "", .open = c.open, .closed = "QC JC KC"});
        // The returned card can differ from the number passed in, so a caller has to go on with
        // the returned one. In the first row AC is sent and 6D is drawn.
        const Card card = state.fetchCardByPlayer(c.deck, cardNumber(c.numberSent));
        EXPECT_EQ(card.getCardNumber(), cardNumber(c.drawn));
        // The drawn card goes to the end of the hand, which is not sorted by the draw.
        EXPECT_EQ(text(state.getPlayerCards()), cards(std::string("AS 2S ") + c.drawn));
        EXPECT_EQ(text(state.getOpenDeckCards()), cards(c.openAfter));
        EXPECT_EQ(state.getClosedDeckSize(), c.closedAfter);
        // The deck type is stored as it came: 0 is handled as the closed deck but still reads back
        // as 0.
        EXPECT_EQ(state.getCurrentFetchedDeck(), c.deck);
        EXPECT_TRUE(state.isFetchedCompleted());
    }
}

TEST(GameStateTest, OpponentDrawsFromEitherDeck) {
    struct Case {
        const char* label;
        int tablePosition;
        int deck;
        const char* numberSent;
        const char* handAfter;
        const char* openAfter;
        int closedAfter;
        bool passDone;
    };
    // Unlike the player's own draw, an opponent's draw from the open deck compares the number with
    // the top card. 5D lies under 6D, so nothing moves, yet the pass still counts as done. Without
    // a hand at the position, not even the flags change.
    const Case cases[] = {
        {"the open deck's top card moves", 2, 1, "6D", "3H 6D", "5D", 3, true},
        {"a number other than the open deck's top moves nothing", 2, 1, "5D", "3H", "5D 6D", 3, true},
        {"the closed deck gives the number sent", 3, 2, "KS", "4H KS", "5D 6D", 2, true},
        {"a table position without a hand changes nothing", 4, 2, "KS", "", "5D 6D", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameState state =
            dealtTable({.own = "AS", .left = "3H", .right = "4H", .open = "5D 6D", .closed = "QC JC KC"});
        // This call takes a table position, so 2 is the left hand and 3 the right one.
        state.onOpponentFetch(c.tablePosition, c.deck, cardNumber(c.numberSent));
        EXPECT_EQ(text(state.getOpponentCards(c.tablePosition)), cards(c.handAfter));
        EXPECT_EQ(text(state.getOpenDeckCards()), cards(c.openAfter));
        EXPECT_EQ(state.getClosedDeckSize(), c.closedAfter);
        EXPECT_EQ(state.isPassDone(), c.passDone);
        EXPECT_EQ(state.isOpenDeckAllowed(), c.passDone);
        EXPECT_FALSE(state.isPassAvailable());
    }
}

// A discard reaches the open deck only if the card was found in the hand named. Three of the five
// calls here miss and leave hand and deck as they were; the two that hit land on top in the order
// of the calls.
TEST(GameStateTest, DiscardsMoveTheFirstMatchingCardOntoTheOpenDeck) {
    GameState state = dealtTable({.own = "AS 2S 3S", .left = "3H 4H", .right = "", .open = "5D"});
    state.discardCard(cardNumber("2S"));
    state.discardCard(cardNumber("KD")); // not in the hand
    state.discardCardPush(2, cardNumber("4H"));
    state.discardCardPush(2, cardNumber("AS")); // not in that hand
    state.discardCardPush(5, cardNumber("3H")); // no such table position
    EXPECT_EQ(text(state.getPlayerCards()), cards("AS 3S"));
    EXPECT_EQ(text(state.getOpponentCards(2)), cards("3H"));
    EXPECT_EQ(text(state.getOpenDeckCards()), cards("5D 2S 4H"));
}

TEST(GameStateTest, ReshuffleTurnsTheOpenDeckIntoTheStock) {
    GameState state = dealtTable({.own = "AS", .left = "", .right = "", .open = "5D 6D 7D", .closed = "KC"});
    ASSERT_TRUE(state.canShuffleDeck());
    // One reshuffle uses up the permission, so canShuffleDeck() turns false until the hand is
    // cleared.
    state.transferOpenDeckCards(cards("6D 5D"));
    EXPECT_FALSE(state.canShuffleDeck());
    EXPECT_EQ(text(state.getOpenDeckCards()), "");
    EXPECT_EQ(state.getClosedDeckSize(), 3);
    EXPECT_EQ(state.fetchCardByPlayer(2, cardNumber("QC")).getCardNumber(), cardNumber("QC"));
    EXPECT_EQ(state.getClosedDeckSize(), 2);
}

// A table whose box 1 the player spread (a run 4S 5S 6S) and whose box 2 holds an opponent's
// set of sevens.
GameState tableWithBoxes() {
    GameState state = dealtTable({.own = "4S 5S 6S 3S 7S 7C", .left = "2S 8S 7D 9S", .right = "3D"});
    state.spread(1, cards("4S 5S 6S"));
    state.spreadPush(2, cards("7H 7S"), 2); // the opponent does not hold 7S: only its own cards leave
    return state;
}

TEST(GameStateTest, SpreadsFillBoxesFromTheHands) {
    GameState state = tableWithBoxes();
    EXPECT_EQ(text(state.getSpreadBox(0)), cards("4S 5S 6S"));
    EXPECT_EQ(text(state.getSpreadBox(1)), cards("7H 7S"));
    EXPECT_EQ(text(state.getPlayerCards()), cards("3S 7S 7C"));
    // Neither 7H nor 7S is in the left hand, so it keeps its four cards while the box is filled
    // from the message. The 7S in the player's own hand stays as well.
    EXPECT_EQ(text(state.getOpponentCards(2)), cards("2S 8S 7D 9S"));
    EXPECT_EQ(state.getWait(), 3);
    // Boxes 1 and 2 are taken, so the first free one is 3.
    EXPECT_EQ(state.getAvailableSpreadbox(), 3);
}

TEST(GameStateTest, HitsGoToTheEndOrTheFrontOfABox) {
    struct Case {
        const char* label;
        std::optional<int> byOpponent; // table position; none for the player's own hit
        int box;
        const char* hitCards;
        bool appended; // what an opponent's hit answers
        const char* boxAfter;
        const char* handAfter;
        int waitAfter;
    };
    // The wait is 3 before each hit and grows by one when a hit lands on box 1, which the player
    // spread, whoever makes it; hits on box 2 leave it alone. In the row with two cards only 7S
    // joins the box, but 3S leaves the hand too, so just 7C remains.
    const Case cases[] = {
        {"own hit on the own run", {}, 1, "7S", true, "4S 5S 6S 7S", "3S 7C", 4},
        {"own hit with a lower card still appends", {}, 1, "3S", true, "4S 5S 6S 3S", "7S 7C", 4},
        {"own hit on another player's box", {}, 2, "7C", true, "7H 7S 7C", "3S 7S", 3},
        {"only the first card of a hit joins the box", {}, 1, "7S 3S", true, "4S 5S 6S 7S", "7C", 4},
        {"opponent's lower card goes to the front of a run", 2, 1, "2S", false, "2S 4S 5S 6S", "8S 7D 9S", 4},
        {"opponent's higher card goes to the end of a run", 2, 1, "8S", true, "4S 5S 6S 8S", "2S 7D 9S", 4},
        {"opponent's lower card goes to the end of a set", 2, 2, "7D", true, "7H 7S 7D", "2S 8S 9S", 3},
        {"box 0 changes nothing", {}, 0, "7S", false, "", "3S 7S 7C", 3},
        {"box 10 changes nothing", 2, 10, "8S", false, "", "2S 8S 7D 9S", 3},
        {"a table position without a hand changes nothing", 4, 1, "8S", false, "4S 5S 6S", "", 3},
        {"no card changes nothing", 2, 1, "", false, "4S 5S 6S", "2S 8S 7D 9S", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameState state = tableWithBoxes();
        if (c.byOpponent) {
            // The answer tells the display at which end the card went: false for the front of a
            // run, and also false when nothing changed. hitPush() does not test for a meld: 8S is
            // put behind 4S 5S 6S although isHitAllowed() refuses it.
            EXPECT_EQ(state.hitPush(*c.byOpponent, c.box, cards(c.hitCards)), c.appended);
            EXPECT_EQ(text(state.getOpponentCards(*c.byOpponent)), cards(c.handAfter));
            EXPECT_EQ(text(state.getPlayerCards()), cards("3S 7S 7C"));
        } else {
            state.hit(c.box, cards(c.hitCards));
            EXPECT_EQ(text(state.getPlayerCards()), cards(c.handAfter));
        }
        // Box numbers become indexes by subtracting one, so box 0 reads index -1 and box 10 reads
        // index 9. Both are out of range and give an empty text.
        EXPECT_EQ(text(state.getSpreadBox(c.box - 1)), cards(c.boxAfter));
        EXPECT_EQ(state.getWait(), c.waitAfter);
        EXPECT_EQ(state.getTableBox(c.box, 2), c.box);
    }
}

TEST(GameStateTest, SpreadsOutsideTheBoxesChangeNothing) {
    // The first two values sit directly beside the valid range of 1 to 9. A refused spread must
    // also leave the cards in the hand, or they would vanish from the table.
    const int boxes[] = {0, 10, -1};
    for (int box : boxes) {
        SCOPED_TRACE(box);
        GameState state = dealtTable({.own = "4S 5S 6S", .left = "7H 7D 7C", .right = ""});
        state.spread(box, cards("4S 5S 6S"));
        state.spreadPush(2, cards("7H 7D 7C"), box);
        EXPECT_EQ(text(state.getPlayerCards()), cards("4S 5S 6S"));
        EXPECT_EQ(text(state.getOpponentCards(2)), cards("7H 7D 7C"));
        EXPECT_EQ(state.getWait(), 0);
        EXPECT_EQ(state.getAvailableSpreadbox(), 1);
    }
    // Before a deal there are no boxes at all: a spread to box 1 is ignored and the first free box
    // is -1.
    GameState undealt;
    undealt.spread(1, cards("4S 5S 6S"));
    EXPECT_EQ(undealt.getWait(), 0);
    EXPECT_EQ(undealt.getAvailableSpreadbox(), -1);
}

TEST(GameStateTest, HitQuestionsAskWhetherTheBoxStaysAMeld) {
    struct Case {
        int box;
        const char* card;
        bool allowed;
        bool inFront;
    };
    // Box 1 holds the run 4S 5S 6S: 7S and 3S extend it, 8S leaves a gap and 7H has the wrong
    // suit. Box 2 holds sevens, so 7D fits and 6H does not. Box 3 is empty and takes no hit.
    const Case cases[] = {
        {1, "7S", true, false}, {1, "3S", true, true},   {1, "8S", false, false}, {1, "7H", false, false},
        {2, "7D", true, false}, {2, "6H", false, false}, {3, "7D", false, false}, {0, "3S", false, false},
    };
    const GameState state = tableWithBoxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.card);
        EXPECT_EQ(state.isHitAllowed(c.box, cardNumber(c.card)), c.allowed);
        EXPECT_EQ(state.isHitCardFront(c.box, std::to_string(cardNumber(c.card))), c.inFront);
    }
}

TEST(GameStateTest, KnockGinAndBigGinLookAtTheArrangedHand) {
    struct Case {
        const char* hand;
        bool knock;
        bool gin;
        bool bigGin;
    };
    // Both melds count nothing, and one card may still be thrown away. With KH alone left over,
    // discarding it leaves 0, which is gin but not big gin; big gin needs a hand without a
    // leftover. In the last row nothing melds, and dropping the king still leaves 30.
    const Case cases[] = {
        // The highest unmelded card is the discard: K 9 2 leaves 11, K 8 2 leaves 10.
        {"AS 2S 3S 5H 5D 5C KH 9D 2C", false, false, false},
        {"AS 2S 3S 5H 5D 5C KH 8D 2C", true, false, false},
        {"AS 2S 3S 5H 5D 5C KH", true, true, false},
        {"AS 2S 3S 5H 5D 5C", true, true, true},
        {"KH QD JC 10S", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        GameState state = dealtTable({.own = c.hand, .left = "", .right = ""});
        // The three questions read the groups made by this call, so it has to come before them.
        state.getPlayerSortedCard();
        EXPECT_EQ(state.isKnockEnabled(), c.knock);
        EXPECT_EQ(state.isGinEnabled(), c.gin);
        EXPECT_EQ(state.isBigGinEnabled(), c.bigGin);
    }
}

TEST(GameStateTest, GinKeepsItsAnswerWithoutGroups) {
    GameState state = dealtTable({.own = "AS 2S 3S 9H", .left = "", .right = ""});
    state.getPlayerSortedCard();
    ASSERT_TRUE(state.isGinEnabled());
    // The run goes to a box and the last card to the open deck, so the next sort finds an empty
    // hand and produces no groups.
    state.spread(1, cards("AS 2S 3S"));
    state.discardCard(cardNumber("9H"));
    state.getPlayerSortedCard();
    ASSERT_TRUE(state.getCurrentSortedCards().empty());
    // With nothing to judge, the answer stays at the true given before the hand ran empty.
    EXPECT_TRUE(state.isGinEnabled());
}

TEST(GameStateTest, LowestDeadwoodDecidesTheHandAndTheWinAmount) {
    struct Case {
        const char* label;
        int opponents;
        const char* own;
        const char* left;
        const char* right;
        int winner;
        int secondWinner;
        bool tie;
        bool allThree;
        int winAmount; // stake 333
    };
    // The amount is stake times players times 0.8, cut to a whole number and shared by the
    // winners. 333 * 3 * 0.8 is 799.2, halved 399.6, and split three ways 266.4. When all three
    // tie, the second winner is position 3, not 2. JS ties 10H because both count ten.
    const Case cases[] = {
        {"player lowest", 2, "2S", "5S", "9S", 1, -1, false, false, 799},      // 333 * 3 * 0.8
        {"an opponent lowest", 2, "KS", "5S", "9S", 2, -1, false, false, 799}, //
        {"the later opponent lowest", 2, "KS", "9S", "5S", 3, -1, false, false, 799},
        {"player ties the first opponent", 2, "5S", "5H", "9S", 1, 2, true, false, 399}, // * 0.5
        {"both opponents tie below the player", 2, "KS QS", "5S", "5H", 2, 3, true, false, 399},
        {"all three tie", 2, "5S", "5H", "3D 2D", 1, 3, true, true, 266},           // 333 * 0.8
        {"one opponent, player wins", 1, "2S", "5S", "", 1, -1, false, false, 532}, // 333 * 2 * 0.8
        {"one opponent wins", 1, "9S", "5S", "", 2, -1, false, false, 532},
        {"one opponent ties", 1, "JS", "10H", "", 1, 2, true, false, 266},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameState state = dealtTable({.own = c.own, .left = c.left, .right = c.right}, c.opponents);
        // Replaces the stake of 500 set while seating. The 0 does not come back as the win amount,
        // which is worked out from the stake and the number of players.
        state.currentGameCashDetails(12, 333, 0);
        // The player at position 1 knocks in each row, but knocking does not decide the winner:
        // with KS against 5S the hand goes to position 2.
        EXPECT_TRUE(state.startKnockProcess(false, 1));
        EXPECT_EQ(state.getWinnerTblIdx(), c.winner);
        // A tie that includes the player still counts as the player winning, because the first
        // winner is then position 1.
        EXPECT_EQ(state.isPlayerWinner(), c.winner == 1);
        EXPECT_EQ(state.getSecondWinnerTblIdx(), c.secondWinner);
        EXPECT_EQ(state.isTie(), c.tie);
        EXPECT_EQ(state.allThreeWinGame(), c.allThree);
        EXPECT_EQ(state.getWinAmount(), c.winAmount);
    }
}

TEST(GameStateTest, WinAmountIsTruncatedFromDoublePrecision) {
    struct Case {
        int bet;
        int winAmount;
    };
    // A stake of 7 gives 16.8 and pays 16. The largest int would give about 5.2 billion, which
    // does not fit, so the amount stops at that same largest int.
    const Case cases[] = {{100, 240}, {500, 1200}, {5000, 12000}, {7, 16}, {1, 2}, {2147483647, 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bet);
        GameState state = dealtTable({.own = "2S", .left = "5S", .right = "9S"});
        state.currentGameCashDetails(1, c.bet, 0);
        state.startKnockProcess(false, 1);
        EXPECT_EQ(state.getWinAmount(), c.winAmount);
    }
}

TEST(GameStateTest, TonkIsAnOpponentHoldingFortyNineOrFifty) {
    struct Case {
        const char* left;
        const char* right;
        int seat;
    };
    // Cards count in full even where they would form a set: four kings are 40, so 9S makes 49 and
    // QS makes 50. The last row has 48 and 41, which both miss.
    const Case cases[] = {
        {"KS KH KD KC 9S", "AS", LEFT_SEAT},
        {"AS", "KS KH KD KC QS", RIGHT_SEAT},
        {"KS KH KD KC 8S", "KS KH KD KC AS", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const GameState state = dealtTable({.own = "2S", .left = c.left, .right = c.right});
        // The answer is a seat number, not a table position: the left opponent comes back as 3.
        EXPECT_EQ(state.getOpponentTonkIdx(), c.seat);
        EXPECT_FALSE(state.isTonk());
    }
}

TEST(GameStateTest, WaitCounterNeverDropsBelowZero) {
    GameState state;
    state.restoreWait(2);
    state.decrementWait();
    EXPECT_EQ(state.getWait(), 1);
    // This step takes the counter from 1 to 0; the one after it has to stay at 0.
    state.decrementWait();
    state.decrementWait();
    EXPECT_EQ(state.getWait(), 0);
}

TEST(GameStateTest, ServerValuesAtTheIntegerLimitsSaturate) {
    GameState state = tableWithBoxes();
    // Both moves below would raise the wait, the hit because box 1 is the player's own. A plain
    // addition would overflow here, which is undefined for int.
    state.restoreWait(INT_MAX);
    state.spread(3, cards("3S"));
    state.hit(1, cards("7S"));
    EXPECT_EQ(state.getWait(), INT_MAX);
    // The last argument starts the reshuffle count at its maximum, and the reshuffle after it must
    // not wrap the count round to a value that permits another.
    state.onGameSyncPositionDetails(0, 0, 0, 0, 0, INT_MAX);
    state.transferOpenDeckCards("");
    EXPECT_FALSE(state.canShuffleDeck());

    state.setPlayerPosition(INT_MAX);
    EXPECT_EQ(state.getTablePosition(INT_MAX), 1);
    // The distance between these two seats does not fit an int, so the mapping must not rely on a
    // plain subtraction.
    EXPECT_EQ(state.getTablePosition(INT_MIN), -1);
    EXPECT_EQ(state.getTablePosition(1), -1);
}

TEST(GameStateTest, TablePositionsAndBoxesAtTheIntegerLimitsHoldNothing) {
    GameState state = tableWithBoxes();
    // Turning box INT_MIN into an index by subtracting one would overflow, so the range has to be
    // checked first.
    for (int value : {INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(text(state.getOpponentCards(value)), "");
        EXPECT_EQ(text(state.getSpreadBox(value)), "");
        EXPECT_EQ(state.getOpponentDeadWood(value), 0);
        EXPECT_FALSE(state.hitPush(value, 1, cards("3S")));
        state.spread(value, cards("3S"));
    }
    EXPECT_EQ(text(state.getPlayerCards()), cards("3S 7S 7C"));
    EXPECT_EQ(state.getWait(), 3);
}

TEST(GameStateTest, ClearPlayerDataForgetsTheHandAndKeepsTheTable) {
    GameState state = tableWithBoxes();
    state.setSortDetails("BYSUIT");
    state.setGameSyncRestore(true);
    // Uses up the reshuffle, so that the true answer after clearing shows that the count was
    // reset. The calls around it likewise move other fields away from their cleared values.
    state.transferOpenDeckCards("");
    state.onOpponentFetch(2, 2, 9);
    state.getPlayerSortedCard();
    state.startKnockProcess(false, 1);

    state.clearPlayerData();
    EXPECT_TRUE(state.canShuffleDeck());
    // Clearing is not the same as a new state: the fetched deck becomes -1 where a fresh state has
    // 0, and isPlayerWinner() becomes false where a fresh state says true.
    EXPECT_EQ(state.getCurrentFetchedDeck(), -1);
    EXPECT_EQ(text(state.getPlayerCards()), "");
    EXPECT_EQ(text(state.getOpponentCards(2)), "");
    EXPECT_EQ(state.getClosedDeckSize(), 0);
    EXPECT_TRUE(state.getCurrentSortedCards().empty());
    EXPECT_EQ(state.getAvailableSpreadbox(), -1);
    EXPECT_EQ(state.getWait(), 0);
    EXPECT_FALSE(state.isPassDone());
    EXPECT_FALSE(state.isOpenDeckAllowed());
    EXPECT_FALSE(state.isGameStarted());
    EXPECT_FALSE(state.getGameSyncRestore());
    EXPECT_FALSE(state.isPlayerWinner());
    EXPECT_FALSE(state.isTie());

    // From here on come the values that belong to the room and not to the hand. They must survive,
    // since the next deal does not send them again.
    EXPECT_EQ(state.getCurrentRoomId(), 12);
    EXPECT_EQ(state.getBetAmount(), 500);
    EXPECT_EQ(state.getPlayerIdx(), OWN_SEAT);
    EXPECT_EQ(state.getSortDetails(), "BYSUIT");
    EXPECT_EQ(state.getAllOpponent().size(), 2u);
    // The next deal starts from nothing.
    state.currentGameCards("", "", {{OWN_SEAT, "1"}}, nineBoxes());
    EXPECT_EQ(text(state.getPlayerCards()), "1");
}

TEST(GameStateTest, StartsWithTheDocumentedDefaults) {
    const GameState state;
    EXPECT_EQ(state.getSortDetails(), "BYRANK");
    EXPECT_EQ(state.getCurrentFetchedDeck(), 0);
    EXPECT_TRUE(state.isPlayerWinner());
    EXPECT_EQ(state.getWinnerTblIdx(), 1);
    EXPECT_EQ(state.getSecondWinnerTblIdx(), -1);
    // With no seat named yet, seat 2 maps to position 2, just as it does from own seat 1.
    EXPECT_EQ(state.getTablePosition(2), 2);
    EXPECT_EQ(state.getPlayerCardLayoutName(1), "CardsPlayer1");
}

} // namespace

// Chat and alerts are checked on the main thread while the packet worker takes the next table
// message; the sanitizer build reports a race here if those fields are plain.
TEST(GameStateTest, RoomHandAndSeatsMayBeReadWhileTheWorkerWritesThem) {
    GameState state;
    std::thread worker([&state] {
        for (int round = 1; round <= 2000; ++round) {
            state.currentGameCashDetails(round, 500, 1200);
            // Cycles the own seat through 2, 3 and 1, so it changes on each round.
            state.setPlayerPosition(round % 3 + 1);
            state.setGameStarted(round % 2 == 0);
        }
    });
    int lastRoom = 0;
    for (int read = 0; read < 2000; ++read) {
        const int room = state.getCurrentRoomId();
        // The worker writes rising room numbers, so a reader may skip some but must not see an
        // older one after a newer one. Equal values are fine when it reads twice between two
        // writes.
        EXPECT_GE(room, lastRoom);
        lastRoom = room;
        state.getTablePosition(2);
        state.isGameStarted();
    }
    // The final values are certain only after the join. Round 2000 leaves the own seat at 2000 % 3
    // + 1 = 3, and the own seat is position 1 whatever its number.
    worker.join();
    EXPECT_EQ(state.getCurrentRoomId(), 2000);
    EXPECT_EQ(state.getTablePosition(state.getPlayerIdx()), 1);
}
