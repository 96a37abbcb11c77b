/*
 * Expands one scene description into several scene files and compares the results as JSON text.
 * Most tests fill the shared base with their own outputs through description, hand it to
 * buildLayout and look at the generated files or the error. The others run runLayouts on the
 * source tree or on a temporary root, where true checks and false writes. The last test pins the
 * exact text of prettyJson, which compact also uses to bring both sides of a comparison into one
 * form.
 */
#include "TempDir.h"
#include "assets/Layouts.h"
#include "assets/PrettyJson.h"

#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Not valid JSON until description has replaced the word OUTPUTS. The tree has a node with two
// kinds of position and a nested pair of buttons, so overrides can be tried on direct children as
// well as one level deeper. Changing it means changing the expected texts below.
const char* const base = R"({
  "scene": {
    "node": {
      "name": "Table", "size": [1334, 750],
      "children": [
        { "name": "Deck", "position": [100, 200], "percentPosition": [0.1, 0.3] },
        { "name": "Buttons", "children": [{ "name": "Pass", "type": "Button", "position": [10, 20] },
                                          { "name": "Knock", "type": "Button" }] }
      ]
    },
    "timeline": { "animations": [{ "name": "Deal", "start": 0, "end": 10 }] }
  },
  "outputs": OUTPUTS
})";

std::string description(const std::string& outputs) {
    std::string text = base;
    // The 7 is the length of the placeholder. The search is case-sensitive, so it passes over the
    // key "outputs" and finds the word in capitals.
    text.replace(text.find("OUTPUTS"), 7, outputs);
    return text;
}

// A parse error is reported with the whole text but does not stop the caller, who must expect a
// document without the wanted members.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Copies the value into a document of its own, so that a node from deep inside a tree can be
// printed like a whole file. Comparing the printed text ignores spacing yet notices the order of
// members, which rapidjson's own comparison of objects does not.
std::string compact(const rapidjson::Value& value) {
    rapidjson::Document copy;
    copy.CopyFrom(value, copy.GetAllocator());
    return assets::prettyJson(copy);
}

