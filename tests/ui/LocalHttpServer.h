#pragma once

#include <functional>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 with a port chosen by the system that notes the path of every
// request; `routes` adds the answers before it starts listening.
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes = {}) {
        if (routes)
            routes(server);
        server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(mutex_);
            paths_.push_back(request.path);
        });
        server.set_keep_alive_max_count(1); // so that stop() need not wait for idle connections
        port = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    ~LocalHttpServer() {
        server.stop();
        thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::vector<std::string> paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }

    httplib::Server server;
    int port = 0;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::thread thread_;
};
