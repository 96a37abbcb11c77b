// `kestrel play --json` headless: against its own server the same seed gives the same transcript,
// and against a `kestrel server` in another process every line parses; in both every card of a
// hand is in one place only, from the deal to the knock.

#include <array>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct PlayRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

PlayRun play(const std::string& arguments) {
    PlayRun run;
    const std::string command = "'" KESTREL_PROGRAM "' play --json " + arguments + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return run;
    std::array<char, 4096> buffer{};
    std::string text;
    while (std::fgets(buffer.data(), buffer.size(), output))
        text += buffer.data();
    const int status = pclose(output);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

std::vector<std::string> cardsOf(const std::string& text) {
    std::vector<std::string> cards;
    std::istringstream words(text);
    for (std::string card; words >> card;)
        cards.push_back(card);
    return cards;
}

// Follows every card the transcript names: in a seat's hand, on the open deck or in a box. A
// card unknown so far is in the stock or an opponent's hand; none may be in two places. The draw
// that empties the stock turns the open deck into the new stock, once a hand.
class CardPlaces {
public:
    // An empty answer when the line is sound; else what is wrong with it.
    std::string follow(const rapidjson::Document& line) {
        const std::string event = line["event"].GetString();
        if (event == "deal") {
            places_.clear();
            stock_ = line["stock"].GetInt();
            shuffled_ = false;
            int count = stock_;
            for (const char* seat : {"hand1", "hand2", "hand3"})
                if (line.HasMember(seat))
                    for (const auto& card : cardsOf(line[seat].GetString())) {
                        ++count;
                        if (!put(card, seat))
                            return "dealt twice: " + card;
                    }
            for (const auto& card : cardsOf(line["open"].GetString())) {
                ++count;
                if (!put(card, "open"))
                    return "dealt twice: " + card;
            }
            return count == 52 ? "" : "a deal of " + std::to_string(count) + " cards";
        }
        const std::string hand = "hand" + std::to_string(line.HasMember("seat") ? line["seat"].GetInt() : 0);
        if (event == "draw") {
            const std::string card = line["card"].GetString();
            const bool open = line["deck"].GetString() == std::string("open");
            const std::string fault = card.empty() ? "" : move(card, open ? "open" : "", hand);
            if (!open && --stock_ == 0 && !shuffled_) {
                shuffled_ = true;
                std::erase_if(places_, [&](const auto& place) {
                    stock_ += place.second == "open";
                    return place.second == "open";
                });
            }
            return fault;
        }
        if (event == "discard")
            return move(line["card"].GetString(), hand, "open");
        if (event == "spread" || event == "hit") {
            for (const auto& card : cardsOf(line["cards"].GetString()))
                if (auto fault = move(card, hand, "box" + std::to_string(line["box"].GetInt()));
                    !fault.empty())
                    return fault;
        }
        return "";
    }

private:
    bool put(const std::string& card, const std::string& place) {
        return places_.emplace(card, place).second;
    }

    // From `from` ("" for the stock) to `to`; an opponent's cards may come from where nobody saw.
    std::string move(const std::string& card, const std::string& from, const std::string& to) {
        auto found = places_.find(card);
        const std::string at = found == places_.end() ? "" : found->second;
        const bool unseenOpponentCard = at.empty() && from != "hand1" && from != "open";
        if (at != from && !unseenOpponentCard)
            return card + " is in " + (at.empty() ? "the stock" : at) + ", not in " +
                   (from.empty() ? "the stock" : from);
        places_[card] = to;
        return "";
    }

    std::map<std::string, std::string> places_;
    int stock_ = 0;
    bool shuffled_ = false;
};

void expectSoundTranscript(const PlayRun& run, int hands) {
    EXPECT_EQ(run.exitCode, 0);
    CardPlaces cards;
    int results = 0;
    for (const auto& text : run.lines) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        ASSERT_TRUE(line.IsObject() && line.HasMember("event") && line["event"].IsString()) << text;
        results += line["event"].GetString() == std::string("result");
        EXPECT_EQ(cards.follow(line), "") << text;
    }
    EXPECT_EQ(results, hands);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines.back().find("back in the lobby after " + std::to_string(hands) + " hands"),
              std::string::npos)
        << run.lines.back();
}

TEST(PlayHeadless, TheHelpDocumentsEveryEventOfTheTranscript) {
    const PlayRun help = play("--help");
    EXPECT_EQ(help.exitCode, 0);
    std::string text;
    for (const auto& line : help.lines)
        text += line + "\n";
    for (const char* event :
         {"deal", "turn", "draw", "discard", "spread", "hit", "knock", "drawn", "result", "rematch", "end"})
        EXPECT_NE(text.find(std::string("\n  ") + event + " "), std::string::npos) << event;
}

TEST(PlayHeadless, TheSameSeedGivesTheSameTranscript) {
    const PlayRun first = play("--hands 3 --seed 11 --timeout 100");
    expectSoundTranscript(first, 3);
    const PlayRun second = play("--hands 3 --seed 11 --timeout 100");
    EXPECT_EQ(first.lines, second.lines);
}

// The seeded player loses its 4000 chips long before eighty hands: it takes the lobby the table
// offers, and the run ends there at once instead of waiting for its time-out.
TEST(PlayHeadless, OutOfChipsTheRunEndsInTheLobbyWithExitOne) {
    const PlayRun run = play("--hands 80 --seed 7 --timeout 100");
    EXPECT_EQ(run.exitCode, 1);
    int results = 0, balance = -1;
    for (const auto& text : run.lines) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        if (line.IsObject() && line["event"].GetString() == std::string("result")) {
            ++results;
            balance = line["balance"].GetInt();
        }
    }
    EXPECT_GT(results, 0);
    EXPECT_LT(results, 80);
    EXPECT_LT(balance, 100) << "the lowest stake";
}

// A server in its own process, on real time with its own bots and waits.
class ServerProcess {
public:
    ServerProcess() {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(KESTREL_PROGRAM, KESTREL_PROGRAM, "server", "--port", "0", "--http-port", "0", "--bots",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* output = fdopen(out[0], "r");
        char line[256];
        // "socket 127.0.0.1:P" then "http 127.0.0.1:Q"
        for (int i = 0; i < 2 && output && std::fgets(line, sizeof line, output); ++i) {
            std::string text = line;
            const auto colon = text.rfind(':');
            if (colon != std::string::npos)
                (i == 0 ? socket_ : http_) = text.substr(0, text.size() - 1).substr(text.find(' ') + 1);
        }
        output_ = output;
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            std::fclose(output_);
    }
    const std::string& socketAddress() const { return socket_; }
    const std::string& httpAddress() const { return http_; }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::string socket_, http_;
};

TEST(PlayHeadless, AHandAgainstAServerInAnotherProcess) {
    ServerProcess server;
    ASSERT_FALSE(server.socketAddress().empty());
    ASSERT_FALSE(server.httpAddress().empty());
    const PlayRun run = play("--server " + server.socketAddress() + " --http http://" + server.httpAddress() +
                             "/ --hands 1 --timeout 100");
    expectSoundTranscript(run, 1);
}

} // namespace
