#pragma once

#include "refserver/AccountStore.h"

#include <string>
#include <string_view>

namespace refserver {

struct ScriptSettings {
    std::string socketAddress = "127.0.0.1:7341"; // the "server" member of the registration answer
    std::string receiptKey = "kestrel-sandbox-receipt-key";
};

// The game server's HTTP scripts as plain functions of the script name and the request body (the
// JSON text of the "p" parameter); each returns the JSON answer. HTTP transport lives elsewhere.
class Scripts {
public:
    Scripts(AccountStore& accounts, ScriptSettings settings);

    // "f_reg.php" and friends; an unknown script or a body that is not a JSON object answers "-99".
    std::string answer(std::string_view script, std::string_view body);

private:
    AccountStore& accounts_;
    const ScriptSettings settings_;
};

} // namespace refserver
