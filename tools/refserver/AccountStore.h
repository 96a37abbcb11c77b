#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace refserver {

struct Account {
    int id = 0; // the player's server id
    std::string guid;
    std::string nick;
    std::string picture;
    std::string socialId;
    int balance = 0;
    int level = 1;
    double score = 0;
    int gamesPlayed = 0;
    int gamesWon = 0;
    int totalBet = 0;
    int totalWin = 0;
    std::string restore; // the client's restore record, as JSON text
};

struct LeaderboardEntry {
    Account account;
    int rank = 0;
};

// The accounts, balances and statistics in SQLite: a file, or memory when the path is empty.
// One connection behind one mutex serves the socket loop and the HTTP workers alike; every
// statement binds its values.
class AccountStore {
public:
    AccountStore(const std::string& path, int startingBalance);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    bool isOpen() const { return db_ != nullptr; }

    // Finds the guid's account or opens one with the starting balance.
    std::optional<Account> registerPlayer(std::string_view guid, std::string_view nick,
                                          std::string_view picture);
    std::optional<Account> findByGuid(std::string_view guid);
    std::optional<Account> findById(int id);
    std::optional<Account> findBySocialId(std::string_view socialId);

    // Stores what the client reports: balance, level, score, counters and its restore record.
    bool sync(const Account& reported);
    bool updateProfile(std::string_view guid, std::string_view nick, std::string_view picture);
    bool linkSocial(std::string_view guid, std::string_view socialId);
    bool unlinkSocial(std::string_view guid);
    bool setPushToken(std::string_view guid, std::string_view token, bool notify);

    bool canPay(int id, int amount);
    // Takes the amount only when the balance covers it.
    bool debit(int id, int amount);
    void credit(int id, int amount);
    // One finished hand: the stake counts as bet, the amount is paid in and counts as won.
    void recordHand(int id, int stake, int amount);

    // The top of a league (levels from..to) by total win, and the player's own place in it.
    std::vector<LeaderboardEntry> leagueTop(int fromLevel, int toLevel, int limit);
    int leagueRank(const Account& account, int fromLevel, int toLevel);

    enum class Redemption { Recorded, AlreadyRedeemed, Foreign };
    // A store receipt is good for one purchase; the same player sending it again is answered
    // again. The chips are not added here: the client credits them at the store's success and
    // reports its balance (f_sync), which arrives in either order with the confirmation, so a
    // credit here as well would count some purchases twice.
    Redemption redeem(std::string_view receipt, int accountId, std::string_view product, int chips);

private:
    class Statement;
    std::optional<Account> findWhere(const char* where, std::string_view value);
    bool execute(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    const int startingBalance_;
};

} // namespace refserver
