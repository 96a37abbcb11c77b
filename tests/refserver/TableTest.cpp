/*
 * Plays hands at a card table and checks the messages, balances and refusals that come out. The
 * fixture gives the table a clock that moves only on request, a dealer with a fixed card order and
 * a host that records everything, so each run is the same. A test seats players, lets time pass to
 * start the deal, makes moves, and then looks up the last message of a given id in a player's
 * inbox. Many events have two ids, one for the player who acts and one for the others: 213 and 214
 * for a draw, 215 and 216 for a discard, 221 and 222 for a spread.
 */
#include "refserver/Table.h"

#include "RefserverTestSupport.h"

#include <functional>
#include <memory>

using namespace refserver;
using refserver::testing::card;
using refserver::testing::cards;
using refserver::testing::Message;
using refserver::testing::RecordingHost;
using refserver::testing::scriptedDeck;
using refserver::testing::StackedDealer;

namespace {

constexpr PlayerId kAnn = 1; // sits first: seat 1, the first dealer
constexpr PlayerId kBob = 2; // seat 2: dealt first, plays first
constexpr PlayerId kCy = 3;
constexpr int kStake = 100;
// Passed to fetch to draw from the stock; 1 takes the open card instead.
constexpr int kClosed = 0;

// Owns a table together with everything it depends on. Tests reach into the public members to move
// time, change balances and read messages.
class Fixture {
public:
    explicit Fixture(TableRules rules = {}, Cards deck = scriptedDeck())
        : dealer(std::move(deck)), rules(rules) {
        table = std::make_unique<Table>(7, kStake, rules, host, dealer, clock);
        // Ten stakes each, so nobody is short of money unless a test lowers a balance. A player
        // who has paid for one hand stands at 900.
        for (PlayerId id : {kAnn, kBob, kCy})
            host.balance[id] = 1000;
    }

    void seat(PlayerId id) { table->seat({id, "Player " + std::to_string(id), 3, "avatar1"}); }
    // Moving the clock does nothing by itself; the table acts on elapsed time when tick is called.
    // The time passes in one jump followed by a single tick.
    void pass(Millis ms) {
        clock.advance(ms);
        table->tick();
    }
    // Ann and Bob seated and dealt; Bob's turn.
    void dealTwo() {
        // The order of seating fixes the seats: Ann gets 1 and Bob gets 2. Two players do not fill
        // the table, so the deal comes only after the seat wait.
        seat(kAnn);
        seat(kBob);
        pass(rules.seatWaitMs);
    }
    // Reads the seat on turn from the latest 212 message in Ann's inbox, or gives 0 before the
    // first one. It is useful only while Ann sits at the table and receives those messages.
    int lastTurn() const { return host.last(kAnn, 212) ? host.last(kAnn, 212)->number("POSITION_IDX") : 0; }

    // The table is declared last, so the clock, dealer and host it refers to are built before it
    // and destroyed after it.
    ManualClock clock;
    StackedDealer dealer;
    RecordingHost host;
    TableRules rules;
    std::unique_ptr<Table> table;
};

// The scripted hand without the checks: Bob lays everything down on his second turn and knocks.
void bobGoesOut(Fixture& f) {
    // Elements of a braced list are evaluated from left to right, so the moves are played in the
    // order written while the array is filled; the results are checked afterwards. The run in
    // diamonds goes to box 3 because Ann spreads nothing here.
    const Refusal moves[] = {
        f.table->fetch(kBob, kClosed),
        f.table->spread(kBob, cards("2S 3S 4S"), 1),
        f.table->spread(kBob, cards("5H 5D 5C"), 2),
        f.table->hit(kBob, cards("AS"), 1),
        f.table->discard(kBob, card("KC")),
        f.table->fetch(kAnn, kClosed),
        f.table->discard(kAnn, card("QC")),
        f.table->fetch(kBob, kClosed),
        f.table->spread(kBob, cards("7D 8D 9D"), 3),
        f.table->hit(kBob, cards("10D"), 3),
        f.table->knock(kBob),
    };
    for (auto refusal : moves)
        EXPECT_EQ(refusal, Refusal::None);
}

TEST(Table, PlaysAScriptedHandToAKnockAndPaysTheWinner) {
    Fixture f;
    f.dealTwo();
    const auto deal = f.host.last(kAnn, 211);
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->number("DEALER_POSITION_IDX"), 1);
    EXPECT_EQ(deal->text("OPEN_DECK_CARDS"), std::to_string(card("KD")));
    EXPECT_EQ(cardListText(*parseCardList(deal->text("CLOSED_DECK_CARDS"))).size(),
              deal->text("CLOSED_DECK_CARDS").size());
    // Two hands of ten and one open card leave 52 - 20 - 1 = 31 cards in the stock.
    EXPECT_EQ(parseCardList(deal->text("CLOSED_DECK_CARDS"))->size(), 31u);
    EXPECT_EQ(f.host.last(kBob, 212)->number("POSITION_IDX"), 2);
    EXPECT_EQ(f.host.balance[kAnn], 900) << "the stake is taken at the deal";

