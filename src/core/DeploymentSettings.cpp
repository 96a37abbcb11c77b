/*
 * Fills deployment settings from a JSON file or from command-line options, and keeps one installed
 * copy for the process. Both sources share a table that ties setting names to text members, while
 * the numeric socket port is handled apart. Changes act on an ordinary object; other code sees
 * them through current() only after install().
 */
#include "core/DeploymentSettings.h"

#include "player/ServerAnswer.h"
#include "services/LPHelper.h"

#include <array>
#include <charconv>
#include <fstream>
#include <mutex>
#include <rapidjson/document.h>
#include <sstream>

namespace {

using TextMember = std::string DeploymentSettings::*;

// Ties a setting's name to a pointer to its member, so one new row makes a text setting available
// to both set() and fromJson().
struct TextSetting {
    std::string_view name;
    TextMember member;
};

constexpr std::array<TextSetting, 10> textSettings{{
    {"baseAddress", &DeploymentSettings::baseAddress},
    {"applicationId", &DeploymentSettings::applicationId},
    {"socketHost", &DeploymentSettings::socketHost},
    {"version", &DeploymentSettings::version},
    {"supportMail", &DeploymentSettings::supportMail},
    {"feedbackMail", &DeploymentSettings::feedbackMail},
    {"storePageUrl", &DeploymentSettings::storePageUrl},
    {"downloadUrl", &DeploymentSettings::downloadUrl},
    {"writableFolder", &DeploymentSettings::writableFolder},
    {"receiptKey", &DeploymentSettings::receiptKey},
}};
constexpr std::string_view socketPortName = "socketPort";

// The whole text must be a number from 1 to 65535; "80a", "0" and "65536" all give no port.
std::optional<int> parsePort(std::string_view text) {
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// Script paths are appended to the base address, so it must end in "/".
void endWithSlash(std::string& address) {
    // An empty address stays empty and does not become "/".
    if (!address.empty() && address.back() != '/')
        address += '/';
}

std::mutex currentMutex;
// Hands out a reference to the shared object, so callers must hold currentMutex while they use it.
DeploymentSettings& currentSettings() {
    static DeploymentSettings settings;
    return settings;
}

} // namespace

void DeploymentSettings::useLocalServer(int socketPort, int httpPort) {
    socketHost = "127.0.0.1";
    this->socketPort = socketPort;
    baseAddress = "http://127.0.0.1:" + std::to_string(httpPort) + "/";
}

// Answers a copy made under the lock; a later install() does not change copies already handed out.
DeploymentSettings DeploymentSettings::current() {
    std::lock_guard lock(currentMutex);
    return currentSettings();
}

void DeploymentSettings::install(DeploymentSettings settings) {
    std::lock_guard lock(currentMutex);
    currentSettings() = std::move(settings);
}

bool DeploymentSettings::set(std::string_view name, std::string_view value) {
    if (name == socketPortName) {
        auto port = parsePort(value);
        // A bad port leaves the old one in place and is reported as false.
        if (port)
            socketPort = *port;
        return port.has_value();
    }
    for (auto setting : textSettings) {
        if (setting.name == name) {
            this->*setting.member = std::string(value);
            endWithSlash(baseAddress);
            return true;
        }
    }
    return false;
}

std::optional<DeploymentSettings> DeploymentSettings::fromJson(std::string_view text) {
    rapidjson::Document document;
    // The iterative parser keeps its own stack, so deeply nested text does not deepen the call
    // stack. The length is passed because a view need not end in a null character.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    DeploymentSettings settings;
    ServerAnswer members(document);
    for (auto setting : textSettings)
        if (auto value = members.text(setting.name))
            settings.*setting.member = std::string(*value);
    endWithSlash(settings.baseAddress);
    auto* port = members.member(socketPortName);
    // Unlike set(), this skips an unusable port without failing, and the default remains.
    if (port && port->IsInt() && port->GetInt() >= 1 && port->GetInt() <= 65535)
        settings.socketPort = port->GetInt();
    return settings;
}

DeploymentSettings DeploymentSettings::loadFolder(const std::string& folder) {
    std::string path = folder;
    // An empty folder gets no slash, so the file is then looked for in the working directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += FILE_NAME;
    std::ifstream file(path);
    // A missing file quietly means defaults; only a file with unusable content is logged.
    if (!file)
        return {};
    std::stringstream text;
    text << file.rdbuf();
    auto settings = fromJson(text.str());
    if (!settings) {
        LPHelper().printLog("settings file is not a JSON object, using defaults: " + path);
        return {};
    }
    return *settings;
}

// Reads options and values in pairs and stops at the first it can't use, answering that text.
// Pairs before it have already been applied.
std::optional<std::string> DeploymentSettings::applyArguments(std::span<const std::string_view> arguments) {
    for (size_t i = 0; i < arguments.size(); i += 2) {
        std::string_view option = arguments[i];
        if (!option.starts_with("--") || i + 1 >= arguments.size())
            return std::string(option);
        std::string_view name = option.substr(2);
        std::string_view value = arguments[i + 1];
        if (name == "http") {
            baseAddress = std::string(value);
            endWithSlash(baseAddress);
            continue;
        }
        if (name == "server") {
            // The last colon separates the port, so "::1:7000" gives host "::1" and port 7000.
            auto colon = value.rfind(':');
            auto port = colon == std::string_view::npos ? std::nullopt : parsePort(value.substr(colon + 1));
            // The port is checked before either member is written, so a bad value changes neither
            // host nor port.
            if (!port)
                return std::string(value);
            socketHost = std::string(value.substr(0, colon));
            socketPort = *port;
            continue;
        }
        if (!set(name, value))
            return std::string(option);
    }
    return std::nullopt;
}
