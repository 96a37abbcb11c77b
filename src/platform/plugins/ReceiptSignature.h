#pragma once

// Receipts of the desktop store sandbox are signed so that the reference server can tell them
// from forgeries: receipt = payload + "." + lowercase hex of HMAC-SHA256(key, payload).

#include <optional>
#include <sodium.h>
#include <string>
#include <string_view>

namespace plugins {

inline constexpr std::string_view defaultReceiptKey = "kestrel-sandbox-receipt-key";

inline std::string receiptMac(std::string_view payload, std::string_view key) {
    if (sodium_init() < 0)
        return {};
    crypto_auth_hmacsha256_state state;
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size());
    crypto_auth_hmacsha256_final(&state, mac);
    char hex[sizeof mac * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    return hex;
}

inline std::string signReceipt(std::string_view payload, std::string_view key) {
    return std::string(payload) + "." + receiptMac(payload, key);
}

// The payload of a receipt whose signature matches the key; nothing for any other text.
inline std::optional<std::string> verifyReceipt(std::string_view receipt, std::string_view key) {
    size_t dot = receipt.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string_view payload = receipt.substr(0, dot);
    std::string_view mac = receipt.substr(dot + 1);
    std::string expected = receiptMac(payload, key);
    if (expected.empty() || mac.size() != expected.size() ||
        sodium_memcmp(mac.data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    return std::string(payload);
}

} // namespace plugins
