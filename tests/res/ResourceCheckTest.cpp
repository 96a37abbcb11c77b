/*
 * Loads scene files twice, once through the engine's scene reader with its log captured and once
 * as plain JSON, and gathers the problems of both passes in one list. run finds the files and
 * passes each to checkSceneFile, which goes on to checkNode for the tree and checkImage for the
 * pictures. The search paths, the log sink and the reader's cache are shared by the process, so
 * the constructor and destructor frame each use. One test applies this to the real resources, the
 * other to a small tree with planted faults.
 */
#include "TempDir.h"
#include "app/SceneReaders.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneReader.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>

namespace {

namespace fs = std::filesystem;

// Members whose value is an image file, by node type.
constexpr const char* imageMembers[] = {"image",      "normal", "pressed", "disabled",   "background",
                                        "cross",      "bar",    "ball",    "progressBar"};

// Every scene file under `res` must load through the scene reader without a diagnostic, and every
// image and embedded file it names must exist; images must decode. Each problem is one line
// naming the scene file and the node.
class ResourceCheck {
public:
    // Names in scene files are looked up from this directory. The cache is purged because an
    // earlier check may have loaded files of the same name from another root, and the readers must
    // be registered before any scene with a custom node is built.
    explicit ResourceCheck(const fs::path& res) : res_(res) {
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({res.string() + "/"});
        engine::SceneReader::purgeCache();
        registerSceneReaders();
    }
    // Resets the sink, whose function refers to this object, and drops what was loaded from this
    // root. The search paths stay as they are until someone sets others.
    ~ResourceCheck() {
        engine::setLogSink({});
        engine::SceneReader::purgeCache();
    }

    // Meant for one call per object, because the collected texts are moved out into the result.
    std::vector<std::string> run() {
        std::vector<std::string> sceneFiles;
        for (const auto& entry : fs::recursive_directory_iterator(res_))
            if (entry.is_regular_file() && entry.path().extension() == ".csb")
                sceneFiles.push_back(fs::relative(entry.path(), res_).generic_string());
        // A directory iterator gives no fixed order; sorting keeps the report the same on each
        // machine.
        std::sort(sceneFiles.begin(), sceneFiles.end());
        for (const auto& file : sceneFiles)
            checkSceneFile(file);
        // The reader and the walk below may both see a missing embedded file: say it once.
        std::vector<std::string> unique;
        // Keeps the first of equal lines and their order. The comparison is on the whole text, so
        // the reader's message and the one from the walk merge only if they are worded alike.
        for (auto& problem : problems_)
            if (std::find(unique.begin(), unique.end(), problem) == unique.end())
                unique.push_back(std::move(problem));
        return unique;
    }

