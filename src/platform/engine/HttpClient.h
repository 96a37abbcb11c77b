#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class HttpResponse;

class HttpRequest {
public:
    enum class Type { GET, POST };
    using Callback = std::function<void(const HttpResponse&)>;

    const std::string& getUrl() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    Type getRequestType() const { return type_; }
    void setRequestType(Type type) { type_ = type; }
    // The body of a POST.
    const std::string& getRequestData() const { return data_; }
    void setRequestData(std::string_view data) { data_ = data; }
    // Each "Name: value".
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::string& getTag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const Callback& getResponseCallback() const { return callback_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::string data_;
    std::vector<std::string> headers_;
    std::string tag_;
    Callback callback_;
};

class HttpResponse {
public:
    explicit HttpResponse(HttpRequest request) : request_(std::move(request)) {}

    // True when an answer with a 2xx status arrived whole.
    bool isSucceed() const { return succeed_; }
    // The HTTP status, 0 when no answer arrived.
    long getResponseCode() const { return responseCode_; }
    // The body as received, also for statuses other than 2xx; empty when the transfer failed.
    const std::vector<char>& getResponseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    // Why the request did not succeed; empty when it did.
    const std::string& getErrorBuffer() const { return error_; }
    const HttpRequest& getHttpRequest() const { return request_; }
    const std::string& getTag() const { return request_.getTag(); }

private:
    friend class HttpClient;

    HttpRequest request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string error_;
};

// Runs requests on one worker thread, all at once (a request never waits behind another), and
// delivers every completion on the main thread through the main-thread queue, whether the
// request succeeded or not. Only http and https are spoken, also on redirects.
class HttpClient {
public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds defaultTotalTimeout{30'000};
    static constexpr size_t defaultMaxResponseSize = size_t{8} << 20;

    static HttpClient* getInstance();

    void send(HttpRequest request);

    // Limits for requests sent from now on. A body over the size limit fails the request.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setTotalTimeout(std::chrono::milliseconds timeout);
    void setMaxResponseSize(size_t bytes);
    // Requests to any host but this machine's loopback fail at once, without a name lookup, and
    // redirects are not followed. For programs that feed made-up answers through the game, such
    // as the fuzz targets, whose URLs must never reach the network.
    void setLoopbackOnly(bool loopbackOnly);

    // Waits until every request sent so far has had its completion posted to the main thread;
    // false when that takes longer than `timeout`.
    bool waitForIdle(std::chrono::milliseconds timeout);

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Transfer;

    HttpClient();
    void run();
    bool start(Transfer& transfer);
    void finish(Transfer& transfer, int result);

    struct Limits {
        std::chrono::milliseconds connectTimeout = defaultConnectTimeout;
        std::chrono::milliseconds totalTimeout = defaultTotalTimeout;
        size_t maxResponseSize = defaultMaxResponseSize;
        bool loopbackOnly = false;
    };

    void* multi_ = nullptr; // the curl multi handle, used by the worker only (and to wake it)
    std::mutex mutex_;
    std::condition_variable idle_;
    Limits limits_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    size_t unfinished_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

// Percent-encodes every byte except ASCII letters, digits, "-", ".", "_" and "~".
std::string urlEscape(std::string_view text);

} // namespace engine