    ASSERT_EQ(f.table->fetch(kBob, kClosed), Refusal::None);
    // The scripted deck has KC, QC and 10D on top of the stock, so Bob draws KC, Ann QC, and Bob
    // 10D on his second turn.
    EXPECT_EQ(f.host.last(kBob, 213)->number("FETCHED_CARD"), card("KC"));
    EXPECT_EQ(f.host.last(kAnn, 214)->number("FETCHED_CARD"), card("KC"));
    // Given out of order on purpose, to show that the table sorts a run before announcing it.
    ASSERT_EQ(f.table->spread(kBob, cards("3S 2S 4S"), 1), Refusal::None);
    EXPECT_EQ(f.host.last(kBob, 221)->text("CARDS"), cardListText(cards("2S 3S 4S")))
        << "runs are laid in order";
    ASSERT_EQ(f.table->spread(kBob, cards("5H 5D 5C"), 2), Refusal::None);
    EXPECT_EQ(f.host.last(kAnn, 222)->number("BOX"), 2);
    ASSERT_EQ(f.table->hit(kBob, cards("AS"), 1), Refusal::None);
    EXPECT_EQ(f.host.last(kAnn, 220)->text("CARDS"), std::to_string(card("AS")));
    ASSERT_EQ(f.table->discard(kBob, card("KC")), Refusal::None);
    EXPECT_EQ(f.host.last(kBob, 215)->number("NEXT_POSITION_IDX"), 1);
    EXPECT_EQ(f.host.last(kAnn, 216)->number("DISCARDED_CARD"), card("KC"));
    EXPECT_EQ(f.lastTurn(), 1);

