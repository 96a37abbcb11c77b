/*
 * Puts pictures on the opponents' seats, from packaged images or from downloads. A download
 * carries a tag naming its seat; its answer is checked, written to a file under that tag and then,
 * on the main thread, loaded into the seat's image view, which moves into a rounded mask.
 * Callbacks reach the object through a weak pointer to self, so an answer that comes after its
 * destruction is dropped.
 */
#include "scenes/table/OpponentPictures.h"

#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/Image.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Texture2D.h"
#include "scenes/table/TableNodes.h"

using engine::Node;
using engine::Vec2;

namespace {

// Measured in the mask's space, because the picture becomes the mask's child; MASK_PLACE is in the
// seat's space.
constexpr Vec2 PICTURE_PLACE{60, 60};
constexpr Vec2 MASK_PLACE{-53, -65};
constexpr int MASK_ORDER = 1;
constexpr int STAR_ORDER = 2;
constexpr int LEVEL_ORDER = 3;
constexpr int DEALER_ORDER = 4;
constexpr int HTTP_OK = 200;

std::string text(std::string_view view) {
    return std::string(view);
}

// The four weights add up to 1. At t = 0 the result is p0, and at t = 0.5 the weights are 1/8,
// 3/8, 3/8 and 1/8.
Vec2 bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

} // namespace

OpponentPictures::OpponentPictures(Node* root)
    : root(root), self(std::make_shared<OpponentPictures*>(this)) {}

// A callback may hold a strong copy of the pointer's box, which then outlives this object, so the
// box is emptied and not merely released.
OpponentPictures::~OpponentPictures() {
    *self = nullptr;
}

void OpponentPictures::showPicture(int tablePosition, const std::string& reference) {
    if (reference.empty())
        return;
    if (reference.find(_names.http) != std::string::npos) {
        loadImageFromNetwork(text(_names.picturePrefix) + std::to_string(tablePosition), reference);
        return;
    }
    const std::string seat = text(_names.seatPrefix) + std::to_string(tablePosition);
    if (auto* avatar = tablenodes::findAs<engine::ui::ImageView>(root, seat + "/" + text(_names.avatar)))
        avatar->loadTexture(reference);
}

void OpponentPictures::loadImageFromNetwork(const std::string& key, const std::string& address) {
    engine::HttpRequest request;
    request.setUrl(address);
    request.setRequestType(engine::HttpRequest::Type::GET);
    request.setTag(key);
    std::weak_ptr<OpponentPictures*> owner = self;
    request.setResponseCallback([owner](const engine::HttpResponse& response) {
        auto alive = owner.lock();
        if (alive && *alive)
            (*alive)->onLoadImageComplete(response);
    });
    engine::HttpClient::getInstance()->send(std::move(request));
}

// Turns a request's key back into its seat: "OPP_PIC3" gives 3. The 0 for any other key makes
// onLoadImageComplete drop the answer.
int OpponentPictures::seatForTag(const std::string& tag) const {
    for (int position = 2; position <= 4; ++position)
        if (tag == text(_names.picturePrefix) + std::to_string(position))
            return position;
    return 0;
}

void OpponentPictures::onLoadImageComplete(const engine::HttpResponse& response) {
    const std::string tag = response.getTag();
    if (!response.isSucceed() || response.getResponseCode() != HTTP_OK)
        return;
    if (!root || !root->isRunning() || !root->isVisible())
        return;
    if (seatForTag(tag) == 0)
        return;
    const std::vector<char>& body = response.getResponseData();
    if (body.empty())
        return;
    // Decoding serves only as a check. The file gets the bytes as they arrived, so its ".png"
    // ending says nothing about their format.
    engine::Image image;
    if (!image.initWithImageData(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())) {
        engine::log("table: the picture for " + tag + " is not an image; the seat keeps its avatar");
        return;
    }
    // The seat's image view shows files: the checked picture is kept in the writable folder under
    // its fixed key, never under a name from the answer.
    auto* files = engine::FileUtils::getInstance();
    const std::string file = files->getWritablePath() + tag + ".png";
    if (!files->writeStringToFile(std::string_view(body.data(), body.size()), file))
        return;
    // Node changes belong on the main thread, so an answer arriving on another one is queued. The
    // object may be gone by the time the queue runs, hence the second weak pointer.
    if (engine::Director::isMainThread()) {
        applyPicture(tag, file);
        return;
    }
    std::weak_ptr<OpponentPictures*> owner = self;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([owner, tag, file] {
        auto alive = owner.lock();
        if (alive && *alive)
            (*alive)->applyPicture(tag, file);
    });
}

