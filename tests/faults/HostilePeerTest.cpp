// Slow and hostile servers against the whole library: a server that sends one byte a second, one
// that sends an endless line, one that floods the player with messages for another room. In each
// the engine's frames keep coming, memory stays bounded and the table shows nothing that is not
// the server's own hand.

#include "HostilePeer.h"

#include "../integration/ReferenceServerFixture.h"
#include "online/PacketCodes.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/shell/MainActivity.h"

#include <malloc.h>

namespace {

using namespace reference_server;
using Clock = std::chrono::steady_clock;

constexpr size_t endlessLineBytes = 10 * 1024 * 1024;
constexpr int floodMessages = 100'000;

// Bytes the allocator has handed out and not taken back; 0 where a sanitizer's allocator hides it.
size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What the engine's frames did while a test ran: how many there were, the longest real time
// between two of them, and the largest packet queue and heap one of them saw.
struct FrameWatch {
    void start(bool watchHeap) {
        heap = watchHeap;
        frames = 0;
        longestGap = {};
        largestQueue = 0;
        heapBase = heapPeak = heap ? heapInUse() : 0;
        last = Clock::now();
        watching = true;
    }
    void stop() { watching = false; }
    void onFrame() {
        if (!watching)
            return;
        const auto now = Clock::now();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++frames;
        largestQueue = std::max(largestQueue, queue().getQueueSize());
        if (heap)
            heapPeak = std::max(heapPeak, heapInUse());
    }
    double longestGapMs() const { return std::chrono::duration<double, std::milli>(longestGap).count(); }
    size_t heapGrowth() const { return heapPeak - heapBase; }

    bool watching = false;
    bool heap = false;
    long frames = 0;
    Clock::duration longestGap{};
    Clock::time_point last;
    size_t largestQueue = 0;
    size_t heapBase = 0;
    size_t heapPeak = 0;
};

// The reference server behind the hostile relay: the socket client talks to the relay, which
// passes the server's hand on or turns hostile when told to. The server's turns run on real time
// while the relay trickles its bytes on the frames' clock: the turns are made long enough that a
// loaded machine never lets one run out, which would be the server's impatience, not the fault.
inline refserver::ServerOptions patientServer() {
    auto options = serverOptions();
    options.hall.rules.turnMs = 600'000;
    return options;
}

class HostilePeer : public ReferenceServerTest {
protected:
    HostilePeer() : ReferenceServerTest(patientServer()) {
        shell::installSocketClient(shell, "127.0.0.1", relay.port(), [this](std::string_view line) {
            std::lock_guard guard(receivedMutex);
            ++receivedTotal;
            if (keepReceived)
                received.emplace_back(line);
        });
        shell.addMethod(shell::mainActivityClassPath, "trackRoomIdMismatch", "(Ljava/lang/String;II)V",
                        shell::DesktopShell::Handler([this](const shell::ShellCall& call) {
                            if (const int* room = call.arguments.size() == 3
                                                      ? std::get_if<int>(&call.arguments[2])
                                                      : nullptr;
                                room && *room == floodRoom)
                                ++floodRefused;
                            return shell::ShellValue{};
                        }));
        engine::setLogSink([this](std::string_view line) {
            std::lock_guard guard(receivedMutex);
            diagnostics.emplace_back(line);
        });
        engine::Director::getInstance()->getScheduler()->schedule([this](float) { watch.onFrame(); }, this, 0,
                                                                  false, "hostileFrames");
    }
    // The relay goes before the base's clean-up: with the internet reported gone, losing it
    // starts no retry.
    ~HostilePeer() override {
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
        shell::NetworkChangeReceiver::reportInternetCheck(false);
        engine::setLogSink(nullptr);
    }

    size_t receivedCount() {
        std::lock_guard guard(receivedMutex);
        return receivedTotal;
    }
    std::vector<std::string> receivedLines() {
        std::lock_guard guard(receivedMutex);
        return received;
    }
    std::vector<std::string> diagnosticsWith(std::string_view text) {
        std::lock_guard guard(receivedMutex);
        std::vector<std::string> found;
        for (const auto& line : diagnostics)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }
    std::string story() {
        std::string text = "diagnostics:";
        {
            std::lock_guard guard(receivedMutex);
            for (const auto& line : diagnostics)
                text += "\n  " + line;
        }
        text += "\nevents:";
        for (const auto& event : events.heard)
            text += " " + event;
        text += "\nclient sent:";
        for (const auto& line : relay.linesFromClient())
            text += "\n  " + line;
        return text;
    }
    int roomOfTheTable() const {
        for (const auto& text : relay.linesFromServer())
            if (Line line(text); line.id() == PacketId::JOIN_ROOM)
                return line.number("ROOM_ID");
        return -1;
    }

