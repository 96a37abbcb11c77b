#pragma once

#include <string>

namespace refserver {

// Account id of a seated player; server-side players (bots) have negative ids.
using PlayerId = int;

struct PlayerProfile {
    PlayerId id = 0;
    std::string name;
    int level = 1;
    std::string picture;

    bool isBot() const { return id < 0; }
};

// What a table needs from the rest of the server: delivery of its messages and the accounts.
class TableHost {
public:
    virtual ~TableHost() = default;
    virtual void send(PlayerId player, const std::string& line) = 0;
    virtual bool canPay(PlayerId player, int stake) = 0;
    // Takes the stake at the deal; false when the balance no longer covers it.
    virtual bool takeStake(PlayerId player, int stake) = 0;
    // Pays a finished hand into the account and counts it in the statistics (amount 0: lost).
    virtual void settle(PlayerId player, int stake, int amount) = 0;
    // Gives a stake back when a deal falls through after it was taken.
    virtual void refund(PlayerId player, int stake) = 0;
    // The player no longer has a seat at this table.
    virtual void released(PlayerId player) = 0;
};

} // namespace refserver
