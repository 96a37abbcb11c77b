#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class GameState;

// What `kestrel play` tells: one line per event of the table, read from the server's messages as
// they arrive, in text or as JSON lines. The socket's reading thread hands lines in; the main
// thread writes them out, so the transcript follows the messages in their order.
class PlayTranscript {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Whether the caller writes each hand's result: then what arrives after a hand's end waits for
    // it, so that the result always comes before the next hand.
    enum class Results { Written, NotWritten };

    PlayTranscript(bool json, Results results, Sink sink)
        : json_(json), results_(results), sink_(std::move(sink)) {}

    // Any thread: a line from the server.
    void onServerLine(std::string_view line);
    // Main thread: writes what arrived since the last call, with `table` for the names of seats.
    void flush(const GameState* table);

    // Main thread: the result of a hand once the table has shown it, with the deadwood of the hands
    // as the messages left them at its end; `net` is the balance's change over the hand.
    void handResult(const GameState& table, int net, int balance, int level);
    void note(const std::string& event, const std::string& text);

    int handsEnded() const { return handsEnded_; }
    // The server's answers to the player's own moves written so far, refusals included.
    int answers() const { return answers_; }
    int dealsSeen() const { return deals_; }

private:
    struct Field {
        std::string name;
        std::string value; // written as it stands in JSON: a number, or a quoted text
    };
    void write(const std::string& event, const std::vector<Field>& fields);
    void describe(std::string_view line, const GameState* table);
    // The deadwood of each hand, "1:N 2:N [3:N]".
    std::string deadwood() const;

    const bool json_;
    const Results results_;
    Sink sink_;
    std::mutex mutex_;
    std::vector<std::string> pending_;
    // Main thread: lines taken from `pending_` and not written yet.
    std::deque<std::string> arrived_;
    bool awaitingResult_ = false;
    int handsEnded_ = 0;
    int answers_ = 0;
    int deals_ = 0;
    // The cards of each table position's hand (1 to 3), followed from the deal by every draw,
    // discard, spread and hit.
    std::map<int, std::vector<int>> hands_;
    // The deadwood as the last hand ended.
    std::string endedDeadwood_;
};
