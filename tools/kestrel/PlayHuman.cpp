/*
 * Lets a person play at the terminal: each pass of the loop runs a frame in real time, takes the
 * hold, reads whatever lines have arrived and prints the table if it changed. LineReader supplies
 * the lines without waiting, Commands checks each against the model and turns it into taps, and
 * describe() makes the text. The numbers a player types are positions in the printed hand, so
 * describe() and handOrder() must both go through groupsOf(). A PlayTable makes the taps in the
 * lobby and those that leave.
 */
#include "FrameClock.h"
#include "PlayModes.h"
#include "PlayTable.h"
#include "PlayTranscript.h"
#include "app/BootMonitor.h"
#include "cards/CardName.h"
#include "cards/CardSequence.h"
#include "cards/CardTables.h"
#include "cards/PlayerCardManager.h"
#include "net/NetQueueManager.h"
#include "online/GameState.h"
#include "platform/engine/Director.h"
#include "player/PlayerDataManager.h"
#include "scenes/table/GameScene.h"
#include "scenes/table/TableChat.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HELP = R"(commands:
  draw stock | draw open     take the stock's top card or the open card
  discard N                  discard card N of your hand (the numbers printed in it)
  spread                     lay out the meld the spread button offers
  hit BOX [N]                lay card N (or the selected one) off on spread box BOX (1-9)
  sort rank | sort suit      group the hand by rank or by suit
  chat 1-6                   send one of the six chat phrases
  leave                      leave the table (back to the lobby, then the program ends)
  help                       this list)";

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Digits only and at most three of them, so std::stoi can neither throw nor overflow: "12" gives
// 12, while "-1", "1000" and an empty word give nullopt.
std::optional<int> number(const std::string& word) {
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(word);
}

std::string cards(const CardList& list) {
    std::string text;
    for (const Card& card : list)
        text += (text.empty() ? "" : " ") + cardName(card.getCardNumber());
    return text;
}

// The hand in the groups the screen shows, numbered from 1 in that order.
std::vector<CardList> groupsOf(const GameState& state) {
    std::vector<CardList> groups = state.getCurrentSortedCards();
    size_t grouped = 0;
    for (const auto& group : groups)
        grouped += group.size();
    // The stored groups are used only if they hold as many cards as the hand. With ten grouped and
    // eleven in the hand, the groups are worked out afresh in the hand's current sort order.
    if (grouped != state.getPlayerCards().size())
        groups = CardSequence().getSequence(state.getPlayerCards(), state.getSortDetails());
    return groups;
}

// The groups laid end to end, so that the card printed as number N is element N - 1.
std::vector<int> handOrder(const GameState& state) {
    std::vector<int> order;
    for (const auto& group : groupsOf(state))
        for (const Card& card : group)
            order.push_back(card.getCardNumber());
    return order;
}

// The table as text, without the countdown (which changes every second) and with it.
struct TableText {
    // Compared with the last printed text to tell whether the table has changed.
    std::string body;
    // Empty while no hand is being played.
    std::string countdown;
};

// Reads the live model, so it must be called under the hold.
TableText describe(GameScene& table) {
    TableText text;
    const GameState* state = table.gameState();
    if (!state || !state->isGameStarted()) {
        text.body = "table: waiting for the hand to start";
        return text;
    }
    std::ostringstream out;
    // A table position: 1 is the person at the terminal, 2 and 3 are the opponents.
    const int turn = state->getCurrentPlayerTableIdx();
    out << "---\n";
    if (turn == 1)
        out << "turn: you, "
            << (state->isFetchedCompleted() ? "drawn: discard, spread or hit" : "draw a card") << "\n";
    else
        out << "turn: seat " << turn << "\n";
    out << "opponents:";
    // A seat without cards is left out, which also covers an empty place at the table.
    for (int seat = 2; seat <= 3; ++seat)
        if (const auto count = state->getOpponentCards(seat).size(); count > 0)
            out << " seat " << seat << " holds " << count << " cards;";
    const CardList open = state->getOpenDeckCards();
    // The last card of the open deck is its top, the one `draw open` would take.
    out << "\nopen: " << (open.empty() ? "-" : cardName(open.back().getCardNumber()))
        << "   stock: " << state->getClosedDeckSize() << "\nboxes:";
    // getSpreadBox counts from 0, while the printed number, the hit command and isHitAllowed count
    // from 1.
    for (int box = 0; box < 9; ++box) {
        const CardList cardsInBox = state->getSpreadBox(box);
        out << " " << box + 1 << "[" << cards(cardsInBox) << "]";
    }
    out << "\nhand (deadwood " << state->calculateDeadWoodPoints() << "):";
    // Runs on across the groups: after a group of three, the next one starts at 4.
    int index = 0;
    for (const auto& group : groupsOf(*state)) {
        out << " [";
        for (size_t i = 0; i < group.size(); ++i)
            out << (i ? " " : "") << ++index << ":" << cardName(group[i].getCardNumber());
        out << "]";
    }
    text.body = out.str();
    const auto& scene = table.state();
    // The opponents' seconds start at seat 2, so seat 3 reads element 1. A turn outside 1 to 3
    // shows 0 instead of reading past them.
    const int seconds = turn == 1 ? scene.playerSecondsLeft
                                  : (turn == 2 || turn == 3 ? scene.opponentSecondsLeft[turn - 2] : 0);
    text.countdown = "countdown: " + std::to_string(seconds) + " s";
    return text;
}