void OpponentPictures::applyPicture(const std::string& tag, const std::string& file) {
    Node* seat = tablenodes::find(root, text(_names.seatPrefix) + std::to_string(seatForTag(tag)));
    if (!seat)
        return;
    auto* avatar = seat->getChildByName<engine::ui::ImageView>(_names.avatar);
    if (!avatar)
        return;
    avatar->loadTexture(file);
    engine::Size size = avatar->getContentSize();
    if (auto texture = engine::TextureCache::getInstance()->addImage(file))
        size = engine::Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    avatar->setContentSize(size);
    avatar->setPosition(PICTURE_PLACE);
    // The mask is smaller than the picture and cuts its edges: a 120 by 120 picture gets a mask of
    // 100 by 100.
    auto mask = createRoundedRectMaskNode(engine::Size(size.width / MASK_SHRINK, size.height / MASK_SHRINK),
                                          CORNER_RADIUS, 1, POINTS_PER_CORNER);
    mask->setPosition(MASK_PLACE);
    // Removing the picture from the seat may release its last reference, so this one keeps it
    // alive until the mask holds it.
    engine::RefPtr<Node> keep(avatar);
    seat->removeChild(avatar, false);
    mask->addChild(keep);
    seat->addChild(mask, MASK_ORDER);
    // The mask was added at order 1, so these are raised to stay visible above it: star, then
    // level, then dealer on top.
    for (auto [name, order] : {std::pair{_names.dealer, DEALER_ORDER}, std::pair{_names.level, LEVEL_ORDER},
                               std::pair{_names.star, STAR_ORDER}})
        if (Node* child = seat->getChildByName(name))
            child->setLocalZOrder(order);
}

void OpponentPictures::appendCubicBezier(int first, std::vector<Vec2>& points, Vec2 from, Vec2 control1,
                                         Vec2 control2, Vec2 to, int count) {
    for (int i = 0; i < count; ++i) {
        // t stops short of 1, so the end point is not written: with ten points the last one is at
        // 0.9. Indices outside the vector are skipped.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        const size_t index = static_cast<size_t>(first + i);
        if (index < points.size())
            points[index] = bezier(from, control1, control2, to, t);
    }
}

engine::RefPtr<engine::ClippingNode> OpponentPictures::createRoundedRectMaskNode(engine::Size size, float radius,
                                                                                float /*unused*/,
                                                                                int pointsPerCorner) {
    const float w = size.width;
    const float h = size.height;
    const float r = radius;
    const float k = BEZIER_ARC * r;
    const int n = std::max(pointsPerCorner, 1);
    // Ten points for each of the four corners make 40, and one more repeats the first to close the
    // outline. The corners follow one another around the rectangle, and the straight sides arise
    // between the last point of one and the first of the next.
    std::vector<Vec2> outline(static_cast<size_t>(4 * n + 1));
    appendCubicBezier(0, outline, {0, r}, {0, k}, {k, 0}, {r, 0}, n);
    appendCubicBezier(n, outline, {w - r, 0}, {w - k, 0}, {w, k}, {w, r}, n);
    appendCubicBezier(2 * n, outline, {w, h - r}, {w, h - k}, {w - k, h}, {w - r, h}, n);
    appendCubicBezier(3 * n, outline, {r, h}, {k, h}, {0, h - k}, {0, h - r}, n);
    outline[static_cast<size_t>(4 * n)] = outline[0];
    auto stencil = engine::DrawNode::create();
    const engine::Color4F black{0, 0, 0, 1};
    stencil->drawPolygon(outline.data(), static_cast<int>(outline.size()), black, 0, black);
    return engine::ClippingNode::create(stencil);
}
