/*
 * Seals and opens tokens with a cipher whose key lives in a file in the given folder. Each test
 * has a TempDir of its own and looks at the text that comes back, at the key file itself, or at
 * both. A plain value passes through open unchanged, while a sealed one that cannot be opened
 * gives an empty string.
 */
#include "player/TokenCipher.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(TokenCipherTest, SealedTokensOpenAndNeverShowTheirText) {
    TempDir folder;
    TokenCipher cipher(folder.str());
    std::string sealed = cipher.seal("EAAB-secret-token");
    EXPECT_TRUE(TokenCipher::isSealed(sealed));
    EXPECT_EQ(sealed.find("secret"), std::string::npos);
    EXPECT_NE(cipher.seal("EAAB-secret-token"), sealed) << "a fresh nonce each time";
    EXPECT_EQ(cipher.open(sealed), "EAAB-secret-token");
    EXPECT_EQ(TokenCipher(folder.str()).open(sealed), "EAAB-secret-token") << "the key file persists";
}

TEST(TokenCipherTest, TheKeyFileIsTheOwnersAlone) {
    TempDir folder;
    TokenCipher(folder.str()).seal("x");
    auto key = folder.path() / "token.key";
    ASSERT_TRUE(fs::exists(key));
    EXPECT_EQ(fs::file_size(key), 32u);
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Widening the rights by hand shows that a later cipher narrows an existing key file too, not
    // just one it creates.
    fs::permissions(key, fs::perms::all);
    TokenCipher(folder.str()).seal("x");
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(TokenCipherTest, PlainDamagedAndEmptyValues) {
    TempDir folder;
    TokenCipher cipher(folder.str());
    std::string sealed = cipher.seal("token");
    std::string tampered = sealed;
    // Base64 padding fills at most the last two characters, so the third from the end carries
    // data; choosing A or B by what stands there makes sure it changes.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    struct Case {
        const char* label;
        std::string stored;
        std::string opened;
    };
    const Case cases[] = {
        {"plain value from before", "plain-token", "plain-token"},
        {"empty", "", ""},
        {"tampered", tampered, ""},
        {"bad base64", "sb1:@@@", ""},
        {"too short", "sb1:AAAA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cipher.open(c.stored), c.opened);
    }
    EXPECT_EQ(cipher.seal(""), "");
}

TEST(TokenCipherTest, ADamagedKeyFileIsMovedAsideAndReplaced) {
    TempDir folder;
    // The temporary stream closes with the statement, so the five bytes are on disk before the
    // cipher looks.
    std::ofstream(folder.path() / "token.key") << "short";
    TokenCipher cipher(folder.str());
    std::string sealed = cipher.seal("token");
    EXPECT_EQ(cipher.open(sealed), "token");
    EXPECT_TRUE(fs::exists(folder.path() / "token.key.corrupt"));
    EXPECT_EQ(fs::file_size(folder.path() / "token.key"), 32u);
}

} // namespace
