#pragma once

#include "core/DeploymentSettings.h"

#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A game server on 127.0.0.1 for tests: answers each script with a text the test sets and keeps
// every request exactly as it arrived. Installs itself as the deployment's base address.
class ScriptedGameServer {
public:
    struct Request {
        std::string method;
        std::string target; // path and query, still percent-encoded
        std::string path;
        std::string body;
        std::string param(const std::string& name) const;
    };

    ScriptedGameServer() {
        auto handler = [this](const httplib::Request& request, httplib::Response& reply) {
            std::lock_guard guard(mutex);
            requests.push_back({request.method, request.target, request.path, request.body});
            auto found = answers.find(request.path);
            reply.status = found == answers.end() ? 404 : found->second.status;
            reply.set_content(found == answers.end() ? "" : found->second.body,
                              found == answers.end() ? "text/plain" : found->second.type);
        };
        // One request per connection, served on the listening thread: requests are answered in
        // arrival order and the server's own thread pool (built without the thread sanitizer)
        // stays out of the picture.
        server.set_keep_alive_max_count(1);
        server.new_task_queue = [] { return new InlineTasks; };
        server.Get(".*", handler);
        server.Post(".*", handler);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
        DeploymentSettings settings;
        settings.baseAddress = baseAddress();
        DeploymentSettings::install(settings);
    }
    ~ScriptedGameServer() {
        server.stop();
        thread.join();
    }

    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    // `path` as requested, e.g. "/f_reg.php".
    void answer(const std::string& path, std::string body, int status = 200,
                std::string type = "application/json") {
        std::lock_guard guard(mutex);
        answers[path] = {status, std::move(body), std::move(type)};
    }

    std::vector<Request> received() const {
        std::lock_guard guard(mutex);
        return requests;
    }
    std::vector<Request> receivedAt(const std::string& path) const {
        std::vector<Request> found;
        for (auto& request : received())
            if (request.path == path)
                found.push_back(request);
        return found;
    }

private:
    struct InlineTasks : httplib::TaskQueue {
        void enqueue(std::function<void()> task) override { task(); }
        void shutdown() override {}
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::string type;
    };

    httplib::Server server;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::vector<Request> requests;
};

// The decoded "p" parameter of a GET, or of a posted form.
inline std::string ScriptedGameServer::Request::param(const std::string& name) const {
    std::string query = method == "POST" ? body : target.substr(target.find('?') + 1);
    httplib::Params params;
    httplib::detail::parse_query_text(query, params);
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}
