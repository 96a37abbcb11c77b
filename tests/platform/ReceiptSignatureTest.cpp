/*
 * A receipt is its payload, a dot and the HMAC-SHA256 of the payload in lowercase hex. Signing
 * builds that text, and verifying returns the payload, or nullopt if the text or key doesn't
 * match.
 */
#include "platform/plugins/ReceiptSignature.h"

#include <gtest/gtest.h>

namespace {

TEST(ReceiptSignature, SignsWithStandardHmacSha256InLowercaseHex) {
    EXPECT_EQ(plugins::signReceipt("The quick brown fox jumps over the lazy dog", "key"),
              "The quick brown fox jumps over the lazy dog."
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(ReceiptSignature, VerifiesOnlyUntouchedReceiptsSignedWithTheKey) {
    const std::string key(plugins::defaultReceiptKey);
    const std::string receipt = plugins::signReceipt("chips_5000|sandbox-1", key);
    // Hex digits contain no dot, so the last dot is the separator even when the payload has dots
    // of its own, as in "a.b".
    const std::string mac = receipt.substr(receipt.rfind('.') + 1);
    EXPECT_EQ(plugins::verifyReceipt(receipt, key), "chips_5000|sandbox-1");
    EXPECT_EQ(plugins::verifyReceipt(plugins::signReceipt("a.b", key), key), "a.b");
    // An empty payload is valid and must come back as an empty string, which differs from nullopt.
    EXPECT_EQ(plugins::verifyReceipt(plugins::signReceipt("", key), key), "");

    std::string upper = mac;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The 64 zeros have the right length for a SHA-256 value, so that row fails on content alone,
    // while the shortened one has 63 digits.
    const struct {
        const char* label;
        std::string receipt;
        std::string key;
    } forgeries[] = {
        {"other payload", "chips_9999|sandbox-1." + mac, key},
        {"other signature", "chips_5000|sandbox-1." + std::string(64, '0'), key},
        {"other key", receipt, "another-key"},
        {"signature cut short", receipt.substr(0, receipt.size() - 1), key},
        {"signature in capitals", "chips_5000|sandbox-1." + upper, key},
        {"no signature", "chips_5000|sandbox-1", key},
        {"empty", "", key},
        {"only a dot", ".", key},
    };
    for (const auto& forgery : forgeries) {
        SCOPED_TRACE(forgery.label);
        EXPECT_EQ(plugins::verifyReceipt(forgery.receipt, forgery.key), std::nullopt);
    }
}

} // namespace
