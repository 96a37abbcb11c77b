#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <unordered_map>

// Requests to the game server's scripts. Each request is a JSON body sent with the engine's HTTP
// client; its answer, parsed, goes to the callback registered for it, on the main thread.
// Answers that arrive after this object is gone are dropped.
class NetworkUtil {
public:
    using ServerCallback = std::function<void(const rapidjson::Document& answer)>;
    // Called on the main thread once the image is saved (true) or has failed (false).
    using ImageCallback = std::function<void(bool saved)>;

    NetworkUtil();
    ~NetworkUtil();
    NetworkUtil(const NetworkUtil&) = delete;
    NetworkUtil& operator=(const NetworkUtil&) = delete;

    // `scriptEntry` is one of UtilConstants::_urls. The callback runs once with the answer; an
    // HTTP failure or a body that is not JSON arrives as a document that is not an object.
    void getDataFromServer(ServerCallback callback, std::string_view scriptEntry, const std::string& body);
    // Downloads an image into the writable folder under `fileName`; failures leave the old file.
    void loadImageFromNetwork(const std::string& url, const std::string& fileName, ImageCallback done = {});

    // The scripts that take their body as a posted form instead of in the address.
    static bool isPostEntry(std::string_view scriptEntry);
    // The full address of a script entry with the deployment's query, ending in "&p=" for GET.
    static std::string scriptUrl(std::string_view scriptEntry, bool withBodyParameter);

    size_t waitingRequests() const;

private:
    struct Pending;
    std::string addCallback(std::string_view scriptEntry, ServerCallback callback);

    // Shared with the completions in flight, so they can tell this object is gone.
    std::shared_ptr<Pending> pending;
};