    // After the line went down the library comes back on its own and is offered the restore,
    // which the lobby would take.
    bool comeBack() {
        if (!runUntil([&] { return heard("RESTOREAVAILABLE"); }, std::chrono::seconds(20)))
            return false;
        players().getCurrentSocketNetworkUtil()->sendGameSync(false);
        queue().appForeground();
        players().setRestoreAvailable(false);
        return true;
    }

    // The hand ended as the server played it: every card once, no message over another, the
    // player's turns never timed out, and the chips and level are the server's.
    void expectTheServersHand() {
        ASSERT_TRUE(runUntil([&] { return play.handsEnded >= 1; })) << "the hand never ended";
        ASSERT_TRUE(settle()) << "a message was never completed";
        EXPECT_EQ(cardFaults, std::vector<std::string>{});
        EXPECT_EQ(play.overlaps, 0);
        EXPECT_EQ(play.timeouts, 0);
        ASSERT_TRUE(runUntil([&] { return clientBalance() == serverBalance(); }, std::chrono::seconds(5)))
            << "client " << clientBalance() << ", server " << serverBalance();
        EXPECT_EQ(players().getCurrentPlayerData()->getLevelNumber(),
                  server.accounts().findByGuid(players().getCurrentPlayerData()->getGuid())->level);
    }

    HostileRelay relay{server.socketPort()};
    FrameWatch watch;
    std::mutex receivedMutex;
    size_t receivedTotal = 0;
    bool keepReceived = true;          // off where the lines would weigh more than what is measured
    std::vector<std::string> received; // inbound lines, as the socket client handed them on
    std::vector<std::string> diagnostics;
    std::atomic<int> floodRoom{-2};
    std::atomic<int> floodRefused{0};
};

// One byte of the server's for every second on the virtual clock, from the play request to the
// end of the hand. A line reaches the library only once its last byte is in, whole and once;
// meanwhile the frames run, nothing waits for the rest of a line and no turn runs out.
TEST_F(HostilePeer, AServerSendingOneByteASecondIsFollowedToTheEndOfTheHand) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    relay.hold();
    sitDown();
    watch.start(false);
    const auto started = Clock::now();
    size_t bytes = 0, lines = 0, early = 0;
    while (play.handsEnded < 1 && Clock::now() - started < std::chrono::seconds(60)) {
        char byte = 0;
        if (!relay.trickle(byte)) {
            // The server has said all it has to say until the player moves.
            pump.waitFor([&] { return relay.heldBytes() > 0 || play.handsEnded >= 1; },
                         std::chrono::milliseconds(200));
            continue;
        }
        ++bytes;
        if (byte == '\n') {
            ++lines;
            ASSERT_TRUE(pump.waitFor([&] { return receivedCount() == relay.linesPassed(); }))
                << "line " << relay.linesPassed() << " never reached the library";
        }
        for (int frame = 0; frame < 60; ++frame)
            pump.frame();
        early += receivedCount() > relay.linesPassed();
    }
    watch.stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::cout << bytes << " bytes in " << bytes << " s on the virtual clock, " << seconds << " s real; "
              << watch.frames << " frames, the longest " << watch.longestGapMs() << " ms\n";

    EXPECT_EQ(early, 0u) << "a line reached the library before its last byte";
    EXPECT_GT(lines, 10u);
    const auto sent = relay.linesFromServer();
    const auto got = receivedLines();
    ASSERT_GE(sent.size(), got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin())) << "a line was cut, merged or changed";
    EXPECT_EQ(relay.connections(), 1) << "the line was given up while the server was slow";
    EXPECT_FALSE(heard("SOCKETNOTCONNECTED"));
    EXPECT_LT(watch.longestGapMs(), 500.0) << "a frame waited";
    EXPECT_GE(watch.frames, static_cast<long>(bytes) * 60);
    expectTheServersHand();
}

