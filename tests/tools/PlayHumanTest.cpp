// `kestrel play --human` driven through pipes, as a person at the terminal would type.

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program with its standard input and output on pipes; killed if the test leaves it running.
class Terminal {
public:
    explicit Terminal(const char* arguments) {
        int in[2], out[2];
        // If a pipe cannot be made, nothing is forked and the members keep their -1, which the
        // destructor and its checks take as nothing to end or close.
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // The child must not keep its own copy of the writing end, or closing input_ in
            // exitCode() would never give the program an end of input.
            close(in[1]);
            close(out[0]);
            // The shell's exec replaces the shell with the program, so pid_ is the program itself
            // and the kill and waitpid below reach it directly.
            execl("/bin/sh", "sh", "-c", (std::string("exec '" KESTREL_PROGRAM "' ") + arguments + " 2>/dev/null").c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        close(in[0]);
        // With this end still open here, read() in waitFor() would not report the end of the
        // output once the program has gone.
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Terminal() {
        if (input_ >= 0)
            close(input_);
        // After exitCode() the process is already reaped and its number may belong to another one,
        // so it must not be signalled again.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
    }

    void type(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Reads until a line holds `text` (true) or the program ends or the time runs out (false);
    // what was read stays in transcript().
    bool waitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // The search starts after the line of the last match, so a wait is never met by output
            // an earlier wait has used up. Waits must therefore follow the order in which the
            // program prints.
            const auto found = seen_.find(text, from_);
            if (found != std::string::npos) {
                from_ = seen_.find('\n', found);
                // When the rest of the matched line has not arrived yet, the next search begins at
                // the end of what has been read.
                from_ = from_ == std::string::npos ? seen_.size() : from_ + 1;
                return true;
            }
            // Taken anew each round, so output that trickles in cannot stretch the time limit.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            seen_.append(buffer, static_cast<size_t>(got));
        }
    }
    int exitCode() {
        // Closing the input first lets a program that is still reading commands see their end, as
        // waitpid here has no time limit.
        close(input_);
        input_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& transcript() const { return seen_; }
    // The last line read so far that starts with `start`.
    std::string lastLine(const std::string& start) const {
        const auto at = seen_.rfind("\n" + start, from_);
        return at == std::string::npos ? "" : seen_.substr(at + 1, seen_.find('\n', at + 1) - at - 1);
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string seen_;
    size_t from_ = 0;
};

TEST(PlayHuman, CommandsAtTheTerminalBecomeMovesRefusedOnesSayWhy) {
    Terminal terminal("play --human --seed 7");
    ASSERT_TRUE(terminal.waitFor("turn: you, draw a card")) << terminal.transcript();
    terminal.type("discard 1");
    EXPECT_TRUE(terminal.waitFor("refused: draw a card first")) << terminal.transcript();
    terminal.type("knock now");
    EXPECT_TRUE(terminal.waitFor("unknown command 'knock now': type help for the commands")) << terminal.transcript();
    // The two refused commands have left the turn as it was, so the draw is still open to the
    // player.
    terminal.type("draw stock");
    ASSERT_TRUE(terminal.waitFor("draw seat=1 deck=stock")) << terminal.transcript();
    ASSERT_TRUE(terminal.waitFor("turn: you, drawn")) << terminal.transcript();
    terminal.type("draw open");
    EXPECT_TRUE(terminal.waitFor("refused: you have drawn this turn already")) << terminal.transcript();
    terminal.type("discard 1");
    EXPECT_TRUE(terminal.waitFor("discard seat=1")) << terminal.transcript();
    terminal.type("leave");
    EXPECT_TRUE(terminal.waitFor("back in the lobby")) << terminal.transcript();
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.transcript();
}

} // namespace
