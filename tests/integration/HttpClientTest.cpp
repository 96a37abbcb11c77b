// Lives here rather than beside the other platform tests because cpp-httplib, the test server,
// is linked only into the programs that also link the reference server.
#include "platform/engine/HttpClient.h"

#include "platform/engine/MainThreadQueue.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using namespace std::chrono_literals;

namespace {

// A real HTTP server on 127.0.0.1 with a port chosen by the system.
class LocalServer {
public:
    // Registers every route before the port is bound and the listening thread starts, so no
    // request can meet a half-built server. The handlers run on the server's own threads while the
    // tests run on another.
    LocalServer() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{\"r\":\"1\"}", "application/json");
        });
        server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs off the test's thread, so what it stores is written under the
            // mutex, and a test takes the same mutex to read it.
            std::lock_guard lock(mutex);
            posted = request.body;
            contentType = request.get_header_value("Content-Type");
            response.set_content("posted", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("{\"r\":\"-99\"}", "application/json");
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            // A redirect out of HTTP: the client gets a 302 whose target is a local file, which it
            // must not open.
            response.set_redirect("file:///etc/hostname");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            // Sent with its length declared up front, so a client can tell from the headers that
            // 4096 bytes are coming.
            response.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
            // The same 4096 bytes as four chunks of 1024 with no declared length: the size shows
            // only by counting what arrives. With a limit of 1024 the first chunk still fits and
            // the second goes over.
            response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string chunk(1024, 'y');
                for (int i = 0; i < 4; ++i)
                    sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        server.Get("/stalled", [this](const httplib::Request&, httplib::Response& response) {
            // Holds the answer back until the destructor sets the flag. The predicate covers
            // spurious wake-ups and a request that arrives after the release.
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return release; });
            response.set_content("late", "text/plain");
        });
        server.set_keep_alive_max_count(1); // so that stop() need not wait for idle connections
        // Binding happens here, not on the thread, so the port is already known when the
        // constructor returns and url() can be used at once.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // The order matters: a handler still waiting in /stalled is let go first, because the
    // listening thread cannot finish while a request is being handled, and join() would then hang.
    ~LocalServer() {
        {
            // Set under the mutex so that a handler between testing the flag and going to sleep
            // cannot miss the notification.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::string posted;
    std::string contentType;

private:
    std::thread thread;
};

// A copy of what the callback saw, kept after the response is gone. The default code of -1 marks a
// completion that never came, as distinct from 0, which the client reports when no HTTP answer
// arrived.
struct Completion {
    bool succeed = false;
    long code = -1;
    std::string data;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

// Runs the main thread's queue until the condition holds; false after ten seconds.
template <class Condition> bool pumpUntil(Condition condition) {
    // The steady clock keeps the limit unaffected by changes to the system time. The condition is
    // tested before each drain, so one that already holds runs nothing from the queue.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::yield();
    }
    return true;
}

// Each test gets its own server on its own port, while the client is the shared instance.
class HttpClientTest : public ::testing::Test {
protected:
    // Sends the request and pumps the main-thread queue until its completion has run there.
    Completion exchange(HttpRequest request) {
        std::optional<Completion> completion;
        request.setResponseCallback([&](const HttpResponse& response) {
            // The thread id is taken inside the callback, which lets a test check where the
            // completion ran.
            completion = Completion{
                response.isSucceed(),      response.getResponseCode(), response.getResponseDataString(),
                response.getErrorBuffer(), response.getTag(),          std::this_thread::get_id()};
        });
        client->send(std::move(request));
        EXPECT_TRUE(pumpUntil([&] { return completion.has_value(); }));
        // After a timeout the expectation above has already failed the test; the default value
        // lets the caller go on without reading an empty optional.
        return completion.value_or(Completion{});
    }

    static HttpRequest get(const std::string& url, const std::string& tag = "") {
        HttpRequest request;
        request.setUrl(url);
        request.setTag(tag);
        return request;
    }

    HttpClient* client = HttpClient::getInstance();
    LocalServer server;
};

TEST_F(HttpClientTest, CompletionsWaitForTheMainThread) {
    bool completed = false;
    HttpRequest request = get(server.url("/hello"));
    request.setResponseCallback([&](const HttpResponse&) { completed = true; });
    client->send(std::move(request));
    // Idle means the transfer is over, yet the callback has not run: it sits in the main thread's
    // queue until the drain below. Without this wait the first check could pass merely because the
    // answer was still on its way.
    ASSERT_TRUE(client->waitForIdle(10s));
    EXPECT_FALSE(completed);
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_TRUE(completed);
}

TEST_F(HttpClientTest, AGetCompletesOnTheMainThreadWithBodyAndTag) {
    auto completion = exchange(get(server.url("/hello"), "f_reg.php?gID=42"));
    EXPECT_TRUE(completion.succeed);
    EXPECT_EQ(completion.code, 200);
    EXPECT_EQ(completion.data, "{\"r\":\"1\"}");
    EXPECT_EQ(completion.error, "");
    EXPECT_EQ(completion.tag, "f_reg.php?gID=42");
    EXPECT_EQ(completion.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, APostCarriesItsBodyAndHeaders) {
    HttpRequest request = get(server.url("/echo"));
    request.setRequestType(HttpRequest::Type::POST);
    // The explicit length keeps the zero byte and what follows: 8 characters, the zero and "tail"
    // make 13. Built from the literal alone, the string would end after 8.
    request.setRequestData(std::string("p=%7B%7D\0tail", 13));
    request.setHeaders({"Content-Type: application/x-www-form-urlencoded"});
    auto completion = exchange(std::move(request));
    EXPECT_TRUE(completion.succeed);
    EXPECT_EQ(completion.data, "posted");
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.posted, std::string("p=%7B%7D\0tail", 13));
    EXPECT_EQ(server.contentType, "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, FailuresStillCompleteAndSayWhy) {
    // The error parts leave out the first letter, so the capitalisation of the message does not
    // matter. Code 0 stands for no HTTP answer at all; the refused redirect keeps the 302 that was
    // received before it.
    const struct {
        const char* label;
        std::string url;
        long code;
        std::string data;
        std::string errorPart;
    } cases[] = {
        {"not found keeps its body", server.url("/missing"), 404, "{\"r\":\"-99\"}", "HTTP status 404"},
        {"nobody listening", "http://127.0.0.1:1/", 0, "", "onnect"},
        {"not http", "file:///etc/hostname", 0, "", "rotocol"},
        {"redirected to a file", server.url("/to-file"), 302, "", "rotocol"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        auto completion = exchange(get(testCase.url));
        EXPECT_FALSE(completion.succeed);
        EXPECT_EQ(completion.code, testCase.code);
        EXPECT_EQ(completion.data, testCase.data);
        EXPECT_NE(completion.error.find(testCase.errorPart), std::string::npos) << completion.error;
    }
}

TEST_F(HttpClientTest, ABodyOverTheLimitFailsTheRequest) {
    client->setMaxResponseSize(1024);
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        auto completion = exchange(get(server.url(path)));
        EXPECT_FALSE(completion.succeed);
        // The part of the body that fitted within the limit is not handed over either.
        EXPECT_EQ(completion.data, "");
        EXPECT_EQ(completion.error, "response body larger than 1024 bytes");
    }
}

TEST_F(HttpClientTest, AStalledServerTimesOutWhileOtherRequestsGoAhead) {
    // Long enough for the quick request on a loaded two-core machine under the thread sanitizer.
    client->setTotalTimeout(2s);
    std::vector<std::string> order;
    HttpRequest stalled = get(server.url("/stalled"), "stalled");
    stalled.setResponseCallback([&](const HttpResponse& response) {
        // The tag alone means success; a failure adds a colon and the reason, which is what the
        // search for "stalled: " relies on.
        order.push_back(response.getTag() + (response.isSucceed() ? "" : ": " + response.getErrorBuffer()));
    });
    client->send(std::move(stalled));
    auto quick = exchange(get(server.url("/hello"), "quick"));
    EXPECT_TRUE(quick.succeed);
    // exchange() drains the same queue, so a stalled request that had already completed would show
    // here.
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(pumpUntil([&] { return !order.empty(); }));
    EXPECT_NE(order[0].find("stalled: "), std::string::npos);
    EXPECT_NE(order[0].find("imed out"), std::string::npos) << order[0];
}

TEST_F(HttpClientTest, LoopbackOnlyRefusesEveryOtherHostWithoutTryingIt) {
    client->setLoopbackOnly(true);
    EXPECT_TRUE(exchange(get(server.url("/hello"), "loopback")).succeed);
    // 0.0.0.0 reaches this machine too, so even a failing guard sends nothing elsewhere.
    const std::string elsewhere = "http://0.0.0.0:" + std::to_string(server.port) + "/hello";
    auto refused = exchange(get(elsewhere, "elsewhere"));
    EXPECT_FALSE(refused.succeed);
    // The exact text tells a refusal by the guard from a connection that was tried and failed.
    EXPECT_EQ(refused.error, "not a loopback address");
}

TEST(UrlEscape, EncodesEveryByteButTheUnreservedOnes) {
    // Escaping goes byte by byte: a space becomes %20 rather than a plus, the two UTF-8 bytes of
    // one letter give two escapes, and the explicit length of 4 keeps the zero byte in the input.
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"{\"guid\":\"x\"}", "%7B%22guid%22%3A%22x%22%7D"},
        {"az-AZ_09.~", "az-AZ_09.~"},
        {"a b&c=d/e", "a%20b%26c%3Dd%2Fe"},
        {std::string("nul\0", 4), "nul%00"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(engine::urlEscape(testCase.text), testCase.escaped);
    }
}

} // namespace
