#pragma once

#include "refserver/Scripts.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace refserver {

// The HTTP face of the scripts: GET with the body in the "p" query parameter, POST with the
// form "p=<body>"; answers are JSON whatever the outcome. Runs on the HTTP library's worker pool.
class HttpApi {
public:
    explicit HttpApi(Scripts& scripts);
    ~HttpApi();
    HttpApi(const HttpApi&) = delete;
    HttpApi& operator=(const HttpApi&) = delete;

    bool listen(const std::string& host, int port);
    int port() const { return port_; }
    void start();
    void stop();

private:
    Scripts& scripts_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
    int port_ = 0;
};

// Percent-decoding of a form value ("+" is a space); malformed escapes stay as they are.
std::string decodeFormValue(std::string_view text);

} // namespace refserver