// Ten megabytes without a line feed right after the turn starts: the socket client refuses the
// line once it outgrows the longest message, with one diagnostic, and gives up the connection
// instead of buffering it; the library comes back, takes the restore and the hand ends as the
// server played it.
TEST_F(HostilePeer, AnEndlessLineIsRefusedWithOneDiagnosticAndMemoryStaysBounded) {
    ASSERT_TRUE(serverStarted);
    registerAndAuthenticate();
    sitDown();
    relay.injectAfter(PacketId::START_ROUND, [left = endlessLineBytes](std::string& chunk) mutable {
        if (left == 0)
            return false;
        chunk.assign(std::min<size_t>(left, 64 * 1024), 'x');
        left -= chunk.size();
        return true;
    });
    watch.start(true);
    ASSERT_TRUE(runUntil([&] { return relay.injected() && relay.connections() > 1; }))
        << "the endless line never ended the connection; " << story();
    watch.stop();
    ASSERT_TRUE(comeBack()) << "the library did not come back after refusing the line";
    expectTheServersHand();

    EXPECT_LT(watch.longestGapMs(), 500.0) << "a frame waited for the endless line";
    EXPECT_EQ(diagnosticsWith("inbound line longer than").size(), 1u);
    for (const auto& line : receivedLines())
        EXPECT_EQ(line.find("xxxx"), std::string::npos) << "part of the endless line was delivered";
    std::cout << "heap grew by " << watch.heapGrowth() / 1024 << " KiB at most while "
              << relay.injectedBytes() << " bytes of one line came in; " << watch.frames
              << " frames, the longest " << watch.longestGapMs() << " ms\n";
    // A sanitizer's allocator does not say how much it holds.
    if (watch.heapBase != 0) {
        EXPECT_LT(watch.heapGrowth(), 4 * shell::LineFramer::defaultMaxLineLength);
    }
}

// A message of every room-checked kind, chat included, for a room the player does not sit in.
constexpr int floodKinds[] = {
    PacketId::CHAT_MESSAGE,   PacketId::TABLE_JOIN,        PacketId::TABLE_JOIN_PUSH,
    PacketId::DEAL_CARDS,     PacketId::START_ROUND,       PacketId::FETCH_RESPONSE,
    PacketId::FETCH_PUSH,     PacketId::DISCARD_RESPONSE,  PacketId::DISCARD_PUSH,
    PacketId::HIT_RESPONSE,   PacketId::HIT_PUSH,          PacketId::SPREAD_RESPONSE,
    PacketId::SPREAD_PUSH,    PacketId::RESTART_COUNTDOWN, PacketId::REPLACE_PLAYER_PUSH,
    PacketId::KNOCK_RESPONSE, PacketId::KNOCK_PUSH,        PacketId::LEAVE_ROOM_RESPONSE};

bool isChat(int index) {
    return floodKinds[index % std::size(floodKinds)] == PacketId::CHAT_MESSAGE;
}

std::string messageForAnotherRoom(int index, int room, int kind) {
    const int card = index % 52 + 1;
    const std::string seat = std::to_string(index % 3 + 1);
    return R"({"PACKET_ID":)" + std::to_string(kind) + R"(,"RESPONSE_CODE":0,"ROOM_ID":)" +
           std::to_string(room) + R"(,"POSITION_IDX":)" + seat + R"(,"NEXT_POSITION_IDX":)" + seat +
           R"(,"DECK_TYPE":1,"FETCHED_CARD":)" + std::to_string(card) + R"(,"DISCARDED_CARD":)" +
           std::to_string(card) + R"(,"BOX":1,"CODE":"M3","CARDS":")" + std::to_string(card) +
           R"(","TURN_TIMER":30000,"ROUND_ID":9,"START_COUNTER":5,"DRAWN":false,)" +
           R"("TIMED_OUT":false,"CLOSED_DECK_CARDS":"1,2,3","POSITION_DETAIL_LIST":[{"POSITION_IDX":1,)" +
           R"("HAND_CARD_DETAIL":"1,2,3,4,5,6,7"}]})" + "\n";
}

enum class Flood { EveryKind, ChatOnly };

std::ostream& operator<<(std::ostream& out, Flood kinds) {
    return out << (kinds == Flood::ChatOnly ? "ChatOnly" : "EveryKind");
}

// The flood, in pieces of 500 messages; `room` is asked for when the first piece goes out.
HostileRelay::Payload flood(std::function<int()> room, Flood kinds = Flood::EveryKind) {
    return [room = std::move(room), kinds, sent = 0, to = 0](std::string& chunk) mutable {
        if (sent == 0)
            to = room();
        for (int i = 0; i < 500 && sent < floodMessages; ++i, ++sent) {
            const int kind =
                kinds == Flood::ChatOnly ? PacketId::CHAT_MESSAGE : floodKinds[sent % std::size(floodKinds)];
            chunk += messageForAnotherRoom(sent, to, kind);
        }
        return !chunk.empty();
    };
}

