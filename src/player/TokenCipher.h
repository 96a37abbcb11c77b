#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Keeps a credential encrypted at rest (libsodium secretbox). The key lives in a file of its own
// in the writable folder, readable by the owner only, and is made on first use.
class TokenCipher {
public:
    static constexpr std::string_view KEY_FILE_NAME = "token.key";
    // Marks a sealed value; anything else found in the store is an older plain value.
    static constexpr std::string_view SEALED_PREFIX = "sb1:";

    explicit TokenCipher(std::string writableFolder);
    ~TokenCipher();
    TokenCipher(const TokenCipher&) = delete;
    TokenCipher& operator=(const TokenCipher&) = delete;

    // The empty text stays empty: there is nothing to hide.
    std::string seal(std::string_view plain);
    // A plain value is returned as it is; a sealed one that cannot be opened gives empty.
    std::string open(std::string_view stored);

    static bool isSealed(std::string_view stored) { return stored.starts_with(SEALED_PREFIX); }

private:
    using Key = std::array<unsigned char, 32>;

    const Key* key();
    std::optional<Key> readKeyFile(const std::string& path);
    std::optional<Key> createKeyFile(const std::string& path);

    std::string folder;
    std::optional<Key> cachedKey;
};
