/*
 * Checks how an opponent's picture gets from an address to the seat, using a small HTTP server
 * inside the test process. A downloaded picture ends up in a rounded clipping mask under the seat
 * node, while a packaged one goes straight onto the avatar. Downloads finish later, so the tests
 * pump until a mask appears or, where nothing should change, until a second request to the same
 * address has been answered. The last test looks at the outline of the mask alone.
 */
#include "scenes/table/OpponentPictures.h"

#include "TablePartTest.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/HttpClient.h"
#include "platform/engine/ImageView.h"

#include <httplib.h>
#include <stb/stb_image_write.h>
#include <string>
#include <thread>

namespace {

using engine::Node;

// Encodes a uniform picture of four bytes per pixel, each byte 200. The size is widened before
// multiplying, so the product is not computed in int.
std::string encodePng(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
    std::string encoded;
    // The encoder hands its output to this callback, possibly in several pieces, so it appends to
    // the string and never overwrites it.
    auto append = [](void* context, void* bytes, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(bytes), static_cast<size_t>(size));
    };
    stbi_write_png_to_func(append, &encoded, width, height, 4, pixels.data(), width * 4);
    return encoded;
}

// A picture server on 127.0.0.1: a 120 x 120 picture, a text, a picture wider than the engine
// accepts, and a missing one.
class PictureServer {
public:
    PictureServer() {
        server.Get("/ann.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(encodePng(120, 120), "image/png");
        });
        server.Get("/text.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("not a picture", "image/png");
        });
        server.Get("/huge.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(encodePng(8193, 1), "image/png");
        });
        // One request per connection: no idle connection is kept open for a following request.
        server.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port chosen by the system is known by the
        // time url() is used. The routes are registered earlier still, before any request can
        // arrive.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the server listens would leave it listening for ever.
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~PictureServer() {
        // The thread sits inside listen_after_bind until the server is stopped; joining first
        // would wait for ever, and destroying a thread that was not joined would end the program.
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

class OpponentPicturesTest : public TablePartTest {
protected:
    void SetUp() override {
        TablePartTest::SetUp();
        for (int position = 2; position <= 3; ++position) {
            Node* seat = add(root.get(), "Player" + std::to_string(position));
            auto avatar = engine::ui::ImageView::create("Players/Graphics And Particles/Avatar.png");
            avatar->setName("avtarImage");
            seat->addChild(avatar);
            for (const char* child : {"Dealer", "Level", "Star"})
                add(seat, child);
        }
        // Created once both seats are complete, so it starts with the same tree that the table
        // scene would offer: avatar, dealer mark, level and star under each seat.
        pictures = std::make_unique<OpponentPictures>(root.get());
    }
    Node* seat(int position) const { return root->getChildByName("Player" + std::to_string(position)); }
    // The seat's picture: the avatar itself, or the one inside the mask.
    engine::ui::ImageView* avatar(int position) const {
        // The avatar moves from the seat into the mask once a download is shown, so both places
        // are tried. A null result means that the seat has neither.
        if (auto* direct = seat(position)->getChildByName<engine::ui::ImageView>("avtarImage"))
            return direct;
        for (const auto& child : seat(position)->getChildren())
            if (dynamic_cast<engine::ClippingNode*>(child.get()))
                return child->getChildByName<engine::ui::ImageView>("avtarImage");
        return nullptr;
    }
    engine::ClippingNode* mask(int position) const {
        for (const auto& child : seat(position)->getChildren())
            if (auto* clip = dynamic_cast<engine::ClippingNode*>(child.get()))
                return clip;
        return nullptr;
    }

    // Members go in reverse order, so the pictures are destroyed while the server is still
    // running.
    PictureServer server;
    std::unique_ptr<OpponentPictures> pictures;
};

TEST_F(OpponentPicturesTest, ADownloadedPictureIsShownInsideTheRoundedMask) {
    pictures->showPicture(2, server.url("/ann.png"));
    ASSERT_TRUE(pump.waitFor([&] { return mask(2) != nullptr; }));
    engine::ClippingNode* clip = mask(2);
    EXPECT_EQ(clip->getPosition(), engine::Vec2(-53, -65));
    EXPECT_EQ(clip->getLocalZOrder(), 1);
    EXPECT_EQ(avatar(2)->getPosition(), engine::Vec2(60, 60));
    // The download is stored under its tag, and the avatar is then loaded from that file in the
    // test's folder.
    EXPECT_EQ(avatar(2)->getTextureFile(), folder.str() + "OPP_PIC2.png");
    EXPECT_EQ(seat(2)->getChildByName("Dealer")->getLocalZOrder(), 4);
    EXPECT_EQ(seat(2)->getChildByName("Level")->getLocalZOrder(), 3);
    EXPECT_EQ(seat(2)->getChildByName("Star")->getLocalZOrder(), 2);
    // The mask is 100 x 100 (120 ÷ 1.2): its corners are cut, its middle shown.
    auto* stencil = dynamic_cast<engine::DrawNode*>(clip->getStencil());
    ASSERT_NE(stencil, nullptr);
    // The point (99, 50) lies near the middle of a straight edge and must stay inside, while (0.5,
    // 0.5) falls in the part cut off by the corner. At 101 the point is past the edge.
    EXPECT_TRUE(stencil->containsPoint({50, 50}));
    EXPECT_TRUE(stencil->containsPoint({99, 50}));
    EXPECT_FALSE(stencil->containsPoint({0.5f, 0.5f}));
    EXPECT_FALSE(stencil->containsPoint({101, 50}));
    EXPECT_EQ(avatar(3)->getTextureFile(), "Players/Graphics And Particles/Avatar.png") << "the other seat stays";
}

TEST_F(OpponentPicturesTest, AFailedForeignOrUnreadableDownloadLeavesTheSeatAsItWas) {
    struct Case {
        const char* label;
        std::string key;
        std::string address;
    } cases[] = {
        {"no such picture", "OPP_PIC2", server.url("/missing.png")},
        {"not a picture", "OPP_PIC2", server.url("/text.png")},
        {"wider than the engine's image limit", "OPP_PIC2", server.url("/huge.png")},
        {"a tag of no seat", "OPP_PIC7", server.url("/ann.png")},
        {"nobody listening", "OPP_PIC2", "http://127.0.0.1:1/ann.png"},
    };
    // The cases share one table, so a case that did change seat 2 would also make the later ones
    // fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool answered = false;
        engine::HttpRequest probe;
        pictures->loadImageFromNetwork(c.key, c.address);
        // A second request to the same place, queued behind the first, tells when it is over.
        probe.setUrl(c.address);
        // The response is ignored, so a refused or failed request counts as an answer too; the
        // case with nobody listening depends on that.
        probe.setResponseCallback([&](const engine::HttpResponse&) { answered = true; });
        engine::HttpClient::getInstance()->send(std::move(probe));
        ASSERT_TRUE(pump.waitFor([&] { return answered; }));
        // Runs what is still queued after the answer, so that a late change to the seat would show
        // up in the checks below.
        pump.drain();
        EXPECT_EQ(mask(2), nullptr);
        EXPECT_EQ(avatar(2)->getTextureFile(), "Players/Graphics And Particles/Avatar.png");
    }
}

