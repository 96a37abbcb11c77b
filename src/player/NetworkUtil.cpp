#include "player/NetworkUtil.h"

#include "core/DeploymentSettings.h"
#include "core/UtilConstants.h"
#include "online/MessageJson.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Image.h"

#include <random>

namespace {

constexpr std::string_view bodyParameter = "&p=";
constexpr std::string_view formPrefix = "p=";
constexpr long httpOk = 200;

constexpr int tagNumbers = 1000;

int randomTagNumber() {
    static thread_local std::mt19937 random{std::random_device{}()};
    return static_cast<int>(random() % tagNumbers) + 1;
}

// The bytes are kept as they came (the decoder reads any format whatever the name) once they are
// known to be an image, so an error page never replaces a good picture.
bool isDecodableImage(const std::vector<char>& data) {
    engine::Image image;
    return image.initWithImageData(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

} // namespace

// The waiting callbacks by tag. Registration is also started from the retry thread, so the map is
// locked while a callback goes in and while one is taken out.
struct NetworkUtil::Pending {
    std::mutex lock;
    std::unordered_map<std::string, ServerCallback> callbacks;

    ServerCallback take(const std::string& tag) {
        std::lock_guard guard(lock);
        auto found = callbacks.find(tag);
        if (found == callbacks.end())
            return {};
        ServerCallback callback = std::move(found->second);
        callbacks.erase(found);
        return callback;
    }
};

NetworkUtil::NetworkUtil() : pending(std::make_shared<Pending>()) {}
NetworkUtil::~NetworkUtil() = default;

bool NetworkUtil::isPostEntry(std::string_view scriptEntry) {
    return scriptEntry == UtilConstants::_urls.F_CONFIRM_PURCHASE ||
           scriptEntry == UtilConstants::_urls.F_UPDATE_LOCAL;
}

std::string NetworkUtil::scriptUrl(std::string_view scriptEntry, bool withBodyParameter) {
    auto settings = DeploymentSettings::current();
    std::string url = settings.baseAddress;
    url += scriptEntry;
    url += settings.applicationId;
    url += "&os_platform=";
    url += UtilConstants::PLATFORM_NAME;
    url += "&v=";
    url += settings.version;
    if (withBodyParameter)
        url += bodyParameter;
    return url;
}

std::string NetworkUtil::addCallback(std::string_view scriptEntry, ServerCallback callback) {
    std::lock_guard guard(pending->lock);
    // Two waiting requests of one script must not share a tag, or one answer would be lost. Once
    // the random draws keep hitting taken numbers, the numbers go on above the drawn range.
    auto tagFor = [&](int number) { return std::string(scriptEntry) + std::to_string(number); };
    std::string tag = tagFor(randomTagNumber());
    for (int draws = 1; pending->callbacks.contains(tag); ++draws)
        tag = tagFor(draws < tagNumbers ? randomTagNumber() : draws + 1);
    pending->callbacks.emplace(tag, std::move(callback));
    return tag;
}

void NetworkUtil::getDataFromServer(ServerCallback callback, std::string_view scriptEntry,
                                    const std::string& body) {
    engine::HttpRequest request;
    if (isPostEntry(scriptEntry)) {
        request.setRequestType(engine::HttpRequest::Type::POST);
        request.setUrl(scriptUrl(scriptEntry, false));
        request.setRequestData(std::string(formPrefix) + engine::urlEscape(body));
    } else {
        request.setRequestType(engine::HttpRequest::Type::GET);
        request.setUrl(scriptUrl(scriptEntry, true) + engine::urlEscape(body));
    }
    request.setTag(addCallback(scriptEntry, std::move(callback)));
    std::weak_ptr<Pending> waiting = pending;
    request.setResponseCallback([waiting](const engine::HttpResponse& response) {
        auto alive = waiting.lock();
        if (!alive)
            return;
        ServerCallback callback = alive->take(response.getTag());
        if (!callback)
            return;
        const auto& data = response.getResponseData();
        callback(parseMessage(std::string_view(data.data(), data.size())));
    });
    engine::HttpClient::getInstance()->send(std::move(request));
}

void NetworkUtil::loadImageFromNetwork(const std::string& url, const std::string& fileName,
                                       ImageCallback done) {
    engine::HttpRequest request;
    request.setUrl(url);
    request.setTag(fileName);
    request.setResponseCallback([done = std::move(done)](const engine::HttpResponse& response) {
        bool saved = false;
        const auto& data = response.getResponseData();
        if (response.getResponseCode() == httpOk && isDecodableImage(data)) {
            auto* files = engine::FileUtils::getInstance();
            saved = files->writeDataToFile(engine::Data(data.begin(), data.end()),
                                           files->getWritablePath() + response.getTag());
        }
        if (done)
            done(saved);
    });
    engine::HttpClient::getInstance()->send(std::move(request));
}

size_t NetworkUtil::waitingRequests() const {
    std::lock_guard guard(pending->lock);
    return pending->callbacks.size();
}
