/*
 * Keeps accounts and redeemed receipts in SQLite. Each public operation locks the mutex, prepares
 * a Statement, binds its values in the order of the question marks and steps it, so a call runs as
 * a whole before the next one starts. Lookups share findWhere, which reads a row through one fixed
 * column list. Updates report success only when the statement finished and changed exactly one
 * row, which is how an unknown guid or id is noticed.
 */
#include "refserver/AccountStore.h"

#include <sqlite3.h>
#include <string>

namespace refserver {
namespace {

// IF NOT EXISTS lets the same script run on every opening without touching existing rows.
// social_id may be NULL because UNIQUE admits many NULLs, so accounts without a link do not
// collide.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT NOT NULL UNIQUE,
    nick TEXT NOT NULL DEFAULT '',
    picture TEXT NOT NULL DEFAULT '',
    social_id TEXT UNIQUE,
    balance INTEGER NOT NULL DEFAULT 0,
    level INTEGER NOT NULL DEFAULT 1,
    score REAL NOT NULL DEFAULT 0,
    games INTEGER NOT NULL DEFAULT 0,
    wins INTEGER NOT NULL DEFAULT 0,
    total_bet INTEGER NOT NULL DEFAULT 0,
    total_win INTEGER NOT NULL DEFAULT 0,
    restore TEXT NOT NULL DEFAULT '',
    push_token TEXT NOT NULL DEFAULT '',
    notify INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS receipts (
    receipt TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL,
    product TEXT NOT NULL,
    chips INTEGER NOT NULL
);
)";

// The order must match the column numbers read in Statement::account(): a column inserted in the
// middle would shift the fields after it. COALESCE turns an unlinked account's NULL into an empty
// text.
constexpr const char* kColumns =
    "id, guid, nick, picture, COALESCE(social_id, ''), balance, level, score, games, wins, total_bet, "
    "total_win, restore";

} // namespace

// Owns one prepared statement and finalizes it on destruction. When preparing fails the pointer
// stays null, and step and run then return false.
class AccountStore::Statement {
public:
    // SQLite keeps its own copy of the SQL, so a temporary string may be passed here.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Each bind fills the next placeholder, starting at 1, so the order of the chained calls
    // decides which value goes where. SQLITE_TRANSIENT makes SQLite copy the text, so the view
    // need not live until the step.
    Statement& bind(std::string_view text) {
        // An empty view may have no data at all, which SQLite would store as NULL.
        sqlite3_bind_text(statement_, ++index_, text.empty() ? "" : text.data(),
                          static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int value) {
        sqlite3_bind_int(statement_, ++index_, value);
        return *this;
    }
    Statement& bind(double value) {
        sqlite3_bind_double(statement_, ++index_, value);
        return *this;
    }
    // For queries: true while there is a row to read. run is for statements without rows and is
    // true once they have completed.
    bool step() { return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_ROW; }
    bool run() { return statement_ != nullptr && sqlite3_step(statement_) == SQLITE_DONE; }

    int integer(int column) { return sqlite3_column_int(statement_, column); }
    double real(int column) { return sqlite3_column_double(statement_, column); }
    std::string text(int column) {
        // A NULL column comes back as a null pointer, from which a std::string must not be built.
        // The bytes are copied because SQLite's pointer does not survive the next step.
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes));
    }
    Account account() {
        Account account;
        account.id = integer(0);
        account.guid = text(1);
        account.nick = text(2);
        account.picture = text(3);
        account.socialId = text(4);
        account.balance = integer(5);
        account.level = integer(6);
        account.score = real(7);
        account.gamesPlayed = integer(8);
        account.gamesWon = integer(9);
        account.totalBet = integer(10);
        account.totalWin = integer(11);
        account.restore = text(12);
        return account;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    int index_ = 0;
};