TEST_F(OpponentPicturesTest, APackagedPictureIsLoadedWithoutDownloadOrMask) {
    pictures->showPicture(3, "Players/Graphics And Particles/Avatar2.png");
    // Checked without pumping, so the packaged picture has to be in place when showPicture
    // returns.
    EXPECT_EQ(avatar(3)->getTextureFile(), "Players/Graphics And Particles/Avatar2.png");
    EXPECT_EQ(mask(3), nullptr);
}

TEST_F(OpponentPicturesTest, ALateAnswerForAGoneTableChangesNothing) {
    pictures->showPicture(2, server.url("/ann.png"));
    // Destroys the owner while its request may still be under way. The seat nodes belong to the
    // root and live on, so a callback that still acted would leave a visible mask.
    pictures.reset();
    bool answered = false;
    engine::HttpRequest probe;
    probe.setUrl(server.url("/ann.png"));
    probe.setResponseCallback([&](const engine::HttpResponse&) { answered = true; });
    engine::HttpClient::getInstance()->send(std::move(probe));
    ASSERT_TRUE(pump.waitFor([&] { return answered; }));
    pump.drain();
    EXPECT_EQ(mask(2), nullptr);
}

TEST(RoundedMask, TheOutlineHasFourCornersOfNPointsAndClosesOnItsFirstPoint) {
    auto clip = OpponentPictures::createRoundedRectMaskNode({100, 80}, 10, 1, 10);
    auto* stencil = dynamic_cast<engine::DrawNode*>(clip->getStencil());
    ASSERT_NE(stencil, nullptr);
    ASSERT_EQ(stencil->getShapes().size(), 1u);
    const auto& points = stencil->getShapes().front().points;
    // Four corners of ten points make 40, and the repeated first point makes 41.
    ASSERT_EQ(points.size(), 41u);
    EXPECT_EQ(points[0], engine::Vec2(0, 10)) << "the lower left corner starts at (0, r)";
    // Each corner takes ten indices, so points 10, 20 and 30 are the starts of the next corners,
    // going round from the lower left to the lower right, upper right and upper left.
    EXPECT_EQ(points[10], engine::Vec2(90, 0));
    EXPECT_EQ(points[20], engine::Vec2(100, 70));
    EXPECT_EQ(points[30], engine::Vec2(10, 80));
    EXPECT_EQ(points[40], points[0]);
    // t = 1/2 on the first corner: (1/8)(0,10) + (3/8)(0,k) + (3/8)(k,0) + (1/8)(10,0), k = 4.4777155.
    const float k = 4.4777155f;
    // Point 5 of 10 is t = 1/2. With k as above, x = 1.679 + 1.25 = 2.929, and y is the same
    // because the corner is symmetric.
    EXPECT_NEAR(points[5].x, 3.0f / 8 * k + 10.0f / 8, 1e-4);
    EXPECT_NEAR(points[5].y, 10.0f / 8 + 3.0f / 8 * k, 1e-4);
}

} // namespace
