// The desktop socket client's inbound side: framing alone, and lines from a loopback peer to the
// listener on the reading thread.

#include "../tests/support/LoopbackSockets.h"
#include "platform/shell/SocketClient.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A typical table message: an opponent's draw.
const std::string fetchPush =
    R"({"PACKET_ID":214,"RESPONSE_CODE":0,"ROOM_ID":4711,"POSITION_IDX":3,"DECK_TYPE":2,"FETCHED_CARD":37,)"
    R"("CLOSED_DECK_CARDS":""})";

// The last line ends in a newline too, so the bytes stop on a line boundary and a repeated batch
// never joins two messages.
std::string stream(size_t lines) {
    std::string bytes;
    for (size_t i = 0; i < lines; ++i)
        bytes.append(fetchPush).push_back('\n');
    return bytes;
}

void BM_LineFraming(benchmark::State& state) {
    const std::string bytes = stream(1024);
    // A line is 123 bytes with its newline and the stream 125,952. Reads of 16 bytes spread each
    // line over at least eight feeds, 1500 carries about twelve lines, and 64 KiB needs just two
    // feeds.
    const size_t readSize = static_cast<size_t>(state.range(0));
    size_t lines = 0;
    // Made once before the loop, so wrapping the lambda is not timed.
    const std::function<void(std::string_view)> count = [&](std::string_view) { ++lines; };
    for (auto _ : state) {
        shell::LineFramer framer;
        for (size_t offset = 0; offset < bytes.size(); offset += readSize)
            framer.feed(std::string_view(bytes).substr(offset, readSize), count);
    }
    benchmark::DoNotOptimize(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(lines));
}
BENCHMARK(BM_LineFraming)->Arg(16)->Arg(1500)->Arg(64 * 1024);

// Lines written by a peer on 127.0.0.1 until the listener on the reading thread has them all.
void BM_LoopbackMessages(benchmark::State& state) {
    const int listener = loopback::openListener(0);

    std::mutex mutex;
    std::condition_variable arrived;
    size_t received = 0;
    // Declared after the mutex, condition and counter its callback uses, so it is destroyed before
    // them.
    shell::SocketClient client("127.0.0.1", loopback::portOf(listener),
                               {[&](std::string_view) {
                                    std::lock_guard lock(mutex);
                                    // Wakes the benchmark thread once per batch instead of once
                                    // per line. The 1024 must agree with the batch size below.
                                    if (++received % 1024 == 0)
                                        arrived.notify_one();
                                },
                                {}});
    client.connect("{}");
    const int peer = ::accept(listener, nullptr, nullptr);
    const std::string batch = stream(1024);
    size_t expected = 0;
    for (auto _ : state) {
        if (!loopback::sendAll(peer, batch)) {
            state.SkipWithError("the client stopped reading");
            break;
        }
        expected += 1024;
        // Both totals run on across iterations. The predicate is checked under the lock before
        // sleeping, so a batch that arrived early is not missed.
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return received >= expected; });
    }
    state.SetItemsProcessed(static_cast<int64_t>(expected));
    client.close();
    ::close(peer);
    ::close(listener);
}
// Much of the work happens on the reading thread, which the benchmark thread's CPU time would
// leave out.
BENCHMARK(BM_LoopbackMessages)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
