/*
 * Renders one scene file to a PNG. The arguments become an Options, the node tree and its timeline
 * are loaded from the file, and the requested frame is checked before anything is put on stage.
 * The root is then laid out, staged, posed and drawn into a renderer of the requested size. Bad
 * arguments or a frame outside the timeline end in the usage text, while a scene that cannot be
 * loaded or a PNG that cannot be written returns 1.
 */
#include "Command.h"
#include "app/SceneReaders.h"
#include "platform/engine/ActionTimeline.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/SceneReader.h"
#include "platform/render/Renderer.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

int runSnapshot(kestrel::Arguments arguments);

const kestrel::Command snapshotCommand{
    "snapshot",
    "SCENEFILE [--size WxH] [--out FILE.png] [--animation NAME] [--frame N]",
    "render a scene file (found in res/ or the current folder) to PNG, posed at an animation's frame",
    &runSnapshot,
};
const kestrel::CommandRegistration registration{snapshotCommand};

constexpr int DESIGN_WIDTH = 1334;
constexpr int DESIGN_HEIGHT = 750;
constexpr int MIN_SIDE = 16;
constexpr int MAX_SIDE = 8192;

struct Options {
    std::string sceneFile;
    int width = DESIGN_WIDTH;
    int height = DESIGN_HEIGHT;
    std::string out;
    std::string animation;
    int frame = 0;
};

// Text that is not a number, or a number outside 16 to 8192, gives nullopt, so width and height
// keep the same limits.
std::optional<int> side(std::string_view text) {
    auto value = engine::parseNumber<int>(text);
    if (!value || *value < MIN_SIDE || *value > MAX_SIDE)
        return std::nullopt;
    return value;
}

// Takes exactly one argument without leading dashes as the scene file and pairs each option with
// the argument after it. A second file, an unknown option or an option without a value gives
// nullopt; a repeated option replaces the earlier value.
std::optional<Options> parse(kestrel::Arguments arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            if (!options.sceneFile.empty())
                return std::nullopt;
            options.sceneFile = std::string(argument);
            continue;
        }
        if (i + 1 == arguments.size())
            return std::nullopt;
        std::string_view value = arguments[++i];
        if (argument == "--size") {
            // For 800x600 the cross is at 3, which gives 800 and 600. Without a cross, substr
            // takes the whole text as the width and the absent height refuses it.
            size_t cross = value.find('x');
            auto width = side(value.substr(0, cross));
            auto height = cross == std::string_view::npos ? std::nullopt : side(value.substr(cross + 1));
            if (!width || !height)
                return std::nullopt;
            options.width = *width;
            options.height = *height;
        } else if (argument == "--out") {
            options.out = std::string(value);
        } else if (argument == "--animation") {
            options.animation = std::string(value);
        } else if (argument == "--frame") {
            auto frame = engine::parseNumber<int>(value);
            if (!frame || *frame < 0)
                return std::nullopt;
            options.frame = *frame;
        } else {
            return std::nullopt;
        }
    }
    if (options.sceneFile.empty())
        return std::nullopt;
    // Only the stem is kept, so a scene given as parts/card.scene is written to card.png in the
    // current folder, not beside the scene.
    if (options.out.empty())
        options.out = std::filesystem::path(options.sceneFile).stem().string() + ".png";
    return options;
}

// The frame to pose, or nullopt when the animation or the frame is not in the timeline.
std::optional<int> frameToPose(const engine::ActionTimeline& timeline, const Options& options) {
    // The frame option counts from the animation's start, or from 0 when no animation is named.
    // For an animation from 20 to 35, frame 15 poses 35 and frame 16 is refused.
    int start = 0;
    int end = timeline.getDuration();
    if (!options.animation.empty()) {
        if (!timeline.IsAnimationInfoExists(options.animation)) {
            std::fprintf(stderr, "kestrel snapshot: %s has no animation '%s'\n", options.sceneFile.c_str(),
                         options.animation.c_str());
            return std::nullopt;
        }
        auto info = timeline.getAnimationInfo(options.animation);
        start = info.startIndex;
        end = info.endIndex;
    }
    // Taking the larger bound keeps frame 0 valid even where the end lies before the start.
    if (start + options.frame > std::max(start, end)) {
        std::fprintf(stderr, "kestrel snapshot: frame %d is past the end of %s\n", options.frame,
                     options.animation.empty() ? "the timeline" : options.animation.c_str());
        return std::nullopt;
    }
    return start + options.frame;
}

int runSnapshot(kestrel::Arguments arguments) {
    auto options = parse(arguments);
    if (!options)
        return kestrel::usageError(snapshotCommand);

    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(std::string(KESTREL_SOURCE_DIR) + "/res/");
    // With an error_code, current_path reports a failure through it instead of throwing.
    std::error_code error;
    files->addSearchPath(std::filesystem::current_path(error).string() + "/");
    auto* director = engine::Director::getInstance();
    auto view = engine::GLView::createWithRect(
        "snapshot", {0, 0, static_cast<float>(options->width), static_cast<float>(options->height)});
    view->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    registerSceneReaders();

    auto root = engine::SceneReader::createNode(options->sceneFile);
    if (!root)
        return 1; // the reader has said why
    auto timeline = engine::SceneReader::createTimeline(options->sceneFile);
    // A scene without a timeline gets 0 just to pass the check below; the posing step is skipped
    // for it.
    std::optional<int> frame = timeline ? frameToPose(*timeline, *options) : 0;
    if (!frame)
        return kestrel::usageError(snapshotCommand);

    // A screen (a root with a size) fills the visible area, as the game puts it on stage; a part
    // (a card, a badge: no size) is shown in the middle of it. Percent layouts applied.
    auto scene = engine::Scene::create();
    engine::Size visible = director->getVisibleSize();
    engine::Vec2 origin = director->getVisibleOrigin();
    if (root->getContentSize().width > 0 && root->getContentSize().height > 0) {
        root->setContentSize(visible);
        root->setPosition(origin);
    } else {
        root->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    }
    root->doLayout();
    scene->addChild(root);
    director->runWithScene(scene);
    // This pass runs before a renderer is set; the pass that draws comes after the timeline has
    // been posed.
    director->mainLoop(0);
    if (timeline && (timeline->getDuration() > 0 || !options->animation.empty())) {
        root->runAction(timeline);
        // Pausing keeps the drawing pass below on exactly this frame.
        timeline->gotoFrameAndPause(*frame);
    }

    render::Renderer renderer(options->width, options->height);
    director->setRenderTarget(&renderer);
    director->mainLoop(0);
    // The renderer is local while the director is shared, so the pointer must be cleared before
    // either return below.
    director->setRenderTarget(nullptr);
    if (!renderer.writePng(options->out))
        return 1;
    std::printf("%s: %dx%d\n", options->out.c_str(), options->width, options->height);
    return 0;
}

} // namespace
