// Byte streams as they come off the game socket, cut into reads at places the input chooses,
// through the line framing into the socket session. Nothing may crash, and while no line is too
// long the lines that arrive are those of the whole stream, wherever it was cut.

#include "net/NetQueueManager.h"
#include "net/SocketNetworkUtil.h"
#include "online/GamePacketHandler.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/shell/SocketClient.h"
#include "player/PlayerDataManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Small enough that the fuzzer reaches it often.
constexpr size_t lineLimit = 512;

void check(bool condition) {
    if (!condition)
        std::abort();
}

SocketNetworkUtil& session() {
    static SocketNetworkUtil* instance = [] {
        const auto folder =
            std::filesystem::temp_directory_path() / ("fuzz-line-framing-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
        engine::HttpClient::getInstance()->setLoopbackOnly(true); // made-up URLs stay off the network
        engine::Director::getInstance(); // this thread is the main thread
        auto* players = PlayerDataManager::getInstance();
        // Table messages stop at the queue: the dispatcher has targets of its own.
        GamePacketHandler::getInstance();
        players->getQueueManager()->setPacketConsumer(
            [queue = players->getQueueManager()](const std::string&) { queue->onPacketProcessCompleted(); });
        return players->getCurrentSocketNetworkUtil();
    }();
    return *instance;
}

// The lines of the stream read in one piece: what the framing must produce however it is cut.
std::vector<std::string> wholeStreamLines(std::string_view stream) {
    std::vector<std::string> lines;
    for (auto newline = stream.find('\n'); newline != std::string_view::npos; newline = stream.find('\n')) {
        auto line = stream.substr(0, newline);
        stream.remove_prefix(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.emplace_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& receiver = session();
    shell::LineFramer framer(lineLimit);
    std::vector<std::string> lines;
    const std::function<void(std::string_view)> onLine = [&](std::string_view line) {
        check(!line.empty() && line.size() <= lineLimit && line.find('\n') == std::string_view::npos);
        lines.emplace_back(line);
        receiver.receivePacket(lines.back());
    };

    // The first byte picks the read size, so one input is also its own split points.
    const size_t readSize = size == 0 ? 1 : data[0] % 64 + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    bool overflowed = false;
    for (auto rest = stream; !rest.empty();) {
        const auto read = rest.substr(0, readSize);
        rest.remove_prefix(read.size());
        if (!framer.feed(read, onLine)) {
            overflowed = true;
            framer = shell::LineFramer(lineLimit); // the connection closes; a new one starts clean
        }
    }
    if (!overflowed)
        check(lines == wholeStreamLines(stream));
    engine::MainThreadQueue::getInstance().drain();
    return 0;
}
