/*
 * Appends an HMAC-SHA256 tag to a payload as hex text and later checks such text under the same
 * key. Checking recomputes the tag from the payload through the same hmac() that signing uses, so
 * both sides must hold the same key.
 */
#include "refserver/Receipt.h"

#include <array>
#include <sodium.h>

namespace refserver {
namespace {

using Mac = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

Mac hmac(std::string_view payload, std::string_view key) {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size());
    Mac mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

} // namespace

std::string signReceipt(std::string_view payload, std::string_view key) {
    const Mac mac = hmac(payload, key);
    std::array<char, mac.size() * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
    return std::string(payload) + "." + hex.data();
}

bool verifyReceipt(std::string_view receipt, std::string_view key) {
    // The last dot splits, so the payload may hold dots itself: "a.b." followed by 64 digits has
    // the payload "a.b".
    const auto dot = receipt.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view payload = receipt.substr(0, dot);
    const std::string_view hex = receipt.substr(dot + 1);
    if (hex.size() != crypto_auth_hmacsha256_BYTES * 2)
        return false;
    // sodium_hex2bin would also take capital digits; refusing them leaves a single accepted
    // spelling of each tag.
    for (char digit : hex)
        if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f')))
            return false;
    Mac given{};
    size_t length = 0;
    if (sodium_hex2bin(given.data(), given.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != given.size())
        return false;
    const Mac expected = hmac(payload, key);
    // Takes the same time wherever the first difference lies, so timing does not tell how much of
    // a tag matched.
    return sodium_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace refserver