// A failed opening or schema leaves db_ null, which isOpen reports. The handle is closed even when
// opening fails, since SQLite usually allocates one then too.
AccountStore::AccountStore(const std::string& path, int startingBalance) : startingBalance_(startingBalance) {
    const std::string name = path.empty() ? ":memory:" : path;
    if (sqlite3_open(name.c_str(), &db_) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    if (!execute(kSchema)) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

AccountStore::~AccountStore() {
    sqlite3_close(db_);
}

bool AccountStore::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The caller must already hold mutex_, which is not recursive, so locking here again would
// deadlock. The where text becomes part of the SQL and has to be a fixed condition with one
// placeholder; the value itself is bound.
std::optional<Account> AccountStore::findWhere(const char* where, std::string_view value) {
    Statement statement(db_, (std::string("SELECT ") + kColumns + " FROM accounts WHERE " + where).c_str());
    statement.bind(value);
    if (!statement.step())
        return std::nullopt;
    return statement.account();
}

std::optional<Account> AccountStore::registerPlayer(std::string_view guid, std::string_view nick,
                                                    std::string_view picture) {
    std::lock_guard lock(mutex_);
    // A known guid violates UNIQUE and the insert is ignored, so a returning player keeps the
    // stored nick, picture and balance. The lookup then serves both cases.
    Statement insert(db_,
                     "INSERT OR IGNORE INTO accounts (guid, nick, picture, balance) VALUES (?, ?, ?, ?)");
    insert.bind(guid).bind(nick).bind(picture).bind(startingBalance_).run();
    return findWhere("guid = ?", guid);
}

std::optional<Account> AccountStore::findByGuid(std::string_view guid) {
    std::lock_guard lock(mutex_);
    return findWhere("guid = ?", guid);
}

std::optional<Account> AccountStore::findById(int id) {
    std::lock_guard lock(mutex_);
    // The id is bound as text to reuse findWhere; SQLite converts it for the comparison because
    // the column is INTEGER.
    return findWhere("id = ?", std::to_string(id));
}

std::optional<Account> AccountStore::findBySocialId(std::string_view socialId) {
    std::lock_guard lock(mutex_);
    return findWhere("social_id = ?", socialId);
}

// The row is chosen by guid; the reported id, nick, picture and social id are not stored.
bool AccountStore::sync(const Account& reported) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET balance = ?, level = ?, score = ?, games = ?, wins = ?, "
                          "total_bet = ?, total_win = ?, restore = ? WHERE guid = ?");
    update.bind(reported.balance)
        .bind(reported.level)
        .bind(reported.score)
        .bind(reported.gamesPlayed)
        .bind(reported.gamesWon)
        .bind(reported.totalBet)
        .bind(reported.totalWin)
        .bind(reported.restore)
        .bind(reported.guid);
    // An update that matches no row still completes, so the change count is what tells an unknown
    // guid apart. It is read under the same lock, before another call can alter it.
    return update.run() && sqlite3_changes(db_) == 1;
}

bool AccountStore::updateProfile(std::string_view guid, std::string_view nick, std::string_view picture) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET nick = ?, picture = ? WHERE guid = ?");
    return update.bind(nick).bind(picture).bind(guid).run() && sqlite3_changes(db_) == 1;
}

// A social id already held by another account breaks the UNIQUE rule, and the call returns false.
bool AccountStore::linkSocial(std::string_view guid, std::string_view socialId) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET social_id = ? WHERE guid = ?");
    return update.bind(socialId).bind(guid).run() && sqlite3_changes(db_) == 1;
}

bool AccountStore::unlinkSocial(std::string_view guid) {
    std::lock_guard lock(mutex_);
    // NULL rather than an empty text, which UNIQUE would allow for a single account only.
    Statement update(db_, "UPDATE accounts SET social_id = NULL WHERE guid = ?");
    return update.bind(guid).run() && sqlite3_changes(db_) == 1;
}

