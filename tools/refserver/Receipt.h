#pragma once

#include <string>
#include <string_view>

namespace refserver {

// Store-sandbox receipts: the payload, ".", then the lowercase hex HMAC-SHA256 of the payload.
std::string signReceipt(std::string_view payload, std::string_view key);
bool verifyReceipt(std::string_view receipt, std::string_view key);

} // namespace refserver