// Lines from a descriptor that never blocks the frames.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // True only once the last buffered line has been handed out, so commands that arrive just
    // before the end of the input are still run.
    bool ended() const { return ended_ && pending_.empty(); }
    // Takes in all that is ready, then hands out one line per call. Nullopt means that no complete
    // line is there yet, or that the input is used up.
    std::optional<std::string> next() {
        if (!ended_) {
            pollfd ready{fd_, POLLIN, 0};
            // A timeout of 0 makes poll return at once, and read is called only when it will not
            // wait. POLLHUP counts as ready because a closed pipe may report nothing else, and
            // only the read shows its end.
            while (::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP))) {
                char buffer[512];
                const ssize_t got = ::read(fd_, buffer, sizeof buffer);
                // A signal interrupted the read before any data came: poll again instead of taking
                // it for the end.
                if (got < 0 && errno == EINTR)
                    continue;
                // Zero is the end of the input; any other error is treated the same way, so the
                // program leaves the table instead of trying for ever.
                if (got <= 0) {
                    ended_ = true;
                    break;
                }
                pending_.append(buffer, static_cast<size_t>(got));
            }
        }
        const auto end = pending_.find('\n');
        if (end == std::string::npos) {
            // A last line without a newline still counts. The exchange empties the buffer, which
            // lets ended() become true.
            if (ended_ && !pending_.empty())
                return std::exchange(pending_, {});
            // An unfinished line stays in the buffer until the rest of it arrives.
            return std::nullopt;
        }
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        // Accepts lines that end in a carriage return and a newline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

private:
    int fd_;
    std::string pending_;
    bool ended_ = false;
};

// A command made into taps; answers the reason when the move is refused, empty when it was made.
class Commands {
public:
    // Set by the leave command, and by playAtTerminal when the input ends. It is not reset: from
    // then on the loop only makes its way out.
    bool leaving = false;

    // The table may be null, in the lobby or while scenes change; help and leave work there too.
    void run(const std::string& line, GameScene* table) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;)
            word.push_back(w);
        if (word.empty())
            return;
        const std::string& verb = word[0];
        if (verb == "help") {
            say(HELP);
            return;
        }
        if (verb == "leave" && word.size() == 1) {
            leaving = true;
            say("leaving the table");
            return;
        }
        // Checks only the verb and the number of words, so that make() can index them freely.
        // Whether a card, box or phrase number is usable is decided there, with a reason of its
        // own.
        const bool known =
            (verb == "draw" && word.size() == 2 && (word[1] == "stock" || word[1] == "open")) ||
            (verb == "discard" && word.size() == 2) || (verb == "spread" && word.size() == 1) ||
            (verb == "hit" && (word.size() == 2 || word.size() == 3)) ||
            (verb == "sort" && word.size() == 2 && (word[1] == "rank" || word[1] == "suit")) ||
            (verb == "chat" && word.size() == 2);
        if (!known) {
            say("unknown command '" + line + "': type help for the commands");
            return;
        }
        const std::string why = table ? make(word, *table) : "you are not at a table yet";
        if (!why.empty())
            say("refused: " + why);
    }

