#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;

namespace engine {

// The stored settings: typed values by key in "UserDefault.sqlite" in the writable folder.
// A write is seen by every read at once but becomes durable only with flush(), which commits all
// pending writes in one transaction; what was not flushed is gone after a crash. A file that
// cannot be opened or read is moved aside (nothing is deleted) and the store starts empty.
// Safe to use from any thread.
class UserDefault {
public:
    static constexpr std::string_view fileName = "UserDefault.sqlite";

    static UserDefault* getInstance();
    // Closes the store without flushing; the next getInstance() opens the file again.
    static void destroyInstance();

    // A key that is absent, or holds text that is not of the asked type, reads as the default.
    bool getBoolForKey(std::string_view key, bool defaultValue) const;
    int getIntegerForKey(std::string_view key, int defaultValue) const;
    float getFloatForKey(std::string_view key, float defaultValue) const;
    double getDoubleForKey(std::string_view key, double defaultValue) const;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) const;

    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setFloatForKey(std::string_view key, float value);
    void setDoubleForKey(std::string_view key, double value);
    void setStringForKey(std::string_view key, std::string_view value);

    // Makes every write so far durable. Returns false (and keeps the writes pending) when the
    // file cannot be written.
    bool flush();

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    explicit UserDefault(std::string path);
    void open();
    // Empty when the file is open and readable, otherwise what is wrong with it.
    std::string tryOpen();
    bool loadAll();
    bool isIntact() const;
    bool isBusy() const;
    void close();
    void moveAside(std::string_view reason);
    const std::string* find(std::string_view key) const;
    void set(std::string_view key, std::string text);

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    std::string path_;
    sqlite3* database_ = nullptr; // null when the store only lives in memory
    mutable std::mutex mutex_;
    // Every stored value as text, and the keys written since the last flush.
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> values_;
    std::unordered_set<std::string> pending_;
};

} // namespace engine