// A hundred thousand valid messages for another room right after the turn starts: each table
// message is refused by the room check and reported as such, no chat is shown, none reaches the
// table, the frames keep coming while the queue works through them, and the hand goes on as the
// server plays it on the same connection.
TEST_F(HostilePeer, AFloodForAnotherRoomIsRefusedMessageByMessageWhileTheHandGoesOn) {
    ASSERT_TRUE(serverStarted);
    {
        std::lock_guard guard(receivedMutex);
        keepReceived = false;
    }
    registerAndAuthenticate();
    sitDown();
    int tableMessages = 0;
    for (int i = 0; i < floodMessages; ++i)
        tableMessages += !isChat(i);
    relay.injectAfter(PacketId::START_ROUND, flood([this] { return floodRoom = roomOfTheTable() + 1000; }));
    watch.start(true);
    ASSERT_TRUE(runUntil([&] { return floodRefused >= tableMessages; }, std::chrono::seconds(60)))
        << floodRefused << " of the flood refused";
    watch.stop();
    std::cout << floodMessages << " messages (" << relay.injectedBytes() / 1024 << " KiB) taken over "
              << watch.frames << " frames, the longest " << watch.longestGapMs() << " ms; at most "
              << watch.largestQueue << " queued, heap grew by " << watch.heapGrowth() / 1024
              << " KiB at most\n";
    expectTheServersHand();

    EXPECT_EQ(floodRefused, tableMessages);
    EXPECT_FALSE(std::any_of(play.calls.begin(), play.calls.end(),
                             [](const std::string& call) { return call.starts_with("showChatFromOpp"); }));
    EXPECT_FALSE(relay.injectionRefused());
    EXPECT_EQ(relay.connections(), 1) << story();
    EXPECT_LT(watch.longestGapMs(), 500.0) << "a frame waited for the flood";
    EXPECT_GT(watch.frames, 10);
    // Refused one by one as they come, the flood never sits in memory as a whole.
    if (watch.heapBase != 0) {
        EXPECT_LT(watch.heapGrowth(), relay.injectedBytes() / 2);
    }
}

// The app away from a running hand: its queue is held and no frame runs. A flood for another
// room then must not pile up, neither in the packet queue (what may wait is capped, the rest is
// refused) nor as work for the main thread (chat for another table is dropped at once); coming
// back rebuilds the table from the server's game sync as always, so the hand ends as the server
// played it.
class HostilePeerAway : public HostilePeer, public ::testing::WithParamInterface<Flood> {};

TEST_P(HostilePeerAway, AFloodIsBoundedAndTheHandComesBackFromTheSync) {
    ASSERT_TRUE(serverStarted);
    {
        std::lock_guard guard(receivedMutex);
        keepReceived = false;
    }
    registerAndAuthenticate();
    sitDown();
    ASSERT_TRUE(runUntil([&] { return play.deals >= 1; }));
    queue().appBackground();
    floodRoom = roomOfTheTable() + 1000;
    const size_t before = receivedCount();
    const size_t heapBefore = heapInUse();
    relay.injectNow(flood([this] { return floodRoom.load(); }, GetParam()));
    // No frame runs while the app is away: this waits for the reading thread alone.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (receivedCount() < before + floodMessages && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(receivedCount(), before + floodMessages);
    const size_t heapGrowth = heapInUse() - heapBefore;
    const size_t queued = queue().getQueueSize();
    std::cout << floodMessages << " messages (" << relay.injectedBytes() / 1024
              << " KiB) while away: " << queued << " queued, heap grew by " << heapGrowth / 1024 << " KiB\n";
    EXPECT_LT(queued, static_cast<size_t>(floodMessages) / 2);
    if (heapBefore != 0) {
        EXPECT_LT(heapGrowth, 2 * NetQueueManager::maxWaitingBytes);
    }

    // Back in the foreground during a hand, the library asks the server to resynchronise.
    players().getCurrentSocketNetworkUtil()->sendPausePacket();
    expectTheServersHand();
    EXPECT_FALSE(std::any_of(play.calls.begin(), play.calls.end(),
                             [](const std::string& call) { return call.starts_with("showChatFromOpp"); }));
    EXPECT_EQ(relay.connections(), 1) << story();
}

INSTANTIATE_TEST_SUITE_P(Floods, HostilePeerAway, ::testing::Values(Flood::EveryKind, Flood::ChatOnly),
                         ::testing::PrintToStringParamName());

} // namespace
