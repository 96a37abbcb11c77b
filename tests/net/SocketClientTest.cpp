/*
 * Checks how a byte stream is cut into lines, and how the client that reports such lines behaves
 * on a loopback socket. The framer cases call feed directly. The client cases script the far end
 * with ScriptedPeer, while Recorder turns the client's callbacks into text under a mutex, so one
 * ordered list shows messages, connects and losses together. After connectAndAccept that list
 * already holds "connected", which later waitFor counts include.
 */
#include "platform/shell/SocketClient.h"

#include "NetTestSupport.h"
#include "ScriptedPeer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Feeds the whole stream as one piece; accepted, when given, receives feed's result, so a case can
// check a refusal together with the lines delivered before it.
std::vector<std::string> framed(std::string_view stream, size_t limit, bool* accepted = nullptr) {
    shell::LineFramer framer(limit);
    std::vector<std::string> lines;
    const bool ok = framer.feed(stream, [&](std::string_view line) { lines.emplace_back(line); });
    if (accepted)
        *accepted = ok;
    return lines;
}

// The stream is 31 bytes, so the loop makes 32 rounds, from an empty first piece to an empty
// second one. In between, the cut also falls between carriage return and line feed. The result
// must not change: the carriage return is stripped and the empty line is not reported.
TEST(LineFramer, CutsAStreamIntoLinesWhereverItIsSplit) {
    const std::string stream = "{\"A\":1}\n{\"B\":22}\r\n\n{\"C\":3}\n{\"D\"";
    const std::vector<std::string> expected{"{\"A\":1}", "{\"B\":22}", "{\"C\":3}"};
    for (size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        shell::LineFramer framer;
        std::vector<std::string> lines;
        const auto collect = [&](std::string_view line) { lines.emplace_back(line); };
        ASSERT_TRUE(framer.feed(std::string_view(stream).substr(0, split), collect));
        ASSERT_TRUE(framer.feed(std::string_view(stream).substr(split), collect));
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(framer.pendingBytes(), 4u); // the unfinished {"D"
    }
}

TEST(LineFramer, RefusesALineLongerThanTheLimit) {
    struct Case {
        const char* label;
        std::string stream;
        bool accepted;
        std::vector<std::string> lines;
    };
    // The limit is 8 bytes, not counting the line feed. A ninth byte is refused whether or not a
    // line feed follows, and the rest of the piece is dropped with it, so the complete "x" line
    // never arrives.
    const Case cases[] = {
        {"exactly the limit", "12345678\n", true, {"12345678"}},
        {"one byte over, complete", "123456789\nx\n", false, {}},
        {"one byte over, unfinished", "123456789", false, {}},
        {"lines before the long one still arrive", "ok\n123456789", false, {"ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bool accepted = true;
        EXPECT_EQ(framed(c.stream, 8, &accepted), c.lines);
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST(LineFramer, CountsTheLimitAcrossPieces) {
    shell::LineFramer framer(8);
    const auto ignore = [](std::string_view) {};
    EXPECT_TRUE(framer.feed("1234", ignore));
    EXPECT_TRUE(framer.feed("5678", ignore));
    // 4 + 4 bytes fill the limit of 8, so the ninth is refused although each piece is short. The
    // refusal also discards the bytes collected so far.
    EXPECT_FALSE(framer.feed("9", ignore));
    EXPECT_EQ(framer.pendingBytes(), 0u);
}

// What the client reported, in order, with bounded waits for the reading thread.
class Recorder {
public:
    // Both callbacks hold a pointer to this recorder, so it has to outlive the client that
    // receives them.
    shell::SocketClient::Listener listener() {
        return {[this](std::string_view message) { add("message " + std::string(message)); },
                [this](bool connected) { add(connected ? "connected" : "lost"); }};
    }

    // Waits until `count` reports have arrived and returns them all.
    std::vector<std::string> waitFor(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return reports_.size() >= count; });
        return reports_;
    }

private:
    void add(std::string report) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> reports_;
};

class SocketClientTest : public ::testing::Test {
protected:
    // The order matters: peer must be listening before client takes its port, and since members
    // are destroyed in reverse, client goes while the recorder and log it reports to still exist.
    ScriptedPeer peer;
    Recorder recorder;
    LogCapture log;
    shell::SocketClient client{"127.0.0.1", peer.port(), recorder.listener()};

    void connectAndAccept() {
        client.connect(R"({"AUTHKEY":"g"})");
        ASSERT_TRUE(peer.accept());
        ASSERT_EQ(peer.readLine(), R"({"AUTHKEY":"g"})");
        ASSERT_EQ(recorder.waitFor(1), std::vector<std::string>{"connected"});
    }
};

TEST_F(SocketClientTest, SendsTheFirstMessageThenReportsEachLineInOrder) {
    connectAndAccept();
    EXPECT_TRUE(client.isConnected());
    peer.send("{\"PACKET_ID\":101,");
    peer.send("\"RESPONSE_CODE\":0}\n{\"PACKET_ID\":102}\n{\"PACKET_ID\"");
    peer.send(":205}\n");
    EXPECT_EQ(recorder.waitFor(4),
              (std::vector<std::string>{"connected", R"(message {"PACKET_ID":101,"RESPONSE_CODE":0})",
                                        R"(message {"PACKET_ID":102})", R"(message {"PACKET_ID":205})"}));
}

TEST_F(SocketClientTest, WritesOneLinePerMessage) {
    EXPECT_FALSE(client.write(R"({"REQCODE":"19"})")) << "nothing to write to yet";
    connectAndAccept();
    EXPECT_TRUE(client.write(R"({"REQCODE":"19"})"));
    // Refused because the peer would read it as two messages. The line read after 19 is 18, which
    // shows that no part of it went out.
    EXPECT_FALSE(client.write("two\nlines"));
    EXPECT_TRUE(client.write(R"({"REQCODE":"18","IN_GAME":true})"));
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":"19"})");
    EXPECT_EQ(peer.readLine(), R"({"REQCODE":"18","IN_GAME":true})");
    EXPECT_TRUE(log.contains("line feed"));
}

// The main thread, the packet worker and the reading thread all send; lines never interleave.
TEST_F(SocketClientTest, WritersOnSeveralThreadsKeepTheirLinesWhole) {
    connectAndAccept();
    constexpr int threads = 4;
    constexpr int linesEach = 200;
    const std::string padding(3000, 'p'); // longer than one send may take at once
    std::vector<std::thread> writers;
    for (int writer = 0; writer < threads; ++writer)
        writers.emplace_back([&, writer] {
            for (int i = 0; i < linesEach; ++i)
                client.write(std::to_string(writer * linesEach + i) + ":" + padding);
        });
    std::vector<bool> seen(threads * linesEach);
    // Reads while the writers still run, so the roughly 2.4 MB need not fit into the socket
    // buffers. Numbers are writer * 200 + i, so writer 3 ends at 799, and 800 lines with 800
    // different numbers rule out a lost or doubled one.
    for (int line = 0; line < threads * linesEach; ++line) {
        const std::string text = peer.readLine();
        const auto colon = text.find(':');
        ASSERT_NE(colon, std::string::npos) << text.substr(0, 40);
        ASSERT_EQ(text.substr(colon + 1), padding);
        seen.at(std::stoul(text.substr(0, colon))) = true;
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), threads * linesEach);
}

