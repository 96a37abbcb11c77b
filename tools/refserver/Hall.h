#pragma once

#include "refserver/AccountStore.h"
#include "refserver/Clock.h"
#include "refserver/Dealer.h"
#include "refserver/Request.h"
#include "refserver/Table.h"
#include "refserver/TableHost.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace refserver {

using ConnectionId = std::uint64_t;

// Where the hall's messages go: the socket loop, or a recorder in tests.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(ConnectionId connection, const std::string& line) = 0;
    virtual void close(ConnectionId connection) = 0;
};

struct HallSettings {
    TableRules rules;
    Millis reconnectGraceMs = 60'000; // how long a dropped player keeps the seat
};

// The session side of the socket server: authentication, who sits where, routing of every
// request to its table, the reconnect grace. Runs on the socket loop's thread only.
class Hall final : private TableHost {
public:
    Hall(Transport& transport, AccountStore& accounts, Dealer& dealer, const Clock& clock,
         const HallSettings& settings);
    ~Hall() override;

    void onOpen(ConnectionId connection);
    void onClose(ConnectionId connection);
    void onRequest(ConnectionId connection, const Request& request);

    // Runs every timer that is due; the loop sleeps until `nextDeadline`.
    void tick();
    std::optional<Millis> nextDeadline() const;

    int onlinePlayers() const;

    // The server stops: hands that are still running are called off and their stakes paid back.
    void abandonHands();

private:
    struct Presence {
        ConnectionId connection = 0; // 0 while disconnected
        int room = 0;                // 0 when not seated
        std::optional<Millis> graceEnds;
    };

    void authenticate(ConnectionId connection, const Request& request);
    void gameSync(PlayerId player);
    void pause(PlayerId player);
    void play(PlayerId player, const Request& request, bool changeOpponent);
    void leave(PlayerId player, const Request& request);
    Refusal tableRequest(PlayerId player, const Request& request);
    Table* findTableFor(int stake, int avoidRoom);
    Table* tableOf(PlayerId player);
    void refuse(ConnectionId connection, PacketId answer, Refusal refusal);
    void sweepTables();

    // TableHost
    void send(PlayerId player, const std::string& line) override;
    bool canPay(PlayerId player, int stake) override;
    bool takeStake(PlayerId player, int stake) override;
    void settle(PlayerId player, int stake, int amount) override;
    void refund(PlayerId player, int stake) override;
    void released(PlayerId player) override;

    Transport& transport_;
    AccountStore& accounts_;
    Dealer& dealer_;
    const Clock& clock_;
    const HallSettings settings_;

    std::unordered_map<ConnectionId, std::optional<PlayerId>> sessions_;
    std::unordered_map<PlayerId, Presence> players_;
    std::map<int, std::unique_ptr<Table>> tables_;
    int nextRoom_ = 1;
};

} // namespace refserver
