// Feeds arbitrary lines to the server's request reader and, when one parses, to a hall whose
// transport drops everything: neither may crash, hang or leak, whatever arrives on the socket.
#include "refserver/AccountStore.h"
#include "refserver/Clock.h"
#include "refserver/Dealer.h"
#include "refserver/Hall.h"
#include "refserver/Request.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class NullTransport final : public refserver::Transport {
public:
    void send(refserver::ConnectionId, const std::string&) override {}
    void close(refserver::ConnectionId) override {}
};

struct World {
    World() {
        accounts.registerPlayer("fuzz-guid", "fuzz", "");
        hall.onOpen(1);
        if (auto auth = refserver::parseRequest(R"({"AUTHKEY":"fuzz-guid","REQCODE":"1"})"))
            hall.onRequest(1, *auth);
    }
    refserver::AccountStore accounts{"", 4000};
    refserver::RandomDealer dealer;
    refserver::ManualClock clock;
    NullTransport transport;
    refserver::Hall hall{transport, accounts, dealer, clock, settings()};

    static refserver::HallSettings settings() {
        refserver::HallSettings settings;
        settings.rules.bots = true; // a lone player gets a table that deals and plays
        return settings;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        if (auto request = refserver::parseRequest(input.substr(start, end - start))) {
            world.hall.onRequest(1, *request);
            world.clock.advance(10'000);
            world.hall.tick();
        }
        start = end + 1;
    }
    return 0;
}
