/*
 * Runs HTTP requests on one worker thread through a curl multi handle and passes each finished
 * response to the main thread queue. send queues the request under the mutex and wakes the worker,
 * which starts it, drives it and finishes it. The mutex guards the incoming queue, the limits, the
 * stop flag and the unfinished count, while the running transfers belong to the worker alone.
 * Destruction joins the worker before the multi handle is freed.
 */
#include "platform/engine/HttpClient.h"

#include "platform/engine/MainThreadQueue.h"

#include <cstdio>
#include <curl/curl.h>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

CURLM* multiHandle(void* multi) {
    return static_cast<CURLM*>(multi);
}

// The URL's host is 127.x.x.x, ::1 or localhost (names resolved from the hosts file only).
bool isLoopbackUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    char* host = nullptr;
    bool loopback = false;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string_view name = host;
        // Only digits and dots count as an address, so a host such as 127.example.com does not
        // pass on its prefix alone.
        const bool dottedIpv4 = name.find_first_not_of("0123456789.") == std::string_view::npos;
        loopback = name == "localhost" || name == "[::1]" || (dottedIpv4 && name.starts_with("127."));
    }
    curl_free(host);
    curl_url_cleanup(parsed);
    return loopback;
}

} // namespace

// State of one request from send to finish. curl holds raw pointers to this object and its error
// buffer, so it must keep its address while running; unique_ptr ownership ensures that.
struct HttpClient::Transfer {
    Transfer(HttpRequest request, Limits limits)
        : response(std::make_shared<HttpResponse>(std::move(request))), limits(limits) {}
    ~Transfer() {
        // The easy handle refers to the header list, so it goes first; both calls accept null for
        // a transfer that never started.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t receive(char* bytes, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        size_t length = size * count;
        auto& body = transfer.response->data_;
        if (body.size() + length > transfer.limits.maxResponseSize) {
            // Taking fewer bytes than were offered makes curl abort with a write error; the flag
            // lets finish report the size limit instead.
            transfer.tooLarge = true;
            return 0;
        }
        body.insert(body.end(), bytes, bytes + length);
        return length;
    }

    std::shared_ptr<HttpResponse> response;
    Limits limits;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    // Constructed first, the queue is destroyed after this client's worker has stopped.
    MainThreadQueue::getInstance();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multiHandle(multi_));
    worker_.join();
    curl_multi_cleanup(multiHandle(multi_));
}

void HttpClient::send(HttpRequest request) {
    {
        std::lock_guard lock(mutex_);
        // The limits are copied here, so a later setter call affects only requests sent after it.
        incoming_.push_back(std::make_unique<Transfer>(std::move(request), limits_));
        ++unfinished_;
    }
    curl_multi_wakeup(multiHandle(multi_));
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    limits_.connectTimeout = timeout;
}

void HttpClient::setTotalTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    limits_.totalTimeout = timeout;
}

void HttpClient::setMaxResponseSize(size_t bytes) {
    std::lock_guard lock(mutex_);
    limits_.maxResponseSize = bytes;
}

void HttpClient::setLoopbackOnly(bool loopbackOnly) {
    std::lock_guard lock(mutex_);
    limits_.loopbackOnly = loopbackOnly;
}

bool HttpClient::waitForIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // True once the count reaches zero, false on timeout. Zero means the responses have been
    // posted, not that their callbacks have run.
    return idle_.wait_for(lock, timeout, [this] { return unfinished_ == 0; });
}

void HttpClient::run() {
    CURLM* multi = multiHandle(multi_);
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                break;
            // Taking the whole batch lets start run without the lock, which finish acquires itself
            // when a start fails.
            arrived.swap(incoming_);
        }
        for (auto& transfer : arrived)
            if (start(*transfer))
                running.emplace(transfer->easy, std::move(transfer));
        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto done = running.find(message->easy_handle);
            // Copied out now, since the message does not survive removing the handle.
            CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            finish(*done->second, result);
            running.erase(done);
        }
        // Waits for socket activity for at most a second. A wakeup sent before this call makes it
        // return at once, so a request queued meanwhile is not left waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: what is still running is dropped without a completion.
    for (auto& [easy, transfer] : running)
        curl_multi_remove_handle(multi, easy);
}

// True means the multi handle now drives the transfer and the caller must keep it; on false,
// finish has already reported the failure and the caller drops it.
bool HttpClient::start(Transfer& transfer) {
    const HttpRequest& request = transfer.response->getHttpRequest();
    if (transfer.limits.loopbackOnly && !isLoopbackUrl(request.getUrl())) {
        std::snprintf(transfer.error, sizeof transfer.error, "not a loopback address");
        finish(transfer, CURLE_COULDNT_RESOLVE_HOST);
        return false;
    }
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    if (!easy) {
        finish(transfer, CURLE_FAILED_INIT);
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.getUrl().c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Only the first URL is checked against loopback, so redirects are off in that mode; one could
    // lead to another host.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, transfer.limits.loopbackOnly ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(transfer.limits.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer.limits.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(transfer.limits.maxResponseSize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    for (const auto& header : request.getHeaders())
        transfer.headers = curl_slist_append(transfer.headers, header.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    if (request.getRequestType() == HttpRequest::Type::POST) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.getRequestData().size()));
        // curl does not copy this buffer, so the request data must stay unchanged until the
        // transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.getRequestData().data());
    }
    if (curl_multi_add_handle(multiHandle(multi_), easy) != CURLM_OK) {
        finish(transfer, CURLE_FAILED_INIT);
        return false;
    }
    return true;
}

void HttpClient::finish(Transfer& transfer, int result) {
    auto& response = *transfer.response;
    if (transfer.easy)
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.responseCode_);
    auto code = static_cast<CURLcode>(result);
    bool exceeded = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
    // Checked first, because an abort in receive surfaces as a plain write error that would hide
    // the real cause.
    if (exceeded) {
        response.error_ =
            "response body larger than " + std::to_string(transfer.limits.maxResponseSize) + " bytes";
    } else if (code != CURLE_OK) {
        response.error_ = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    } else if (response.responseCode_ < 200 || response.responseCode_ >= 300) {
        response.error_ = "HTTP status " + std::to_string(response.responseCode_);
    }
    // A partial body is dropped after a failed transfer, but an HTTP error such as 404 keeps its
    // body.
    if (code != CURLE_OK)
        response.data_.clear();
    response.succeed_ = response.error_.empty();
    // The lambda shares ownership, so the response outlives the Transfer that the worker destroys.
    MainThreadQueue::getInstance().post([response = transfer.response] {
        if (const auto& callback = response->getHttpRequest().getResponseCallback())
            callback(*response);
    });
    // Counted down only after the post, so that waitForIdle cannot return true before the response
    // is queued.
    std::lock_guard lock(mutex_);
    if (--unfinished_ == 0)
        idle_.notify_all();
}

std::string urlEscape(std::string_view text) {
    // Empty text must leave here: curl reads length 0 as a request to call strlen, and a
    // string_view need not end in a zero byte. Otherwise "a b" becomes "a%20b".
    if (text.empty())
        return {};
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

} // namespace engine