    // Counts distinct image names, including those that were not found or did not decode. It is 0
    // until run has been called.
    size_t imagesChecked() const { return images_.size(); }

private:
    void checkSceneFile(const std::string& file) {
        // Each line is copied into a string, since the view need not outlive the call. The sink is
        // cleared again before the walk, so this pass collects only what the reader says.
        engine::setLogSink([&](std::string_view line) { problems_.push_back(std::string(line)); });
        // Only whether a node and a timeline come back matters. Both calls are made even if the
        // first fails, so the diagnostics of both are collected.
        const bool built = engine::SceneReader::createNode(file) != nullptr;
        const bool timed = engine::SceneReader::createTimeline(file) != nullptr;
        engine::setLogSink({});
        if (!built || !timed)
            problems_.push_back("scene file \"" + file + "\": does not load");

        // Reads the file again as text, because the walk needs the names as they are written in
        // the JSON, not the nodes built from them.
        std::ifstream in(res_ / file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document document;
        document.Parse(text.c_str());
        // Text that does not parse or has no node is not walked; rapidjson would assert on the
        // missing member.
        if (!document.HasParseError() && document.IsObject() && document.HasMember("node"))
            checkNode(file, document["node"], "");
    }

    // Carries the path down the recursion, so a button two levels deep is reported as
    // "Screen/Buttons/Pass". A value that is not an object ends that branch quietly.
    void checkNode(const std::string& file, const rapidjson::Value& node, const std::string& parentPath) {
        if (!node.IsObject())
            return;
        // A node without a usable name appears as "?", so its descendants still get a path.
        std::string name = node.HasMember("name") && node["name"].IsString() ? node["name"].GetString() : "?";
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string where = "scene file \"" + file + "\": node \"" + path + "\": ";
        // The listed members are tried on each node whatever its type. Members that are absent,
        // empty or not strings are passed over.
        for (const char* member : imageMembers)
            if (node.HasMember(member) && node[member].IsString() && node[member].GetStringLength() > 0)
                if (auto problem = checkImage(node[member].GetString()); !problem.empty())
                    problems_.push_back(where + member + " \"" + node[member].GetString() + "\": " + problem);
        // Looks only for the file's existence. Its contents are checked when run reaches it as a
        // scene file in its own right.
        if (node.HasMember("file") && node["file"].IsString() &&
            !engine::FileUtils::getInstance()->isFileExist(node["file"].GetString()))
            problems_.push_back(where + "embedded scene file \"" + node["file"].GetString() + "\": not found");
        // A stencil is a single node outside the children array, so it needs its own step;
        // otherwise its images would go unchecked.
        if (node.HasMember("stencil"))
            checkNode(file, node["stencil"], path);
        if (node.HasMember("children") && node["children"].IsArray())
            for (const auto& child : node["children"].GetArray())
                checkNode(file, child, path);
    }

    std::string checkImage(const std::string& image) {
        // emplace leaves an existing entry alone, so an image is decoded once and later uses get
        // the stored verdict. An empty text means no problem. Two nodes that name the same broken
        // image still give two lines, since the caller adds the node.
        auto [known, inserted] = images_.emplace(image, "");
        if (inserted) {
            auto* files = engine::FileUtils::getInstance();
            engine::Image decoded;
            // Existence is tested first so that a missing file is not reported as one that does
            // not decode.
            if (!files->isFileExist(image))
                known->second = "not found";
            else if (!decoded.initWithImageFile(files->fullPathForFilename(image)))
                known->second = "does not decode";
        }
        return known->second;
    }

    fs::path res_;
    // Filled from two sides: the log sink while the reader runs, and the walk afterwards.
    std::vector<std::string> problems_;
    std::map<std::string, std::string> images_;
};

// Gives an empty text for an empty list, and otherwise ends each problem with a newline.
std::string lines(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& problem : problems)
        text += problem + "\n";
    return text;
}

TEST(ResourceCheckTest, EverySceneFileInResLoadsWithEverythingItNames) {
    ResourceCheck check(fs::path(KESTREL_SOURCE_DIR) / "res");
    const auto problems = check.run();
    EXPECT_TRUE(problems.empty()) << lines(problems);
    // Without this the test would also pass if no scene file were found or the walk never reached
    // an image.
    EXPECT_GT(check.imagesChecked(), 0u);
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ResourceCheckTest, NamesTheSceneFileAndTheNodeOfEachFault) {
    TempDir res;
    const auto good = fs::path(KESTREL_SOURCE_DIR) / "res/Common/Graphics And Particles/Coin.png";
    // copy_file does not create directories, so the folder must exist first.
    fs::create_directories(res.path() / "Images");
    fs::copy_file(good, res.path() / "Images/Good.png");
    writeFile(res.path() / "Images/Broken.png", "not a picture");
    // Has no timeline, yet must produce no complaint, as the last expectation of this test
    // demands.
    writeFile(res.path() / "Part.csb", R"({ "node": { "name": "Part" } })");
    writeFile(res.path() / "Screen.csb", R"({ "node": { "name": "Screen", "children": [
        { "name": "Fine", "type": "Sprite", "image": "Images/Good.png" },
        { "name": "Part", "file": "Part.csb" },
        { "name": "Buttons", "children": [
            { "name": "Pass", "type": "Button", "normal": "Images/Good.png", "pressed": "Images/Missing.png" },
            { "name": "Bar", "type": "LoadingBar", "image": "Images/Broken.png" } ] },
        { "name": "Clip", "type": "ClippingNode",
          "stencil": { "name": "Mask", "type": "Sprite", "image": "Images/Gone.png" } } ] } })");
    // The embedded name is resolved from the root of the resources, not from Sub, where this file
    // lies.
    writeFile(res.path() / "Sub/Embeds.csb",
              R"({ "node": { "name": "Embeds", "children": [{ "name": "Seat", "file": "Players/Seat.csb" }] } })");
    // The walk knows nothing of "reader"; this fault can be seen only through the scene reader's
    // log.
    writeFile(res.path() / "Custom.csb",
              R"({ "node": { "name": "Custom", "children": [{ "name": "Thing", "reader": "NoSuchReader" }] } })");

    // The checker is gone at the end of this statement. The list it returned is a separate vector
    // and stays valid.
    const auto problems = ResourceCheck(res.path()).run();
    const std::string text = lines(problems);
    for (const char* expected : {
             "scene file \"Screen.csb\": node \"Screen/Buttons/Pass\": pressed \"Images/Missing.png\": not found",
             "scene file \"Screen.csb\": node \"Screen/Buttons/Bar\": image \"Images/Broken.png\": does not decode",
             "scene file \"Screen.csb\": node \"Screen/Clip/Mask\": image \"Images/Gone.png\": not found",
             "scene file \"Sub/Embeds.csb\": node \"Embeds/Seat\": embedded scene file \"Players/Seat.csb\": not found",
             "scene file \"Custom.csb\": node \"Custom/Thing\": no reader registered for class \"NoSuchReader\"",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    // Healthy parts must stay out of the report: neither the node with the good image nor the
    // embedded file may be mentioned as a fault.
    EXPECT_EQ(text.find("Fine"), std::string::npos) << text;
    EXPECT_EQ(text.find("Part.csb\":"), std::string::npos) << text;
}

} // namespace