// The error stream must stay empty as well, so a run that returns 0 but still complains also
// fails.
TEST(LayoutsTest, CommittedSceneFilesMatchTheirDescriptions) {
    std::ostringstream out, err;
    EXPECT_EQ(assets::runLayouts(KESTREL_SOURCE_DIR, true, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

TEST(LayoutsTest, EachOutputIsTheBaseWithItsSizeAndOverrides) {
    struct Case {
        const char* label;
        const char* outputs;
        const char* path; // a node path checked in the single output, "-" for the root
        const char* expected;
    };
    // Each case looks at one node of one output. The output's size replaces the 1334 by 750 of the
    // root, while new members go to the end. In the last case the order matters: Pass is removed
    // first and Knock then takes its name, leaving a single button. The other way round there
    // would be two nodes called Pass when the removal looks for one.
    const Case cases[] = {
        {"size only", R"({ "A.csb": { "size": [1000, 750] } })", "-",
         R"({"name":"Table","size":[1000,750],"children":[{"name":"Deck","position":[100,200],"percentPosition":[0.1,0.3]},{"name":"Buttons","children":[{"name":"Pass","type":"Button","position":[10,20]},{"name":"Knock","type":"Button"}]}]})"},
        {"member replaced in place, new member appended",
         R"({ "A.csb": { "size": [1000, 750], "overrides": { "Buttons/Pass": { "position": [5, 6], "scale": 0.8 } } } })",
         "Buttons/Pass", R"({"name":"Pass","type":"Button","position":[5,6],"scale":0.8})"},
        {"null deletes a member",
         R"({ "A.csb": { "size": [1000, 750], "overrides": { "Deck": { "percentPosition": null } } } })", "Deck",
         R"({"name":"Deck","position":[100,200]})"},
        {"remove deletes the node",
         R"({ "A.csb": { "size": [1000, 750], "overrides": { "Buttons/Pass": { "remove": true } } } })",
         "Buttons", R"({"name":"Buttons","children":[{"name":"Knock","type":"Button"}]})"},
        {"the empty path is the root",
         R"({ "A.csb": { "size": [1000, 750], "overrides": { "": { "scale": 0.75 } } } })", "-",
         R"({"name":"Table","size":[1000,750],"children":[{"name":"Deck","position":[100,200],"percentPosition":[0.1,0.3]},{"name":"Buttons","children":[{"name":"Pass","type":"Button","position":[10,20]},{"name":"Knock","type":"Button"}]}],"scale":0.75})"},
        {"overrides apply in order",
         R"({ "A.csb": { "size": [1000, 750], "overrides": { "Buttons/Pass": { "remove": true }, "Buttons/Knock": { "name": "Pass" } } } })",
         "Buttons", R"({"name":"Buttons","children":[{"name":"Pass","type":"Button"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<assets::GeneratedFile> outputs;
        std::string error;
        ASSERT_TRUE(assets::buildLayout(description(c.outputs), "T.json", outputs, error)) << error;
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(outputs[0].path, "A.csb");
        // Owns the values that node points to below, so it has to live until the comparison is
        // done.
        auto made = parse(outputs[0].bytes);
        // The timeline belongs to the scene, not to the node tree, and must be carried into the
        // output too.
        ASSERT_TRUE(made.HasMember("timeline"));
        const rapidjson::Value* node = &made["node"];
        std::string path = c.path;
        if (path != "-") {
            // Walks down one name at a time: "Buttons/Pass" first selects Buttons among the root's
            // children, then Pass among its children. Each node on the way must have a children
            // array, since rapidjson asserts on a missing member.
            std::stringstream names(path);
            for (std::string name; std::getline(names, name, '/');) {
                const rapidjson::Value* next = nullptr;
                for (const auto& child : (*node)["children"].GetArray())
                    if (child["name"] == name.c_str())
                        next = &child;
                // Ends the test before a null pointer can become the next node, and says which
                // name was not found.
                ASSERT_NE(next, nullptr) << name;
                node = next;
            }
        }
        // Both sides are printed the same way, so the expected text can be written on one line.
        EXPECT_EQ(compact(*node), compact(parse(c.expected)));
    }
}

// Z comes before Sub/A in the description, so sorted outputs would fail here. The first output
// removes Deck and the second still needs it, so an override must work on a copy and not on the
// shared base.
TEST(LayoutsTest, OutputsKeepTheirOrderAndTheBaseStaysUntouched) {
    std::vector<assets::GeneratedFile> outputs;
    std::string error;
    ASSERT_TRUE(assets::buildLayout(
        description(R"({ "Z.csb": { "size": [1334, 750], "overrides": { "Deck": { "remove": true } } },
                         "Sub/A.csb": { "size": [1000, 750] } })"),
        "T.json", outputs, error))
        << error;
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].path, "Z.csb");
    EXPECT_EQ(outputs[1].path, "Sub/A.csb");
    EXPECT_NE(outputs[1].bytes.find("\"Deck\""), std::string::npos);
}

TEST(LayoutsTest, MistakesNameTheFileAndThePlace) {
    struct Case {
        const char* label;
        std::string text;
        const char* expected;
    };
    // Messages lead from the file through the output to the override. The text of the first case
    // is 11 bytes long and breaks off there, hence offset 11. "Pass" alone is not found although
    // Buttons has such a child, because a path starts at the root's children and is not searched
    // for in the whole tree. A failing longer path names the missing part and its parent.
    const Case cases[] = {
        {"not JSON", "{ \"scene\": ", "T.json: offset 11: "},
        {"no scene", R"({ "outputs": { "A.csb": { "size": [1, 1] } } })", "T.json: scene: must be an object"},
        {"unknown top member", R"({ "scene": { "node": {} }, "outputs": { "A.csb": { "size": [1, 1] } }, "x": 1 })",
         "T.json: x: unknown member"},
        {"no outputs", description("{}"), "T.json: outputs: must be an object naming"},
        {"unknown output member", description(R"({ "A.csb": { "size": [1, 1], "overide": {} } })"),
         "T.json: outputs/\"A.csb\"/overide: unknown member"},
        {"output not a scene file", description(R"({ "A.png": { "size": [1, 1] } })"),
         "T.json: outputs/\"A.png\": must be a .csb path"},
        {"output outside res", description(R"({ "../A.csb": { "size": [1, 1] } })"),
         "T.json: outputs/\"../A.csb\": must be a .csb path"},
        {"no size", description(R"({ "A.csb": {} })"), "T.json: outputs/\"A.csb\"/size: must be [width, height]"},
        {"bad size", description(R"({ "A.csb": { "size": [0, 750] } })"), "T.json: outputs/\"A.csb\"/size:"},
        {"path not found", description(R"({ "A.csb": { "size": [1, 1], "overrides": { "Buttons/Pas": {} } } })"),
         "T.json: outputs/\"A.csb\"/overrides/\"Buttons/Pas\": no node \"Pas\" below \"Buttons\""},
        {"first name not found", description(R"({ "A.csb": { "size": [1, 1], "overrides": { "Pass": {} } } })"),
         "T.json: outputs/\"A.csb\"/overrides/\"Pass\": no node \"Pass\" below the root"},
        {"root removed", description(R"({ "A.csb": { "size": [1, 1], "overrides": { "": { "remove": true } } } })"),
         "T.json: outputs/\"A.csb\"/overrides/\"\": the root cannot be removed"},
        {"remove with members",
         description(R"({ "A.csb": { "size": [1, 1], "overrides": { "Deck": { "remove": true, "scale": 2 } } } })"),
         "T.json: outputs/\"A.csb\"/overrides/\"Deck\": \"remove\" must be true and stand alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<assets::GeneratedFile> outputs;
        std::string error;
        EXPECT_FALSE(assets::buildLayout(c.text, "T.json", outputs, error));
        // Only the beginning is compared, so a message may go on with details such as the list of
        // allowed values.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

// Creates the missing parent directories first, because opening a stream for writing does not.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Writes, checks, does damage and checks again, then writes and checks once more. The first check
// must pass, otherwise the later complaints could not be put down to the damage.
TEST(LayoutsTest, CheckNamesEachDifferingOrMissingFileAndWritingMendsThem) {
    TempDir root;
    writeFile(root.path() / "assets/layouts/Table.json",
              description(R"({ "Table.csb": { "size": [1334, 750] }, "TableIpad.csb": { "size": [1000, 750] } })"));
    std::ostringstream out, err;
    ASSERT_EQ(assets::runLayouts(root.path(), false, out, err), 0) << err.str();
    EXPECT_EQ(assets::runLayouts(root.path(), true, out, err), 0) << err.str();

    // One file is changed and the other removed, so a single check has to report both kinds of
    // trouble and go on after the first.
    writeFile(root.path() / "res/Table.csb", "{}");
    fs::remove(root.path() / "res/TableIpad.csb");
    EXPECT_EQ(assets::runLayouts(root.path(), true, out, err), 1);
    EXPECT_NE(err.str().find("res/Table.csb differs"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("res/TableIpad.csb is missing"), std::string::npos) << err.str();

    // The earlier stream still holds the complaints from the failed check; a fresh one keeps them
    // out of this failure message.
    std::ostringstream again;
    EXPECT_EQ(assets::runLayouts(root.path(), false, out, again), 0);
    EXPECT_EQ(assets::runLayouts(root.path(), true, out, again), 0) << again.str();
}

// The sizes differ, so the winner would depend on which description came last. The second one is
// refused and the first is named as the maker.
TEST(LayoutsTest, TwoDescriptionsCannotMakeTheSameFile) {
    TempDir root;
    writeFile(root.path() / "assets/layouts/A.json", description(R"({ "Table.csb": { "size": [1334, 750] } })"));
    writeFile(root.path() / "assets/layouts/B.json", description(R"({ "Table.csb": { "size": [1000, 750] } })"));
    std::ostringstream out, err;
    EXPECT_EQ(assets::runLayouts(root.path(), false, out, err), 1);
    EXPECT_NE(err.str().find("assets/layouts/B.json: outputs/\"Table.csb\": also made by assets/layouts/A.json"),
              std::string::npos)
        << err.str();
    // The first description is valid by itself, yet its file must not be written either.
    EXPECT_FALSE(fs::exists(root.path() / "res/Table.csb"));
}

// Short arrays and objects stay on one line, while the three long strings together are too wide
// and get a line each. An empty array stays as a bare pair of brackets.
TEST(LayoutsTest, PrettyJsonKeepsSmallPartsOnOneLine) {
    auto document = parse(R"({"node":{"name":"A","size":[1334,750],"children":[{"name":"B","scale":0.5}]},
        "long":["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb","cccccccccccccccccccccccccccccc"],
        "empty":[], "text":"♥ \"q\""})");
    EXPECT_EQ(assets::prettyJson(document), R"({
  "node": {
    "name": "A",
    "size": [1334, 750],
    "children": [{ "name": "B", "scale": 0.5 }]
  },
  "long": [
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "cccccccccccccccccccccccccccccc"
  ],
  "empty": [],
  "text": "♥ \"q\""
}
)");
}

} // namespace
