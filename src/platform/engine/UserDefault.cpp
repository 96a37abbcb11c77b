/*
 * Keeps settings as text in memory and saves the changed ones to an SQLite file. Opening loads all
 * rows, so getters never touch the disk; setters change the map and note the key as pending, and
 * `flush` writes the pending keys in one transaction. A damaged file is moved aside and a new one
 * begun. If no database can be used, `database_` stays null and the settings live in memory only.
 * `mutex_` guards the getters, setters and `flush`.
 */
#include "platform/engine/UserDefault.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Guards creating and destroying the instance, not the use of a pointer already handed out.
std::mutex instanceMutex;
std::unique_ptr<UserDefault> instance;

// SQLite keeps these beside the database; they belong to it and move with it.
constexpr std::string_view companionSuffixes[] = {"", "-journal", "-wal", "-shm"};

// `to_chars` ignores the locale and writes the shortest text that reads back as the same number,
// so 0.1f becomes "0.1".
template <class Number> std::string numberText(Number number) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string utcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

bool exists(const std::string& path) {
    // Does not follow links, so a dangling link also counts as a taken name.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// "<path>.corrupt-<timestamp>", numbered when a file of that name is already there.
std::string asideName(const std::string& path) {
    std::string base = path + ".corrupt-" + utcTimestamp();
    std::string name = base;
    // The first clash gets "-2", the next "-3".
    for (int number = 2; exists(name); ++number)
        name = base + "-" + std::to_string(number);
    return name;
}

} // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard lock(instanceMutex);
    if (!instance)
        instance.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + std::string(fileName)));
    return instance.get();
}

// Pointers from `getInstance` are invalid after this. Nothing is saved here, so call `flush` first
// to keep pending changes.
void UserDefault::destroyInstance() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {
    open();
}

UserDefault::~UserDefault() {
    close();
}

// Tries twice at most: once with the file as found and, if it was moved aside for damage, once
// more with a new one. `isBusy` must come before `close`, as it reads the error from the open
// connection.
void UserDefault::open() {
    std::string problem = tryOpen();
    if (problem.empty())
        return;
    // Another program holding the file is no sign of damage: the file stays where it is.
    if (isBusy()) {
        log("UserDefault: " + path_ + " is locked by another program (" + problem +
            "); settings are kept in memory only");
        close();
        return;
    }
    moveAside(problem);
    // The failed attempt may have loaded some rows before it met the damage.
    values_.clear();
    if (tryOpen().empty())
        return;
    log("UserDefault: cannot create " + path_ + "; settings are kept in memory only");
    close();
}

