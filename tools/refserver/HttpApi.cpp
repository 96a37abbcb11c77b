/*
 * Serves a fixed list of script paths over HTTP, passing the decoded "p" value to the scripts and
 * returning their text as JSON. The constructor registers the routes, listen only binds the port,
 * and start runs the accept loop on its own thread until stop ends it. The calls must come in that
 * order.
 */
#include "refserver/HttpApi.h"

#include <array>
#include <httplib.h>

namespace refserver {
namespace {

constexpr std::array<std::string_view, 9> kScripts = {
    "f_reg.php",
    "f_sync.php",
    "f_update.php",
    "f_fbconnect.php",
    "f_fbdisconnect.php",
    "f_getLeagueLeaderboard.php",
    "f_getProducts-kc.php",
    "f_register_gcm.php",
    "f_confirmPurchase-kc.php",
};
constexpr std::size_t kMaxBody = 1 << 20;
constexpr std::string_view kJson = "application/json";

// Gives 0 to 15, or -1 for a character that is not a hex digit.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// The body of a POST is the form "p=<encoded body>", whatever content type the client declared.
std::string postedBody(const httplib::Request& request) {
    // The library parses a body into parameters only when it is declared as a form. URL parameters
    // count here too, so a "p" in the query wins over the raw body.
    if (request.has_param("p"))
        return request.get_param_value("p");
    std::string_view form = request.body;
    // Splits the raw body at "&" and takes the first "p" field: "a=1&p=%7B%7D" gives "{}". Without
    // such a field the result is empty.
    for (size_t start = 0; start < form.size();) {
        size_t end = form.find('&', start);
        if (end == std::string_view::npos)
            end = form.size();
        const auto field = form.substr(start, end - start);
        if (field.starts_with("p="))
            return decodeFormValue(field.substr(2));
        start = end + 1;
    }
    return {};
}

} // namespace

std::string decodeFormValue(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
            continue;
        }
        // Both digits must exist and be valid: "%41" becomes 4 * 16 + 1 = 65, the letter A, while
        // "%4" at the end keeps its percent sign and goes on as plain text.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
            continue;
        }
        decoded += text[i];
    }
    return decoded;
}

HttpApi::HttpApi(Scripts& scripts) : scripts_(scripts), server_(std::make_unique<httplib::Server>()) {
    server_->set_payload_max_length(kMaxBody);
    // One request per connection: an idle kept-alive connection would hold up stop() for the
    // whole keep-alive timeout.
    server_->set_keep_alive_max_count(1);
    for (auto script : kScripts) {
        const std::string path = "/" + std::string(script);
        // The captured script name is a view of a string literal, so it stays valid for as long as
        // the route exists.
        server_->Get(path, [this, script](const httplib::Request& request, httplib::Response& response) {
            response.set_content(scripts_.answer(script, request.get_param_value("p")), std::string(kJson));
        });
        server_->Post(path, [this, script](const httplib::Request& request, httplib::Response& response) {
            response.set_content(scripts_.answer(script, postedBody(request)), std::string(kJson));
        });
    }
}

// A std::thread destroyed while still joinable terminates the program, so the worker is joined
// first.
HttpApi::~HttpApi() {
    stop();
}

bool HttpApi::listen(const std::string& host, int port) {
    // Port 0 lets the system choose; the chosen number is then available from port().
    if (port == 0) {
        port_ = server_->bind_to_any_port(host);
        return port_ > 0;
    }
    if (!server_->bind_to_port(host, port))
        return false;
    port_ = port;
    return true;
}

void HttpApi::start() {
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Also set when listening fails at once, so the wait in start cannot spin forever.
        finished_ = true;
    });
    // A stop before the worker is listening would be lost, so start returns only once it is.
    while (!server_->is_running() && !finished_)
        std::this_thread::yield();
}

void HttpApi::stop() {
    // Makes a second stop, or one without a start, do nothing.
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}

} // namespace refserver