    ASSERT_EQ(f.table->fetch(kAnn, kClosed), Refusal::None);
    ASSERT_EQ(f.table->spread(kAnn, cards("10H JH QH"), 3), Refusal::None);
    ASSERT_EQ(f.table->hit(kAnn, cards("5S"), 1), Refusal::None);
    f.pass(5'000);
    const Message sync(f.table->syncPacket());
    EXPECT_EQ(sync.number("ROOM_STATE"), 3);
    // Five of the thirty seconds of Ann's turn have passed. Her spread and hit came before that
    // and did not use up any time.
    EXPECT_EQ(sync.number("TURN_TIMER"), 25'000);
    EXPECT_EQ(sync["SPREADBOXES"]["BOX1"].GetString(), cardListText(cards("AS 2S 3S 4S 5S")))
        << "the ace went in front, the five behind";
    EXPECT_TRUE(sync["POSITION_LIST"][0]["FETCH_COMPLETED"].GetBool());
    ASSERT_EQ(f.table->discard(kAnn, card("QC")), Refusal::None);

    ASSERT_EQ(f.table->fetch(kBob, kClosed), Refusal::None);
    // Ann's hearts took box 3, so box 4 is the first empty one. With 10D added to the run Bob
    // holds no cards, which a knock requires.
    ASSERT_EQ(f.table->spread(kBob, cards("7D 8D 9D"), 4), Refusal::None);
    ASSERT_EQ(f.table->hit(kBob, cards("10D"), 4), Refusal::None);
    ASSERT_EQ(f.table->knock(kBob), Refusal::None);
    EXPECT_FALSE(f.host.last(kBob, 270)->flag("DRAWN"));
    EXPECT_EQ(f.host.last(kAnn, 271)->number("POSITION_IDX"), 2);
    // Two stakes make 200, a fifth of that is 40, and the remaining 160 brings Bob to 1060.
    EXPECT_EQ(f.host.balance[kBob], 900 + 160) << "the pot is two stakes less a fifth";
    EXPECT_EQ(f.host.balance[kAnn], 900);
    EXPECT_EQ(f.host.last(kAnn, 230)->number("START_COUNTER"), 10'000);

    f.pass(f.rules.restartMs);
    EXPECT_EQ(f.host.count(kAnn, 211), 2) << "the next hand is dealt after the countdown";
    // The deal moves on from seat 1 to seat 2.
    EXPECT_EQ(f.host.last(kAnn, 211)->number("DEALER_POSITION_IDX"), 2);
}

TEST(Table, RefusedMovesLeaveTheTableUnchanged) {
    using Move = std::function<Refusal(Table&)>;
    const Move none = [](Table&) { return Refusal::None; };
    const Move bobDraws = [](Table& t) { return t.fetch(kBob, kClosed); };
    // The result of the draw is not looked at here. Should it fail, the spread would be refused
    // too, and the assertion on the setup would report it.
    const Move bobSpreads = [](Table& t) {
        t.fetch(kBob, kClosed);
        return t.spread(kBob, cards("2S 3S 4S"), 1);
    };
    struct Case {
        const char* label;
        Move setup, refused;
        Refusal expected;
    };
    // Each setup makes the other conditions hold, so the expected refusal is the one under test.
    // For example, 5H has the right rank for 2S 3S 4S but the wrong suit, AS would fit if KC did
    // not come with it, and box 2 is refused because box 1 is still empty.
    const Case cases[] = {
        {"draw out of turn", none, [](Table& t) { return t.fetch(kAnn, kClosed); }, Refusal::NotYourTurn},
        {"discard before the draw", none, [](Table& t) { return t.discard(kBob, card("2S")); },
         Refusal::NotDrawn},
        {"spread before the draw", none, [](Table& t) { return t.spread(kBob, cards("2S 3S 4S"), 1); },
         Refusal::NotDrawn},
        {"second draw", bobDraws, [](Table& t) { return t.fetch(kBob, 1); }, Refusal::AlreadyDrawn},
        {"discard of a card not held", bobDraws, [](Table& t) { return t.discard(kBob, card("5S")); },
         Refusal::CardNotInHand},
        {"spread that is no meld", bobDraws, [](Table& t) { return t.spread(kBob, cards("2S 3S 5H"), 1); },
         Refusal::NotAMeld},
        {"spread of cards not held", bobDraws, [](Table& t) { return t.spread(kBob, cards("10H JH QH"), 1); },
         Refusal::CardNotInHand},
        {"spread past the first empty box", bobDraws,
         [](Table& t) { return t.spread(kBob, cards("2S 3S 4S"), 2); }, Refusal::BadBox},
        {"box out of range", bobDraws, [](Table& t) { return t.spread(kBob, cards("2S 3S 4S"), 10); },
         Refusal::BadBox},
        {"hit on an empty box", bobDraws, [](Table& t) { return t.hit(kBob, cards("AS"), 1); },
         Refusal::BadBox},
        {"hit that does not fit", bobSpreads, [](Table& t) { return t.hit(kBob, cards("5H"), 1); },
         Refusal::DoesNotFit},
        {"hit of two cards", bobSpreads, [](Table& t) { return t.hit(kBob, cards("AS KC"), 1); },
         Refusal::DoesNotFit},
        {"open card thrown back", [](Table& t) { return t.fetch(kBob, 1); },
         [](Table& t) { return t.discard(kBob, card("KD")); }, Refusal::OpenCardBack},
        {"knock with cards in hand", bobDraws, [](Table& t) { return t.knock(kBob); }, Refusal::HandNotEmpty},
        {"unknown chat code", none, [](Table& t) { return t.chat(kAnn, "M7"); }, Refusal::BadChatCode},
        {"player from elsewhere", none, [](Table& t) { return t.fetch(99, kClosed); },
         Refusal::UnknownPlayer},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        Fixture f;
        f.dealTwo();
        ASSERT_EQ(row.setup(*f.table), Refusal::None);
        // The packet contains the remaining turn time, so the comparison works only because the
        // clock stands still between the two calls.
        const std::string before = f.table->syncPacket();
        const auto seen = f.host.inbox;
        EXPECT_EQ(row.refused(*f.table), row.expected);
        EXPECT_EQ(f.table->syncPacket(), before);
        EXPECT_EQ(f.host.inbox, seen) << "a refused move tells nobody anything";
    }
}

TEST(Table, TurnsThePileIntoANewStockOnceAndThenDeclaresTheHandDrawn) {
    // Equal deadwood (55 each), so the drawn hand is a tie.
    Cards deck = cards("AS 2H 3D 4C 5S 6H 7D 8C 9S 10H AH 2D 3C 4S 5H 6D 7C 8S 9H 10D");
    Fixture f({}, deck);
    f.dealTwo();
    int reshuffles = 0;
    // A copy of the discard pile kept by the test, starting with the open card. Each player throws
    // back the card just drawn, so both hands stay as dealt and the pile grows by one card a turn.
    Cards pile = *parseCardList(f.host.last(kAnn, 211)->text("OPEN_DECK_CARDS"));
    // The first stock has 31 cards and the pile can return at most 32, so the hand ends well
    // before 200 turns. The limit only stops a table that never finishes.
    for (int turn = 0; turn < 200 && !f.host.last(kAnn, 271) && !f.host.last(kBob, 271); ++turn) {
        const PlayerId player = f.lastTurn() == 1 ? kAnn : kBob;
        ASSERT_EQ(f.table->fetch(player, kClosed), Refusal::None);
        const auto drawn = f.host.last(player, 213);
        // The draw message lists a stock only when the pile was turned over for that draw. The
        // order matches the pile exactly because the stacked dealer does not shuffle.
        if (drawn->text("CLOSED_DECK_CARDS") != "") {
            ++reshuffles;
            EXPECT_EQ(*parseCardList(drawn->text("CLOSED_DECK_CARDS")), pile) << "the pile becomes the stock";
            EXPECT_EQ(f.host.last(player == kAnn ? kBob : kAnn, 214)->text("CLOSED_DECK_CARDS"),
                      drawn->text("CLOSED_DECK_CARDS"));
            EXPECT_EQ(Message(f.table->syncPacket()).number("SHUFFLE_COUNT"), 1);
            // The whole pile went into the stock, so no open card is left until the next discard.
            EXPECT_EQ(Message(f.table->syncPacket()).text("OPEN_DECK_CARDS"), "");
        }
        const int card = drawn->number("FETCHED_CARD");
        ASSERT_EQ(f.table->discard(player, card), Refusal::None);
        pile.push_back(card);
    }
    EXPECT_EQ(reshuffles, 1);
    for (PlayerId player : {kAnn, kBob}) {
        SCOPED_TRACE(player);
        const auto end = f.host.last(player, 271);
        ASSERT_TRUE(end);
        EXPECT_TRUE(end->flag("DRAWN"));
        // Half of the 160 goes to each player, giving 980.
        EXPECT_EQ(f.host.balance[player], 900 + 80) << "a tie splits the pot";
    }
}

TEST(Table, PlaysTimedOutTurnsAndTakesTheSeatAfterThreeInARow) {
    Fixture f;
    f.dealTwo();
    for (int timeout = 1; timeout <= 3; ++timeout) {
        SCOPED_TRACE(timeout);
        // Stops one millisecond short of the limit, so that the next single millisecond must
        // trigger the turn.
        f.pass(f.rules.turnMs - 1);
        EXPECT_EQ(f.host.count(kBob, 213), timeout - 1) << "nothing happens before the turn time is up";
        f.pass(1);
        EXPECT_TRUE(f.host.last(kBob, 213)->flag("TIMED_OUT"));
        EXPECT_TRUE(f.host.last(kBob, 215)->flag("TIMED_OUT"));
        EXPECT_EQ(f.host.count(kAnn, 214), timeout);
        EXPECT_EQ(f.host.count(kAnn, 216), timeout);
        // After the third timeout Bob's seat is gone and the hand is over, so Ann has no turn to
        // play.
        if (timeout == 3)
            break;
        ASSERT_EQ(f.lastTurn(), 1);
        // Ann's own turn comes in between, which shows that another player's move does not reset
        // Bob's count of timeouts.
        ASSERT_EQ(f.table->fetch(kAnn, kClosed), Refusal::None);
        ASSERT_EQ(f.table->discard(kAnn, f.host.last(kAnn, 213)->number("FETCHED_CARD")), Refusal::None);
    }
    EXPECT_EQ(f.host.last(kAnn, 240)->number("POSITION_IDX"), 2);
    EXPECT_TRUE(f.host.last(kBob, 112)) << "the player is told why the seat is gone";
    EXPECT_EQ(f.table->seatOf(kBob), 0);
    EXPECT_EQ(f.host.releasedPlayers, std::vector<PlayerId>{kBob});
    EXPECT_TRUE(f.host.last(kAnn, 236)) << "alone at the table, Ann waits for new players";
    EXPECT_EQ(f.host.balance[kAnn], 900 + 160) << "and takes the pot by forfeit";
    EXPECT_EQ(f.host.balance[kBob], 900);
}

TEST(Table, DealsWhenThreeSitOrWhenTwoHaveWaited) {
    Fixture two;
    two.seat(kAnn);
    two.seat(kBob);
    two.pass(two.rules.seatWaitMs - 1);
    EXPECT_FALSE(two.host.last(kAnn, 211));
    two.pass(1);
    ASSERT_TRUE(two.host.last(kAnn, 211));
    EXPECT_EQ(parseCardList(two.host.last(kAnn, 211)->text("CLOSED_DECK_CARDS"))->size(), 52u - 20 - 1);

    Fixture three;
    for (PlayerId id : {kAnn, kBob, kCy})
        three.seat(id);
    // No time passes and no tick is made here: seating the third player starts the deal by itself.
    const auto deal = three.host.last(kCy, 211);
    ASSERT_TRUE(deal) << "a full table deals at once";
    EXPECT_EQ(deal->text("OPEN_DECK_CARDS").empty(), false);
    const auto& hands = (*deal)["POSITION_DETAIL_LIST"];
    ASSERT_EQ(hands.Size(), 3u);
    // Three players get seven cards each, where two get ten.
    for (const auto& hand : hands.GetArray())
        EXPECT_EQ(parseCardList(hand["HAND_CARD_DETAIL"].GetString())->size(), 7u);
    EXPECT_EQ(three.host.count(kAnn, 207), 2) << "one join message per other player";
    // Three stakes less a fifth: 300 - 60 = 240.
    EXPECT_EQ(three.host.last(kCy, 205)->number("PRIZE"), kStake * 3 * 4 / 5);
}

TEST(Table, AHandOfThreeGoesOnWhenThePlayerOnTurnLeaves) {
    Fixture f;
    for (PlayerId id : {kAnn, kBob, kCy})
        f.seat(id);
    ASSERT_EQ(f.lastTurn(), 2);
    // Two players remain, enough to continue, so the turn passes from seat 2 to seat 3 instead of
    // the hand ending by forfeit.
    f.table->remove(kBob);
    EXPECT_EQ(f.host.last(kAnn, 240)->number("POSITION_IDX"), 2);
    EXPECT_EQ(f.host.last(kCy, 240)->number("POSITION_IDX"), 2);
    EXPECT_EQ(f.lastTurn(), 3);
    EXPECT_TRUE(f.table->isHandRunning());
}

TEST(Table, ResetsWhenTooFewPlayersCanPayForTheNextHand) {
    Fixture f;
    f.dealTwo();
    bobGoesOut(f);
    // One below the stake is the highest balance that cannot pay. It is set after the hand ends
    // and before the restart, when the table checks who can play on.
    f.host.balance[kAnn] = kStake - 1;
    f.pass(f.rules.restartMs);
    EXPECT_TRUE(f.host.last(kAnn, 112)) << "Ann is told why she left";
    EXPECT_EQ(f.host.releasedPlayers, std::vector<PlayerId>{kAnn});
    EXPECT_EQ(f.host.last(kBob, 240)->number("POSITION_IDX"), 1);
    EXPECT_TRUE(f.host.last(kBob, 236));
    EXPECT_EQ(f.host.count(kBob, 211), 1) << "no second hand";
    // Bob keeps his 1060, as no stake is taken for a hand that is not dealt.
    EXPECT_EQ(f.host.balance[kBob], 900 + 160);
}

TEST(Table, BotsFillTheEmptySeatsAndPlayTheHandToTheEnd) {
    TableRules rules;
    rules.bots = true;
    rules.botDelayMs = 100;
    // An empty top leaves the deck in plain number order, so this hand too is the same on each
    // run.
    Fixture f(rules, {});
    f.seat(kAnn);
    f.pass(rules.seatWaitMs);
    EXPECT_EQ(f.host.count(kAnn, 207), 2);
    ASSERT_TRUE(f.host.last(kAnn, 211));
    // Ann draws and throws back whatever she gets; the bots play their own way.
    for (int step = 0; step < 2'000 && !f.host.last(kAnn, 230); ++step) {
        // The draw doubles as a check that Ann can act: if it is refused, the step just lets time
        // pass.
        if (f.lastTurn() == 1 && f.table->fetch(kAnn, kClosed) == Refusal::None) {
            ASSERT_EQ(f.table->discard(kAnn, f.host.last(kAnn, 213)->number("FETCHED_CARD")), Refusal::None);
        }
        f.pass(rules.botDelayMs);
    }
    ASSERT_TRUE(f.host.last(kAnn, 230)) << "the hand ended";
    EXPECT_TRUE(f.host.last(kAnn, 271) || f.host.last(kAnn, 270));
    // Either a bot laid down or added cards at some point, or the hand ended as a draw.
    EXPECT_TRUE(f.host.count(kAnn, 222) + f.host.count(kAnn, 220) > 0 ||
                f.host.last(kAnn, 271)->flag("DRAWN"));
}

} // namespace

namespace {

TEST(Table, ABotTakesTheOpenCardThatCompletesAMeldSpreadsItAndThrowsItsHighestCard) {
    TableRules rules;
    rules.bots = true;
    // Seat 2 (a bot) is dealt first and plays first; seat 3 is the other bot, seat 1 Ann.
    Cards deck = cards("5S 6S KD QH JC 9H 2D");
    for (int c : cards("AH 3H 5H 7H 9C JD KH  2C 4C 6C 8C 10C QC KC  7S"))
        deck.push_back(c);
    Fixture f(rules, deck);
    f.seat(kAnn);
    f.pass(rules.seatWaitMs - 1);
    EXPECT_EQ(f.host.count(kAnn, 207), 0) << "bots come only after the seat wait";
    f.pass(1);
    EXPECT_EQ(f.host.count(kAnn, 207), 2);
    EXPECT_EQ(f.lastTurn(), 2);
    // One bot delay covers the whole turn: the draw, the spread and the discard all happen before
    // the turn moves to seat 3.
    f.pass(rules.botDelayMs);

    const auto draw = f.host.last(kAnn, 214);
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->number("DECK_TYPE"), 1);
    EXPECT_EQ(draw->number("FETCHED_CARD"), card("7S"));
    const auto spread = f.host.last(kAnn, 222);
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->text("CARDS"), cardListText(cards("5S 6S 7S")));
    // After the spread the bot holds KD QH JC 9H 2D, and the king is the highest of these.
    EXPECT_EQ(f.host.last(kAnn, 216)->number("DISCARDED_CARD"), card("KD"));
    EXPECT_EQ(f.lastTurn(), 3);
}

} // namespace