bool AccountStore::setPushToken(std::string_view guid, std::string_view token, bool notify) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET push_token = ?, notify = ? WHERE guid = ?");
    return update.bind(token).bind(notify ? 1 : 0).bind(guid).run() && sqlite3_changes(db_) == 1;
}

// The comparison yields 1 or 0, and an unknown id yields no row and so false. Nothing is reserved:
// the balance may change before a later debit, which checks it again.
bool AccountStore::canPay(int id, int amount) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT balance >= ? FROM accounts WHERE id = ?");
    return query.bind(amount).bind(id).step() && query.integer(0) == 1;
}

bool AccountStore::debit(int id, int amount) {
    std::lock_guard lock(mutex_);
    // Check and subtraction are one statement, so the balance cannot change between them. With a
    // balance of 100, a debit of 150 matches no row and returns false.
    Statement update(db_, "UPDATE accounts SET balance = balance - ? WHERE id = ? AND balance >= ?");
    return update.bind(amount).bind(id).bind(amount).run() && sqlite3_changes(db_) == 1;
}

void AccountStore::credit(int id, int amount) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET balance = balance + ? WHERE id = ?");
    update.bind(amount).bind(id).run();
}

// The stake is only counted, not subtracted from the balance here. A stake of 50 with an amount of
// 95 adds 95 to balance and total_win, 50 to total_bet and one win; an amount of 0 adds a game but
// no win.
void AccountStore::recordHand(int id, int stake, int amount) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET balance = balance + ?, games = games + 1, wins = wins + ?, "
                          "total_bet = total_bet + ?, total_win = total_win + ? WHERE id = ?");
    update.bind(amount).bind(amount > 0 ? 1 : 0).bind(stake).bind(amount).bind(id).run();
}

std::vector<LeaderboardEntry> AccountStore::leagueTop(int fromLevel, int toLevel, int limit) {
    std::lock_guard lock(mutex_);
    Statement query(db_, (std::string("SELECT ") + kColumns +
                          " FROM accounts WHERE level BETWEEN ? AND ? ORDER BY total_win DESC, id LIMIT ?")
                             .c_str());
    query.bind(fromLevel).bind(toLevel).bind(limit);
    std::vector<LeaderboardEntry> entries;
    // The size is read before the entry is added, so ranks run 1, 2, 3 without shared places;
    // equal wins are ordered by the lower id.
    while (query.step())
        entries.push_back({query.account(), static_cast<int>(entries.size()) + 1});
    return entries;
}

// Counts the accounts ahead, in the same order as leagueTop, and adds one. With wins of 500 for id
// 4 and 300 for ids 2 and 7, id 7 has two ahead and is third. The total comes from the account
// passed in, not from its row; 0 means the query gave no result.
int AccountStore::leagueRank(const Account& account, int fromLevel, int toLevel) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT COUNT(*) + 1 FROM accounts WHERE level BETWEEN ? AND ? AND "
                         "(total_win > ? OR (total_win = ? AND id < ?))");
    query.bind(fromLevel).bind(toLevel).bind(account.totalWin).bind(account.totalWin).bind(account.id);
    return query.step() ? query.integer(0) : 0;
}

AccountStore::Redemption AccountStore::redeem(std::string_view receipt, int accountId,
                                              std::string_view product, int chips) {
    // Lookup and insert share one lock, so of two simultaneous calls with one receipt the second
    // finds the row of the first.
    std::lock_guard lock(mutex_);
    Statement owner(db_, "SELECT account_id FROM receipts WHERE receipt = ?");
    if (owner.bind(receipt).step())
        return owner.integer(0) == accountId ? Redemption::AlreadyRedeemed : Redemption::Foreign;
    Statement insert(db_, "INSERT INTO receipts (receipt, account_id, product, chips) VALUES (?, ?, ?, ?)");
    insert.bind(receipt).bind(accountId).bind(product).bind(chips).run();
    return Redemption::Recorded;
}

} // namespace refserver
