#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where this installation's servers, stores and folders are. The defaults point at the local
// reference server; a settings file and then the command line override them.
struct DeploymentSettings {
    static constexpr std::string_view FILE_NAME = "settings.json";

    std::string baseAddress = "http://127.0.0.1:7342/";
    std::string applicationId = "com.kestrel.cards";
    std::string socketHost = "127.0.0.1";
    int socketPort = 7341;
    std::string version = "1.0.0";
    std::string supportMail = "support@kestrel-cards.example";
    std::string feedbackMail = "feedback@kestrel-cards.example";
    std::string storePageUrl = "http://127.0.0.1:7342/store/kestrel-cards";
    std::string downloadUrl = "http://127.0.0.1:7342/download/kestrel-cards";
    // Empty: the engine's own choice.
    std::string writableFolder;
    // Shared with the store sandbox and the reference server to sign and check receipts.
    std::string receiptKey = "kestrel-sandbox-receipt-key";

    // A game server on this machine: its socket on `socketPort`, its scripts on `httpPort`.
    void useLocalServer(int socketPort, int httpPort);

    // The settings in force for this run; safe to read from any thread.
    static DeploymentSettings current();
    static void install(DeploymentSettings settings);

    // Members of a JSON object override the defaults. Not an object: nullopt.
    static std::optional<DeploymentSettings> fromJson(std::string_view text);
    // FILE_NAME in the folder; a missing file gives the defaults, a malformed one the defaults
    // and a diagnostic line.
    static DeploymentSettings loadFolder(const std::string& folder);

    // Sets one member by its JSON name from text; false for an unknown name or a bad value.
    bool set(std::string_view name, std::string_view value);
    // Consumes "--NAME VALUE" pairs for the member names, "--http URL" (base address) and
    // "--server HOST:PORT" (socket endpoint). Returns the first argument it could not use.
    std::optional<std::string> applyArguments(std::span<const std::string_view> arguments);
};