private:
    // Needs the hold and a line that passed the check in run(). The tests go from the general to
    // the particular, so the player hears the first thing that stands in the way.
    static std::string make(const std::vector<std::string>& word, GameScene& table) {
        const std::string& verb = word[0];
        const GameState* state = table.gameState();
        // Chat and sorting come before the tests for a hand and a turn, because both may be used
        // while others play.
        if (verb == "chat") {
            const auto phrase = number(word[1]);
            if (!phrase || *phrase < 1 || *phrase > static_cast<int>(TableChat::_chatMessage.size()))
                return "the phrases are 1 to 6";
            return tabletaps::chat(table, *phrase) ? "" : "the chat is not offered now";
        }
        if (verb == "sort") {
            const bool byRank = word[1] == "rank";
            // The sort tap names no order, so the wanted one is compared with the present one
            // first, and no tap is made if they agree. Without a model the hand counts as sorted
            // by rank.
            const bool sortedByRank = !state || state->getSortDetails() == GameSettingNames{}.BYRANK;
            if (byRank == sortedByRank)
                return "the hand is sorted by " + word[1] + " already";
            return tabletaps::sort(table) ? "" : "sorting is not offered now";
        }
        if (!state || !state->isGameStarted() || state->getPlayerCards().empty())
            return "no hand is being played";
        if (state->getCurrentPlayerTableIdx() != 1)
            return "it is not your turn";
        // Taken once from the present model, so the number is looked up in the hand as it stands
        // when the command runs.
        const std::vector<int> order = handOrder(*state);
        auto cardAt = [&](const std::string& text) -> std::optional<int> {
            const auto index = number(text);
            if (!index || *index < 1 || *index > static_cast<int>(order.size()))
                return std::nullopt;
            // The player counts from 1: "3" is element 2.
            return order[static_cast<size_t>(*index - 1)];
        };
        // Completions are still owed for earlier moves. It is tested after the draw state, so that
        // a draw out of turn order gets its real reason instead of "try again".
        const bool moving = table.owedCompletions() > 0;
        if (verb == "draw") {
            if (state->isFetchedCompleted())
                return "you have drawn this turn already";
            if (moving)
                return "the table is still moving, try again";
            if (word[1] == "open") {
                if (state->getOpenDeckCards().empty())
                    return "the open deck is empty";
                if (!state->isOpenDeckAllowed())
                    return "the open card cannot be taken now";
                return tabletaps::openDeck(table) ? "" : "the open deck takes no touch now";
            }
            // The shuffle is tapped only if the stock did not take the touch.
            return tabletaps::stock(table) || tabletaps::shuffle(table) ? "" : "the stock takes no touch now";
        }
        if (!state->isFetchedCompleted())
            return "draw a card first";
        if (moving)
            return "the table is still moving, try again";
        if (verb == "discard") {
            const auto card = cardAt(word[1]);
            if (!card)
                return "no card " + word[1] + " in your hand (1 to " + std::to_string(order.size()) + ")";
            // The card just taken from the open deck may not go straight back, unless it is the
            // only card left in the hand.
            if (table.state().drewFromOpenDeck && table.state().lockedDiscardCard == *card &&
                order.size() > 1)
                return cardName(*card) + " was just taken from the open deck: discard another card";
            return tabletaps::discard(table, *card) ? "" : "that card takes no touch now";
        }
        // No test of the meld is made here: the spread button's own answer decides.
        if (verb == "spread")
            return tabletaps::spread(table) ? ""
                                            : "nothing to spread: the first group of your hand is no meld";
        // hit BOX [N]
        const auto box = number(word[1]);
        if (!box || *box < 1 || *box > 9)
            return "the boxes are 1 to 9";
        // Without N the card already selected on the scene is used; a value below 1 means there is
        // none.
        int card = PlayerCardManager::getInstance().getSelectedCard();
        if (word.size() == 3) {
            const auto chosen = cardAt(word[2]);
            if (!chosen)
                return "no card " + word[2] + " in your hand";
            card = *chosen;
            // A card that is selected already is not tapped again. Otherwise the selection must
            // succeed first, because the hit tap does not name a card.
            if (card != PlayerCardManager::getInstance().getSelectedCard() && !tabletaps::select(table, card))
                return "that card takes no touch now";
        }
        if (card < 1)
            return "select a card first: hit BOX N";
        if (!state->isHitAllowed(*box, card))
            return cardName(card) + " does not fit box " + std::to_string(*box);
        // The hit tap does not name a box either, and the lowest fitting one comes first. If a
        // card fits boxes 2 and 5, `hit 5` is refused with a pointer to box 2.
        for (int first = 1; first < *box; ++first)
            if (state->isHitAllowed(first, card))
                return cardName(card) + " goes on box " + std::to_string(first) + " first";
        // The button can stand in any of these rows: the first one on offer is tapped, and its
        // answer ends the search.
        for (int row = 1; row <= PlayTable::HIT_ROWS; ++row)
            if (tabletaps::hitOffered(table, row))
                return tabletaps::hit(table, row) ? "" : "the hit button takes no touch now";
        return "the table offers no hit now";
    }
};

} // namespace

