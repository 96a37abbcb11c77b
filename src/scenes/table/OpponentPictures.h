#pragma once

#include "platform/engine/ClippingNode.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class HttpResponse;
}

// The scene names the opponents' pictures look up.
struct OpponentPicturesNames {
    std::string_view picturePrefix = "OPP_PIC";
    std::string_view seatPrefix = "Player";
    std::string_view avatar = "avtarImage";
    std::string_view dealer = "Dealer";
    std::string_view level = "Level";
    std::string_view star = "Star";
    std::string_view http = "http";
};

// The opponents' profile pictures: a reference with "http" in it is downloaded through the
// engine's HTTP client and shown inside a rounded mask on the seat; any other is a packaged image
// loaded straight into the seat's "avtarImage". A failed, foreign or undecodable download leaves
// the seat as it was.
class OpponentPictures {
public:
    static constexpr OpponentPicturesNames _names{};
    static constexpr float MASK_SHRINK = 1.2f;
    static constexpr float CORNER_RADIUS = 10.0f;
    static constexpr int POINTS_PER_CORNER = 10;
    static constexpr float BEZIER_ARC = 0.44777155f;

    // `root` holds the seats "Player2" ... "Player4".
    explicit OpponentPictures(engine::Node* root);
    ~OpponentPictures();

    // Fills the seat of a table position from a picture reference.
    void showPicture(int tablePosition, const std::string& reference);
    void loadImageFromNetwork(const std::string& key, const std::string& address);
    void onLoadImageComplete(const engine::HttpResponse& response);

    // A clipping node whose stencil is a w × h rectangle with rounded corners.
    static engine::RefPtr<engine::ClippingNode> createRoundedRectMaskNode(engine::Size size, float radius,
                                                                         float unused, int pointsPerCorner);
    // Writes `count` points of one cubic Bézier corner into `points` from `first` on.
    static void appendCubicBezier(int first, std::vector<engine::Vec2>& points, engine::Vec2 from,
                                  engine::Vec2 control1, engine::Vec2 control2, engine::Vec2 to, int count);

private:
    void applyPicture(const std::string& tag, const std::string& file);
    int seatForTag(const std::string& tag) const;

    engine::Node* root;
    // Lets a late answer know that the table it was for is gone.
    std::shared_ptr<OpponentPictures*> self;
};
