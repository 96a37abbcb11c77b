/*
 * Draws small scenes of flat-coloured pictures and reads single pixels back to check placement,
 * order, clipping, opacity, text and widgets. The fixture writes its pictures to a temporary
 * folder on the search path and keeps one scene, `root`, which most tests fill, draw and probe.
 * Scene points have y going up while pixel rows go down, and at() converts between them. at()
 * reads the last drawing, so a change to the scene shows only after another draw. The later tests
 * attach a target to the Director and let the pump draw frames.
 */
#include "platform/render/Renderer.h"

#include "TempDir.h"
#include "platform/engine/Button.h"
#include "platform/engine/CheckBox.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/LoadingBar.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Text.h"
#include "platform/engine/TransitionFade.h"
#include "platform/engine/testing/Pump.h"

#include <cairo.h>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The view, the design and the renderer share this size, which makes one point one pixel; at() and
// the pixel loops depend on it.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Besides being a colour, opaque black is what a pixel reads where nothing was drawn, so tests use
// it to say "empty".
const Color4B kBlack{0, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// A 200 x 100 point view drawn one point a pixel, and a folder of flat-coloured pictures.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view must be set up before a scene is created or drawn, as its size decides which
        // part of the design is visible.
        engine::testing::Pump::setUpView({kWidth, kHeight}, {kWidth, kHeight});
        FileUtils::getInstance()->addSearchPath(folder.str(), true);
        picture("red.png", 10, 10, {255, 0, 0, 255});
        picture("green.png", 10, 10, {0, 255, 0, 255});
        picture("blue.png", 10, 10, {0, 0, 255, 255});
        picture("white.png", 10, 10, {255, 255, 255, 255});
        root = Scene::create();
    }

    // Writes a picture of one colour; `opaqueColumns` < width leaves the right part transparent.
    void picture(const std::string& name, int width, int height, Color4B color, int opaqueColumns = -1) {
        // A new cairo image starts out fully transparent, so the columns left unpainted below stay
        // that way.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgba(cairo, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
        // The default of -1 paints the full width. With a width of 10 and 5 opaque columns, the
        // right five stay transparent.
        cairo_rectangle(cairo, 0, 0, opaqueColumns < 0 ? width : opaqueColumns, height);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        // Folder and name are joined without a separator, so folder.str() has to end in one.
        cairo_surface_write_to_png(surface, (folder.str() + name).c_str());
        cairo_surface_destroy(surface);
    }

    RefPtr<Sprite> square(const std::string& file, Vec2 position, Size size = {40, 40},
                          Vec2 anchor = Vec2::ANCHOR_MIDDLE) {
        auto sprite = Sprite::create(file);
        sprite->setPosition(position);
        // The size given replaces the picture's own, so a 10 x 10 file is stretched to 40 x 40
        // unless a test says otherwise.
        sprite->setContentSize(size);
        sprite->setAnchorPoint(anchor);
        return sprite;
    }

    // The colour at a point of the scene (y up), after drawing the root.
    Color4B at(Vec2 point) {
        // Flooring picks the pixel that holds the point, and the row is counted from the top: y =
        // 50 becomes row 100 - 1 - 50 = 49. The point must lie inside the view.
        return renderer.pixelAt(static_cast<int>(std::floor(point.x)),
                                kHeight - 1 - static_cast<int>(std::floor(point.y)));
    }
    Color4B drawnAt(Vec2 point) {
        renderer.draw(root);
        return at(point);
    }

    TempDir folder;
    RefPtr<Scene> root;
    render::Renderer renderer{kWidth, kHeight};
};

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    // Blending and scaling round the channels, so a small difference in each is accepted. The
    // unary plus in the message prints the 8-bit channels as numbers, not characters.
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure()
               << "(" << +actual.r << "," << +actual.g << "," << +actual.b << "," << +actual.a
               << ") instead of (" << +expected.r << "," << +expected.g << "," << +expected.b << ","
               << +expected.a << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(RendererTest, DrawsASquareAtItsPlaceByItsAnchor) {
    // The lower-left corner is the position less anchor times size. For anchor (0.25, 1) that is
    // 100 - 10 = 90 and 50 - 40 = 10.
    struct Case {
        Vec2 anchor;
        Rect covered;
    } cases[] = {
        {{0.5f, 0.5f}, {80, 30, 40, 40}},
        {{0, 0}, {100, 50, 40, 40}},
        {{1, 1}, {60, 10, 40, 40}},
        {{0.25f, 1}, {90, 10, 40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        root->removeAllChildren();
        root->addChild(square("red.png", {100, 50}, {40, 40}, c.anchor));
        renderer.draw(root);
        const Rect& r = c.covered;
        // The points lie one unit inside two opposite corners and one unit beyond each edge, so a
        // shift or a wrong size of a few points is noticed.
        for (Vec2 inside : {Vec2(r.getMinX() + 1, r.getMinY() + 1), Vec2(r.getMaxX() - 1, r.getMaxY() - 1),
                            Vec2(r.getMidX(), r.getMidY())})
            EXPECT_TRUE(near(at(inside), kRed)) << inside.x << "," << inside.y;
        for (Vec2 outside : {Vec2(r.getMinX() - 1, r.getMidY()), Vec2(r.getMaxX() + 1, r.getMidY()),
                             Vec2(r.getMidX(), r.getMinY() - 1), Vec2(r.getMidX(), r.getMaxY() + 1)})
            EXPECT_TRUE(near(at(outside), kBlack)) << outside.x << "," << outside.y;
    }
}

TEST_F(RendererTest, APictureWithoutContentSizeTakesTheImageSize) {
    root->addChild(square("red.png", {100, 50}, Size::ZERO));
    renderer.draw(root);
    // The 10 x 10 picture centred on (100, 50) covers x 95 to 105 and y 45 to 55, so 96 and 104
    // are inside, 94 and 106 outside.
    EXPECT_TRUE(near(at({96, 46}), kRed));
    EXPECT_TRUE(near(at({104, 54}), kRed));
    EXPECT_TRUE(near(at({94, 50}), kBlack));
    EXPECT_TRUE(near(at({106, 50}), kBlack));
}

TEST_F(RendererTest, AppliesRotationAndScaleOfParentAndChild) {
    // The parent turns 90 degrees clockwise; the child, twice its size, sits 20 points to its right.
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(90);
    // Anchored at its lower-left corner, the child grows up and to the right when scaled: 10 x 10
    // becomes 20 x 20 from (20, 0).
    auto child = square("red.png", {20, 0}, {10, 10}, Vec2::ANCHOR_BOTTOM_LEFT);
    child->setScale(2);
    parent->addChild(child);
    root->addChild(parent);
    renderer.draw(root);
    // Parent space (20..40, 0..20) lands on x 100..120, y 10..30.
    EXPECT_TRUE(near(at({110, 20}), kRed));
    EXPECT_TRUE(near(at({101, 29}), kRed));
    EXPECT_TRUE(near(at({130, 60}), kBlack)); // where it would be unturned
    // Five points above the turned square, whose upper edge is at y = 30.
    EXPECT_TRUE(near(at({110, 35}), kBlack));

    // Scale x and y apart, and a flip.
    root->removeAllChildren();
    auto wide = square("red.png", {100, 50}, {10, 10});
    // The 10 x 10 square becomes 40 x 10, covering x 80 to 120 and y 45 to 55. (81, 50) proves the
    // width, and (100, 57) that the height did not grow with it.
    wide->setScale(4, 1);
    root->addChild(wide);
    renderer.draw(root);
    EXPECT_TRUE(near(at({81, 50}), kRed));
    EXPECT_TRUE(near(at({100, 46}), kRed));
    EXPECT_TRUE(near(at({100, 57}), kBlack));
}

TEST_F(RendererTest, FlipsMirrorThePicture) {
    picture("half.png", 10, 10, {255, 0, 0, 255}, 5); // left half red, right half transparent
    struct Case {
        bool flipX;
        Color4B left, right;
    } cases[] = {{false, kRed, kBlack}, {true, kBlack, kRed}};
    for (const auto& c : cases) {
        root->removeAllChildren();
        // Stretched to 40 points, the picture covers x 80 to 120 with the opaque part 20 wide, so
        // 85 and 115 fall well inside the two halves.
        auto sprite = square("half.png", {100, 50});
        sprite->setFlippedX(c.flipX);
        root->addChild(sprite);
        renderer.draw(root);
        EXPECT_TRUE(near(at({85, 50}), c.left));
        EXPECT_TRUE(near(at({115, 50}), c.right));
    }
}

TEST_F(RendererTest, OpacityCascadesOnlyWhenTheParentSaysSo) {
    // White over black turns opacity straight into brightness. With cascading the two opacities
    // multiply: 128 * 128 / 255 is about 64. Without it the parent's 128 leaves the child at 255.
    struct Case {
        uint8_t parentOpacity;
        bool cascade;
        uint8_t childOpacity;
        int expected;
    } cases[] = {{128, true, 255, 128}, {128, false, 255, 255}, {128, true, 128, 64}, {255, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << +c.parentOpacity << (c.cascade ? " cascading " : " ") << +c.childOpacity);
        root->removeAllChildren();
        auto parent = Node::create();
        parent->setOpacity(c.parentOpacity);
        parent->setCascadeOpacityEnabled(c.cascade);
        auto child = square("white.png", {100, 50});
        child->setOpacity(c.childOpacity);
        parent->addChild(child);
        root->addChild(parent);
        auto value = static_cast<uint8_t>(c.expected);
        EXPECT_TRUE(near(drawnAt({100, 50}), {value, value, value, 255}));
    }
}

TEST_F(RendererTest, ColourTintsThePicture) {
    auto sprite = square("white.png", {100, 50});
    sprite->setColor({0, 255, 0});
    root->addChild(sprite);
    // The tint multiplies the picture's channels, so a white picture takes on exactly the colour
    // that was set.
    EXPECT_TRUE(near(drawnAt({100, 50}), kGreen));
    sprite->setColor({255, 128, 0});
    EXPECT_TRUE(near(drawnAt({100, 50}), {255, 128, 0, 255}));
}

TEST_F(RendererTest, DrawsInLocalThenGlobalZOrder) {
    // Blue is added first but has the higher local z-order; red's branch wins by global z-order.
    auto blue = square("blue.png", {100, 50});
    // Blue covers x 80 to 120 and red 90 to 130, so both lie under (105, 50) and the pixel tells
    // which is in front.
    auto red = square("red.png", {110, 50});
    root->addChild(red, 0);
    root->addChild(blue, 1);
    EXPECT_TRUE(near(drawnAt({105, 50}), kBlue));

    auto behind = square("green.png", {105, 50}, {10, 10});
    red->addChild(Node::create()); // children of a lower branch stay behind
    // Green goes below both squares by its local z-order, so the pixel must stay blue.
    root->addChild(behind, -1);
    EXPECT_TRUE(near(drawnAt({105, 50}), kBlue));

    red->setGlobalZOrder(1);
    EXPECT_TRUE(near(drawnAt({105, 50}), kRed));
    // A child drawn behind its parent (negative local z-order).
    auto underneath = square("green.png", {20, 20}, {10, 10});
    red->addChild(underneath, -1);
    // The child gets the same global order as its parent, so that the local order decides between
    // them; left at 0 it would be behind red whatever its local order.
    underneath->setGlobalZOrder(1);
    EXPECT_TRUE(near(drawnAt({110, 50}), kRed));
    underneath->setLocalZOrder(1);
    EXPECT_TRUE(near(drawnAt({110, 50}), kGreen));
}

TEST_F(RendererTest, TheWidgetDrawnOnTopIsTheOneATouchHits) {
    // Three overlapping widgets in two branches, ordered by local and global z-order in turn.
    struct Case {
        // greenZ belongs to the branch that holds the green widget, not to the widget itself. In
        // the third case red wins by global order 1 though its local order is the lowest; in the
        // fourth green wins because its branch has order 2.
        int redZ, greenZ, blueZ;
        float redGlobal, greenGlobal, blueGlobal;
    } cases[] = {
        {0, 1, 2, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {0, 1, 2, 1, 0, 0}, {0, 2, -1, 0, 0, 0}, {0, 0, 0, 0, 2, 1},
    };
    auto* director = Director::getInstance();
    // Touches go to the running scene, so the root must be run and given a frame before the first
    // touch.
    director->runWithScene(root);
    engine::testing::Pump pump;
    pump.frame();
    for (const auto& c : cases) {
        root->removeAllChildren();
        auto branch = Node::create();
        root->addChild(branch, c.greenZ);
        std::string touched;
        auto widget = [&](const char* file, int z, float global, Node* parent) {
            auto image = ui::ImageView::create(file);
            image->setContentSize({40, 40});
            image->setPosition(100 - parent->getPositionX(), 50);
            image->setTouchEnabled(true);
            image->setGlobalZOrder(global);
            // The listener refers to this round's `touched`. The widgets are removed at the start
            // of the next round, before another touch is sent.
            image->addTouchEventListener([&touched, file](Ref*, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::BEGAN)
                    touched = file;
            });
            parent->addChild(image, z);
        };
        widget("red.png", c.redZ, c.redGlobal, root);
        widget("green.png", 0, c.greenGlobal, branch);
        widget("blue.png", c.blueZ, c.blueGlobal, root);
        pump.touchBegan({100, 50});
        pump.touchEnded();
        Color4B top = drawnAt({100, 50});
        // The three widgets share the centre (100, 50), so the strongest channel there names the
        // one drawn last.
        std::string drawn = top.r > 200 ? "red.png" : top.g > 200 ? "green.png" : "blue.png";
        // Drawing and touch are compared with each other and not with a fixed answer, because they
        // must agree on the order. If no widget was hit, `touched` is empty and cannot match.
        EXPECT_EQ(drawn, touched) << c.redZ << c.greenZ << c.blueZ << " " << c.redGlobal << c.greenGlobal
                                  << c.blueGlobal;
    }
}

TEST_F(RendererTest, HonoursVisibilityOfTheNodeAndItsAncestors) {
    auto parent = Node::create();
    parent->addChild(square("red.png", {100, 50}));
    root->addChild(parent);
    EXPECT_TRUE(near(drawnAt({100, 50}), kRed));
    // The child itself is still set visible; hiding the parent is enough to hide it.
    parent->setVisible(false);
    EXPECT_TRUE(near(drawnAt({100, 50}), kBlack));
}

TEST_F(RendererTest, ClipsToTheStencilOrOutsideItWhenInverted) {
    // A white cover of the whole view, clipped by the left half.
    picture("lefthalf.png", 20, 10, {255, 255, 255, 255}, 10);
    // `left` and `right` are the colours expected on either side of x = 100, where both kinds of
    // stencil end.
    struct Case {
        const char* stencil;
        bool inverted;
        float threshold;
        Color4B left, right;
    } cases[] = {
        {"shape", false, 1, kWhite, kBlack},
        {"shape", true, 1, kBlack, kWhite},
        {"picture", false, 0.5f, kWhite, kBlack},
        {"picture", true, 0.5f, kBlack, kWhite},
        // Without an alpha test the whole picture counts, its transparent half too.
        {"picture", false, 1, kWhite, kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stencil << (c.inverted ? " inverted " : " ") << c.threshold);
        root->removeAllChildren();
        RefPtr<Node> stencil;
        if (std::string(c.stencil) == "shape") {
            auto shapes = DrawNode::create();
            shapes->drawSolidRect({0, 0}, {100, 100}, {1, 1, 1, 1});
            stencil = shapes;
        } else {
            // Stretched from 20 x 10 to 200 x 100, the picture's 10 opaque columns cover x 0 to
            // 100, the same area as the drawn shape.
            stencil = square("lefthalf.png", {0, 0}, {200, 100}, Vec2::ANCHOR_BOTTOM_LEFT);
        }
        auto clipping = ClippingNode::create(stencil);
        clipping->setInverted(c.inverted);
        clipping->setAlphaThreshold(c.threshold);
        // The cover fills the view, so a black pixel can come only from clipping.
        clipping->addChild(square("white.png", {0, 0}, {200, 100}, Vec2::ANCHOR_BOTTOM_LEFT));
        root->addChild(clipping);
        renderer.draw(root);
        EXPECT_TRUE(near(at({50, 50}), c.left));
        EXPECT_TRUE(near(at({150, 50}), c.right));
        // A point near the corner shows that the clip reaches the edge of the view and not just
        // its middle.
        EXPECT_TRUE(near(at({2, 2}), c.left));
    }
}

TEST_F(RendererTest, NestedClipsShowOnlyWhereBothDo) {
    auto outer = DrawNode::create();
    outer->drawSolidRect({0, 0}, {100, 100}, {1, 1, 1, 1});
    auto inner = DrawNode::create();
    // The two points are opposite corners, so this covers x 50 to 200.
    inner->drawSolidRect({50, 0}, {200, 100}, {1, 1, 1, 1});
    auto outerClip = ClippingNode::create(outer);
    auto innerClip = ClippingNode::create(inner);
    innerClip->setInverted(true); // shows x < 50
    innerClip->addChild(square("white.png", {0, 0}, {200, 100}, Vec2::ANCHOR_BOTTOM_LEFT));
    outerClip->addChild(innerClip);
    root->addChild(outerClip);
    renderer.draw(root);
    EXPECT_TRUE(near(at({25, 50}), kWhite));
    // x = 75 is inside the outer clip and cut away by the inner one, so it would be white if the
    // inner clip replaced the outer instead of narrowing it.
    EXPECT_TRUE(near(at({75, 50}), kBlack));
    EXPECT_TRUE(near(at({150, 50}), kBlack));
}

TEST_F(RendererTest, FillsALoadingBarByPercentFromEitherSide) {
    // The bar covers x 50 to 150, and 40 percent of that is 40 points: 50 to 90 from the left, 110
    // to 150 from the right.
    struct Case {
        ui::LoadingBar::Direction direction;
        float filledFrom, filledTo;
    } cases[] = {{ui::LoadingBar::Direction::LEFT, 50, 90}, {ui::LoadingBar::Direction::RIGHT, 110, 150}};
    for (const auto& c : cases) {
        root->removeAllChildren();
        auto bar = ui::LoadingBar::create("white.png", 40);
        bar->setDirection(c.direction);
        bar->setContentSize({100, 20});
        bar->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        bar->setPosition(50, 40);
        root->addChild(bar);
        renderer.draw(root);
        // The samples are odd numbers and the edges even, so a sample never falls on an edge where
        // the colour would be in doubt.
        for (float x = 51; x < 150; x += 2) {
            bool filled = x > c.filledFrom && x < c.filledTo;
            EXPECT_TRUE(near(at({x, 50}), filled ? kWhite : kBlack)) << "x " << x;
        }
    }
}

TEST_F(RendererTest, DrawsTextInsideItsBox) {
    // Far too long for its box: wrapped and shrunk, never outside it.
    auto text = ui::Text::create("WIDE WORDS", "fonts/Arial-Bold.ttf", 30);
    text->setContentSize({60, 30});
    text->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    text->setPosition(70, 40);
    text->setTextColor({255, 255, 255, 255});
    root->addChild(text);
    renderer.draw(root);
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Very faint pixels are passed over, so the soft edges of the letters do not count as
            // text.
            if (renderer.pixelAt(x, y).r < 40)
                continue;
            // Takes the middle of the pixel and turns the row back into a height with y going up.
            Vec2 point(x + 0.5f, kHeight - y - 0.5f);
            // The text's box is x 70 to 130 and y 40 to 70; the rectangle allows one point more on
            // each side.
            EXPECT_TRUE(Rect(69, 39, 62, 32).containsPoint(point)) << "lit at " << point.x << "," << point.y;
            ++lit;
        }
    // Without this, a renderer that drew no text would pass the loop above.
    EXPECT_GT(lit, 100);

    // A label without a size is as large as its text, centred on its position by the anchor.
    text->setString("I");
    text->setContentSize(Size::ZERO);
    text->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text->setPosition(100, 50);
    renderer.draw(root);
    EXPECT_GT(at({100, 50}).r, 128);
    EXPECT_TRUE(near(at({70, 50}), kBlack));

    // ... and keeps its words on one line.
    text->setString("TWO WORDS");
    text->setFontSize(20);
    renderer.draw(root);
    // The bounds start inside out, so the first lit pixel sets them. With no lit pixel, right -
    // left would be -1 - 200 = -201 and the width check would fail.
    int top = kHeight, bottom = -1, left = kWidth, right = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (renderer.pixelAt(x, y).r > 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // At font size 20 a second line would push the height past 24, while a single line of both
    // words is wider than 90.
    EXPECT_LT(bottom - top, 24);
    EXPECT_GT(right - left, 90);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
}

TEST_F(RendererTest, DrawsAButtonByItsState) {
    auto button = ui::Button::create("red.png", "green.png", "blue.png");
    button->setPosition(100, 50);
    button->setContentSize({60, 40});
    root->addChild(button);
    // The last case has both flags against the normal look: the disabled picture wins over the
    // pressed one.
    struct Case {
        bool highlighted, bright;
        Color4B expected;
    } cases[] = {{false, true, kRed}, {true, true, kGreen}, {false, false, kBlue}, {true, false, kBlue}};
    for (const auto& c : cases) {
        button->setHighlighted(c.highlighted);
        button->setBright(c.bright);
        // (80, 40) lies off the centre of the button, and the title is added only after this loop.
        EXPECT_TRUE(near(drawnAt({80, 40}), c.expected)) << c.highlighted << c.bright;
    }
    button->setTitleText("PLAY");
    button->setTitleFontSize(24);
    button->setBright(true);
    button->setHighlighted(false);
    renderer.draw(root);
    int lit = 0;
    // The red button has no green in it, so a strong green channel along the middle row can come
    // only from the white title.
    for (int x = 75; x < 125; ++x)
        lit += at({x + 0.5f, 50}).g > 200;
    EXPECT_GT(lit, 3) << "the white title across the red button";
}

TEST_F(RendererTest, DrawsShapesCheckBoxesSlidersAndSparkles) {
    auto shapes = DrawNode::create();
    shapes->drawSolidRect({10, 10}, {30, 30}, {0, 0, 1, 1});
    shapes->drawRect({40, 10}, {60, 30}, {1, 1, 1, 1});
    root->addChild(shapes);

    // The first picture is the unselected look and the second the selected one, as the two checks
    // of (90, 20) show.
    auto box = ui::CheckBox::create("blue.png", "red.png");
    box->setContentSize({20, 20});
    box->setPosition(90, 20);
    root->addChild(box);

    auto slider = ui::Slider::create();
    slider->loadBarTexture("blue.png");
    slider->loadProgressBarTexture("green.png");
    slider->setContentSize({80, 10});
    slider->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    slider->setPosition(110, 60);
    // The slider runs from x 110 to 190, so 25 percent fills 20 points, up to 130: x = 120 shows
    // the progress picture and x = 160 the bar.
    slider->setPercent(25);
    root->addChild(slider);

    renderer.draw(root);
    EXPECT_TRUE(near(at({20, 20}), kBlue));
    EXPECT_TRUE(near(at({50, 20}), kBlack)) << "an outline is not filled";
    // x = 40.2 falls in pixel column 40, where the left border runs. The line may be blended with
    // its surroundings, hence the loose limit.
    EXPECT_GT(at({40.2f, 20}).r, 100) << "its border is drawn";
    EXPECT_TRUE(near(at({90, 20}), kBlue));
    EXPECT_TRUE(near(at({120, 65}), kGreen));
    EXPECT_TRUE(near(at({160, 65}), kBlue));
    box->setSelected(true);
    EXPECT_TRUE(near(drawnAt({90, 20}), kRed));

    // Sparkles: something near the emitter, the same every frame, nothing once it stops.
    root->removeAllChildren();
    auto particles = ParticleSystem::create("Sparkle.plist");
    particles->setPosition(100, 50);
    root->addChild(particles);
    // Lists lit pixels as row * width + column, in a fixed scan order, so two drawings can be
    // compared as plain vectors.
    auto litPixels = [this] {
        std::vector<int> lit;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (renderer.pixelAt(x, y).r > 40)
                    lit.push_back(y * kWidth + x);
        return lit;
    };
    renderer.draw(root);
    auto first = litPixels();
    EXPECT_GT(first.size(), 10u);
    // Splits the index again: the remainder is the column, the quotient the row, turned back to y
    // going up. The sum of both distances from (100, 50) must stay under 60.
    for (int index : first)
        EXPECT_LT(std::abs(index % kWidth - 100) + std::abs(kHeight - 1 - index / kWidth - 50), 60);
    renderer.draw(root);
    // Drawing twice with no frame between must give the same picture, so the sparkles may not
    // depend on how often they are drawn.
    EXPECT_EQ(litPixels(), first);
    particles->stopSystem();
    renderer.draw(root);
    EXPECT_TRUE(litPixels().empty());
}

TEST_F(RendererTest, ANodeScaledToNothingOrBeyondMeasureIsSkipped) {
    // Zero flattens the node, 1e30 is far beyond the pixel range and NaN compares equal to
    // nothing, so each needs to be caught by the renderer's test for a usable scale.
    for (float scale : {0.0f, 1e30f, std::nanf("")}) {
        root->removeAllChildren();
        auto odd = square("red.png", {100, 50});
        odd->setScale(scale);
        odd->addChild(square("red.png", {0, 0}));
        root->addChild(odd);
        // The green square is drawn after the odd node and must still appear, which proves that
        // the bad scale did not spoil the rest of the frame.
        root->addChild(square("green.png", {20, 20}, {10, 10}));
        renderer.draw(root);
        EXPECT_TRUE(near(at({20, 20}), kGreen)) << scale;
        // The child at the odd node's origin is left out too; at 1e30 a drawn square would have
        // covered the whole view in red.
        EXPECT_TRUE(near(at({100, 50}), kBlack)) << scale;
    }
}

TEST_F(RendererTest, AMissingOrBrokenPictureIsAPlaceholderReportedOnce) {
    std::ofstream(folder.str() + "broken.png") << "not a picture at all";
    std::vector<std::string> lines;
    setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    root->addChild(square("Nowhere/missing.png", {50, 50}, {60, 40}));
    root->addChild(square("broken.png", {150, 50}, {60, 40}));
    renderer.draw(root);
    // The second drawing must add no log lines: a picture that failed once is remembered and not
    // reported again.
    renderer.draw(root);
    // The sink is removed before the assertions, since a failed ASSERT leaves the test while the
    // sink would still refer to `lines`.
    setLogSink({});
    // Both points lie 5 in from the lower-left corner of their 60 x 40 boxes. Equal channels above
    // 90 mean a grey that is neither the background nor a test colour.
    for (Vec2 point : {Vec2(25, 35), Vec2(125, 35)}) {
        Color4B pixel = at(point);
        EXPECT_GT(pixel.r, 90);
        EXPECT_EQ(pixel.r, pixel.g);
        EXPECT_EQ(pixel.g, pixel.b);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("missing image 'Nowhere/missing.png'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("cannot decode image 'broken.png'"), std::string::npos) << lines[1];
}

TEST_F(RendererTest, APictureSavedAgainIsShownAnewWithinHalfASecond) {
    picture("avatar.png", 10, 10, {255, 0, 0, 255});
    root->addChild(square("avatar.png", {100, 50}));
    EXPECT_TRUE(near(drawnAt({100, 50}), kRed));
    picture("avatar.png", 12, 12, {0, 255, 0, 255}); // a downloaded picture under the same name
    // Half a second is 30 drawings at 60 a second. The loop does not wait, so the check for a
    // changed file has to come round by the count of drawings.
    for (int frame = 0; frame < 30; ++frame)
        renderer.draw(root);
    EXPECT_TRUE(near(at({100, 50}), kGreen));
}

TEST_F(RendererTest, ShowsTheVisibleAreaOfTheDesign) {
    // A 4:3 screen on the 16:9 design: 150 x 100 points visible, from x = 25.
    engine::testing::Pump::setUpView({150, 100}, {200, 100});
    render::Renderer narrow(150, 100);
    root->addChild(square("red.png", {25, 0}, {10, 10}, Vec2::ANCHOR_BOTTOM_LEFT));
    narrow.draw(root);
    // Read in raw pixels, because at() is tied to the fixture's renderer. The square at x 25 to 35
    // lands on columns 0 to 10, and row 97 is near the bottom.
    EXPECT_TRUE(near(narrow.pixelAt(2, 97), kRed));
    EXPECT_TRUE(near(narrow.pixelAt(12, 97), kBlack));
}

// Draws nothing; it notes how often the Director asked for a frame and with which scene.
class CountingTarget : public RenderTarget {
public:
    void render(Scene* scene) override {
        ++frames;
        last = scene;
    }
    int frames = 0;
    Scene* last = nullptr;
};

TEST_F(RendererTest, TheDirectorRendersOnlyWhileATargetIsAttached) {
    auto* director = Director::getInstance();
    director->runWithScene(root);
    engine::testing::Pump pump;
    CountingTarget target;
    // This frame runs before the target is attached and the one after the detach follows it, so
    // neither may appear in the count of 3.
    pump.frame();
    director->setRenderTarget(&target);
    pump.advance(3 * engine::testing::Pump::kFrameSeconds);
    // The Director is handed a bare pointer to a local object, so it must be told to let go before
    // the test ends.
    director->setRenderTarget(nullptr);
    pump.frame();
    EXPECT_EQ(target.frames, 3);
    EXPECT_EQ(target.last, root.get());

    // The renderer itself as the target.
    root->addChild(square("red.png", {100, 50}));
    director->setRenderTarget(&renderer);
    pump.frame();
    director->setRenderTarget(nullptr);
    EXPECT_TRUE(near(at({100, 50}), kRed));
}

TEST_F(RendererTest, ASceneChangeFadesThroughItsColour) {
    auto* director = Director::getInstance();
    root->addChild(square("red.png", {100, 50}));
    director->runWithScene(root);
    engine::testing::Pump pump;
    pump.frame();
    auto next = Scene::create();
    next->addChild(square("blue.png", {100, 50}));
    director->setRenderTarget(&renderer);
    director->replaceScene(TransitionFade::create(1, next, {255, 255, 255}));
    pump.frame(); // the fade starts: the old scene as it was
    EXPECT_TRUE(near(at({100, 50}), kRed));
    // The 1 s fade spends 0.5 s going into white. Half way, red's green channel has risen from 0
    // to about 128 while its red channel stays at 255.
    pump.advance(0.25); // half way into the colour
    Color4B quarter = at({100, 50});
    // The half fade takes 30 frames, about 8.5 steps of brightness each, so a tolerance of 12
    // allows the fade to be one frame off.
    EXPECT_NEAR(quarter.g, 128, 12);
    EXPECT_GT(quarter.r, 240);
    pump.advance(0.5); // half way out of it, on the new scene
    Color4B threeQuarters = at({100, 50});
    EXPECT_NEAR(threeQuarters.g, 128, 12);
    EXPECT_GT(threeQuarters.b, 240);
    // This brings the total to 1.25 s, past the end of the fade, so the new scene shows unmixed.
    pump.advance(0.5);
    director->setRenderTarget(nullptr);
    EXPECT_TRUE(near(at({100, 50}), kBlue));
}

TEST_F(RendererTest, WritesASnapshot) {
    root->addChild(square("red.png", {100, 50}));
    std::string path = folder.str() + "shot.png";
    ASSERT_TRUE(render::writeSnapshot(root, {kWidth, kHeight}, path));
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getWidth(), kWidth);
    // Pixels are stored row by row at 4 bytes each, red first, so this is row 50, column 100, the
    // middle of the square.
    const uint8_t* centre = image.getData() + (50 * kWidth + 100) * 4;
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    // A folder that does not exist must be reported by the result.
    EXPECT_FALSE(render::writeSnapshot(root, {kWidth, kHeight}, folder.str() + "no/such/folder/shot.png"));
}

} // namespace