// Returns 0 when the player is back in the lobby or the director has ended, and 1 when the
// registration is refused. The input descriptor is only read, not closed.
int playAtTerminal(int input, int betIndex, PlayTranscript& transcript, const BootMonitor& monitor) {
    auto* director = engine::Director::getInstance();
    FrameClock clock(true);
    // Used for the taps in the lobby and those that leave, not for moves at the table. Its
    // snapshot callback does nothing.
    PlayTable lobbyPlayer(betIndex, transcript, [](const std::string&, const std::string&) {});
    LineReader reader(input);
    Commands commands;
    bool seated = false;
    // Starts empty, so the first description differs from it and is printed.
    TableText shown;
    say("type help for the commands");
    for (;;) {
        clock.frame();
        if (monitor.registrationOutcome() != "" && monitor.registrationOutcome() != "accepted") {
            std::fprintf(stderr, "kestrel play: registration %s\n", monitor.registrationOutcome().c_str());
            return 1;
        }
        if (director->hasEnded())
            return 0;
        // The table model is read, and acted on, only between the worker's messages.
        const auto hold = PlayerDataManager::getInstance()->getQueueManager()->holdWhileIdle();
        if (!hold)
            continue;
        engine::Scene* running = director->getRunningScene();
        auto* table = dynamic_cast<GameScene*>(running);
        transcript.flush(table ? table->gameState() : nullptr);
        if (table)
            seated = true;
        // Tested before new lines are read, so a leave typed in the lobby ends the program in a
        // later pass, even if no table was ever reached.
        if (!table && (commands.leaving || reader.ended()) && (seated || commands.leaving) &&
            PlayTable::lobbyOf(running)) {
            say("back in the lobby");
            return 0;
        }
        // All complete lines are run in this one pass, under the same hold and on the same table.
        while (auto line = reader.next())
            commands.run(*line, table);
        // The end of the input acts like a leave command, so a script piped in does not leave the
        // program running.
        if (reader.ended() && !commands.leaving) {
            commands.leaving = true;
            say("the input has ended: leaving the table");
        }
        if (table) {
            // Repeated each frame until the lobby is reached, since leaving may take several taps.
            // Nothing is printed meanwhile.
            if (commands.leaving) {
                lobbyPlayer.leave(running, clock.now());
                continue;
            }
            TableText now = describe(*table);
            // The countdown alone reprints the table when it is the player's and nearly out.
            const bool hurry = now.countdown != shown.countdown && table->gameState() &&
                               table->gameState()->getCurrentPlayerTableIdx() == 1 &&
                               (now.countdown == "countdown: 10 s" || now.countdown == "countdown: 5 s");
            // Nothing is printed while moves are still being shown. The last text is kept as it
            // was, so the change is noticed once the table is at rest.
            if (table->owedCompletions() > 0)
                continue;
            if (now.body != shown.body || hurry)
                say(now.body + (now.countdown.empty() ? "" : "\n" + now.countdown));
            // Updated even when nothing was printed, so that the next countdown is compared with
            // the latest one.
            shown = now;
        } else if (!commands.leaving) {
            // Goes on tapping towards a table until one is running, and stops as soon as the
            // player wants to leave.
            lobbyPlayer.actInLobby(running, clock.now());
        }
    }
}