TEST_F(SocketClientTest, APeerClosingMidMessageDropsThePartAndReportsTheLoss) {
    connectAndAccept();
    peer.send("{\"PACKET_ID\":212}\n{\"PACKET_ID\":21");
    peer.closeClient();
    EXPECT_EQ(recorder.waitFor(3),
              (std::vector<std::string>{"connected", R"(message {"PACKET_ID":212})", "lost"}));
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(log.contains("middle of a message"));
}

TEST_F(SocketClientTest, AnOversizedLineClosesTheConnectionWithADiagnostic) {
    connectAndAccept();
    peer.send("{\"PACKET_ID\":102}\n");
    peer.send(std::string(shell::LineFramer::defaultMaxLineLength + 1, 'x'));
    EXPECT_EQ(recorder.waitFor(3),
              (std::vector<std::string>{"connected", R"(message {"PACKET_ID":102})", "lost"}));
    EXPECT_TRUE(peer.clientClosed());
    EXPECT_TRUE(log.contains("longer than 1048576 bytes"));
}

TEST_F(SocketClientTest, ARefusedConnectionIsReportedAsLost) {
    // Expects nothing to listen on port 1. The fixture's own client never connects here, so the
    // recorder holds only this client's report.
    shell::SocketClient nowhere{"127.0.0.1", 1, recorder.listener()};
    nowhere.connect("{}");
    EXPECT_EQ(recorder.waitFor(1), std::vector<std::string>{"lost"});
    EXPECT_FALSE(nowhere.isConnected());
    EXPECT_TRUE(log.contains("cannot connect to 127.0.0.1:1"));
}

TEST_F(SocketClientTest, ClosingOrReconnectingOnPurposeReportsNoLoss) {
    connectAndAccept();
    client.connect(R"({"AUTHKEY":"h"})");
    // Has to come before accept, which closes the peer's end of the first stream and switches to
    // the new one.
    EXPECT_TRUE(peer.clientClosed()) << "the first stream is replaced";
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readLine(), R"({"AUTHKEY":"h"})");
    EXPECT_EQ(recorder.waitFor(2), (std::vector<std::string>{"connected", "connected"}));

    client.close();
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(peer.clientClosed());
    peer.send("{\"PACKET_ID\":102}\n");
    EXPECT_EQ(recorder.waitFor(2).size(), 2u);
}

TEST_F(SocketClientTest, AListenerMayCloseTheClientFromTheReadingThread) {
    Recorder reports;
    // The callback needs the client that is still being constructed, so it goes through this
    // pointer, set before connect can lead to a message.
    shell::SocketClient* self = nullptr;
    shell::SocketClient closing{"127.0.0.1",
                                peer.port(),
                                {[&](std::string_view message) {
                                     reports.listener().onMessage(message);
                                     self->close();
                                 },
                                 reports.listener().onConnectionState}};
    self = &closing;
    closing.connect("{}");
    ASSERT_TRUE(peer.accept());
    ASSERT_EQ(peer.readLine(), "{}");
    // Both messages leave in one send, so the second may already have been received when the first
    // callback closes the client. It must still not be reported, and neither must a loss.
    peer.send("{\"PACKET_ID\":1}\n{\"PACKET_ID\":2}\n");
    EXPECT_EQ(reports.waitFor(2), (std::vector<std::string>{"connected", R"(message {"PACKET_ID":1})"}));
    EXPECT_TRUE(peer.clientClosed());
}

} // namespace