// Returns an empty string on success, otherwise the reason. The steps stop at the first failure,
// and the connection is left open so that `isBusy` can read its error. From the busy timeout on, a
// locked file is retried for up to 2000 milliseconds.
std::string UserDefault::tryOpen() {
    close();
    // NOMUTEX leaves it to this class to keep two threads off the connection at once; `flush` does
    // so by holding `mutex_`.
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    constexpr const char* schema =
        "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
    // A write-ahead log makes a flush one synced append instead of a journal, the file and its
    // folder synced in turn, just as durable; the main thread waits for every flush.
    bool opened = sqlite3_open_v2(path_.c_str(), &database_, flags, nullptr) == SQLITE_OK &&
                  sqlite3_busy_timeout(database_, 2000) == SQLITE_OK &&
                  sqlite3_exec(database_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(database_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(database_, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!opened || !loadAll())
        return sqlite3_errstr(sqlite3_extended_errcode(database_));
    // A damaged index would only show when a later flush writes through it.
    if (!isIntact())
        return "damaged database";
    return {};
}

bool UserDefault::isBusy() const {
    // The low byte of an extended SQLite code is its primary code: 517, a kind of busy, gives 5,
    // which is SQLITE_BUSY.
    int code = sqlite3_errcode(database_) & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// The check gives a single row "ok" for a sound file and descriptions of the faults otherwise, so
// the first row decides.
bool UserDefault::isIntact() const {
    sqlite3_stmt* check = nullptr;
    bool intact = sqlite3_prepare_v2(database_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    return intact;
}

bool UserDefault::loadAll() {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database_, "SELECT key, value FROM data", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        // The byte counts keep text with embedded zero bytes whole; rows with a null column are
        // skipped.
        if (key && value)
            values_.insert_or_assign(std::string(key, sqlite3_column_bytes(statement, 0)),
                                     std::string(value, sqlite3_column_bytes(statement, 1)));
    }
    sqlite3_finalize(statement);
    // Any other ending is a read error, and `values_` may then hold only part of the rows.
    return result == SQLITE_DONE;
}

void UserDefault::close() {
    if (!database_)
        return;
    // Also needed after a failed open, since SQLite usually hands out a connection even then.
    sqlite3_close_v2(database_);
    database_ = nullptr;
}

void UserDefault::moveAside(std::string_view reason) {
    // The connection must let go of the files before they are renamed.
    close();
    // With no file there is nothing to save; the open failed for another reason, such as a folder
    // that cannot be written.
    if (!exists(path_)) {
        log("UserDefault: cannot open " + path_ + " (" + std::string(reason) + ")");
        return;
    }
    std::string aside = asideName(path_);
    // All files get the same new base name, so a journal still matches its database. Missing ones
    // are skipped, and a failed rename does not stop the others.
    for (auto suffix : companionSuffixes) {
        std::string from = path_ + std::string(suffix);
        if (!exists(from))
            continue;
        std::error_code error;
        fs::rename(from, aside + std::string(suffix), error);
        if (error)
            log("UserDefault: cannot move " + from + " aside: " + error.message());
    }
    log("UserDefault: " + path_ + " is unreadable (" + std::string(reason) + "); moved it to " + aside +
        " and started with empty settings");
}

// Call with `mutex_` held. The pointer leads into the map and is good only until the entry
// changes.
const std::string* UserDefault::find(std::string_view key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

void UserDefault::set(std::string_view key, std::string text) {
    std::lock_guard lock(mutex_);
    auto [entry, inserted] = values_.insert_or_assign(std::string(key), std::move(text));
    // Marked even when the value is unchanged. Each pending key is thereby in `values_`, which
    // `flush` relies on.
    pending_.insert(entry->first);
}

bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::string* text = find(key);
    // Only these exact words count; a stored "1" gives the default.
    if (!text || (*text != "true" && *text != "false"))
        return defaultValue;
    return *text == "true";
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::string* text = find(key);
    return text ? parseNumber<int>(*text).value_or(defaultValue) : defaultValue;
}

float UserDefault::getFloatForKey(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::string* text = find(key);
    return text ? parseNumber<float>(*text).value_or(defaultValue) : defaultValue;
}

double UserDefault::getDoubleForKey(std::string_view key, double defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::string* text = find(key);
    return text ? parseNumber<double>(*text).value_or(defaultValue) : defaultValue;
}

std::string UserDefault::getStringForKey(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const std::string* text = find(key);
    // Returns a copy, which stays good after the lock is released.
    return text ? *text : std::string(defaultValue);
}

void UserDefault::setBoolForKey(std::string_view key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(std::string_view key, int value) {
    set(key, numberText(value));
}

void UserDefault::setFloatForKey(std::string_view key, float value) {
    set(key, numberText(value));
}

void UserDefault::setDoubleForKey(std::string_view key, double value) {
    set(key, numberText(value));
}

void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

// Writes all pending settings or none. After a failure the keys stay pending, so a later call
// tries them again; true means nothing is left to write.
bool UserDefault::flush() {
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return true;
    if (!database_)
        return false;
    sqlite3_stmt* insert = nullptr;
    // IMMEDIATE takes the write lock at the start, so another writer is met before any row is
    // written.
    bool written = sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_prepare_v2(database_, "INSERT OR REPLACE INTO data(key, value) VALUES(?, ?)", -1,
                                      &insert, nullptr) == SQLITE_OK;
    for (auto key = pending_.begin(); written && key != pending_.end(); ++key) {
        const std::string& value = values_.at(*key);
        // SQLITE_STATIC makes no copy: the key and value stay in place in their containers, which
        // cannot change while `mutex_` is held.
        sqlite3_bind_text(insert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        written = sqlite3_step(insert) == SQLITE_DONE;
        // A statement must be reset before new values can be bound for the next key.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (written)
        written = sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) {
        // The message is read before the rollback, which would replace it with its own result.
        log("UserDefault: cannot write " + path_ + ": " + sqlite3_errmsg(database_));
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    pending_.clear();
    return true;
}

} // namespace engine
