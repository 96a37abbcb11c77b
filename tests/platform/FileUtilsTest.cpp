/*
 * Writes files into a temporary folder and reads them back through the shared FileUtils, covering
 * property lists, name lookup, whole-file writes and the conversions of Value. SetUp points the
 * writable path and the resource root at the same folder and empties the search paths, so a lookup
 * cannot depend on settings left by an earlier test. Tests of failing input also catch the log
 * lines, because a broken file and a missing one are told apart only by the diagnostic.
 */
#include "platform/engine/FileUtils.h"

#include "TempDir.h"
#include "platform/engine/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line breaks as given, and the temporary stream is closed at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << content;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files->setWritablePath(folder.str());
        files->setDefaultResourceRootPath(folder.str());
        files->setSearchPaths({});
    }
    // The sinks installed by the tests capture local vectors by reference and must not stay behind
    // after the test body has ended.
    void TearDown() override { engine::setLogSink({}); }

    FileUtils* files = FileUtils::getInstance();
    TempDir folder;
};

TEST_F(FileUtilsTest, PropertyListsRoundTripEveryValueType) {
    // Several entries are easily lost in XML. 5000000000 does not fit a 32-bit int, a string of
    // spaces looks like layout, and XML parsers turn a raw carriage return and line feed into a
    // single line feed, so the writer has to protect the return.
    ValueMap map{
        {"BIGGIN_KEY", 2},
        {"negative", -17},
        {"beyond int", 5000000000.0},
        {"real", 0.1},
        {"yes", true},
        {"no", false},
        {"text", "<&> \"quoted\" \xF0\x9F\x98\x80"},
        {"empty text", ""},
        {"only spaces", "   "},
        {"line breaks", "a\r\nb\tc\n"},
        {"list", ValueVector{1, "two", ValueVector{}, ValueMap{{"inner", 3.5}}}},
        {"nested", ValueMap{{"deeper", ValueMap{{"leaf", "x"}}}, {"empty", ValueMap{}}}},
    };
    std::string path = files->getWritablePath() + "gData";
    ASSERT_TRUE(files->writeValueMapToFile(map, path));

    EXPECT_EQ(files->getValueMapFromFile(path), map);
    // Once the folder is on the search path, the bare name must lead to the same file as the full
    // path.
    files->addSearchPath(files->getWritablePath());
    EXPECT_EQ(files->getValueMapFromFile("gData"), map);
}

TEST_F(FileUtilsTest, LayoutWhitespaceInAHandWrittenListIsNotAValue) {
    std::string text =
        "<plist>\n<dict>\n  <key>empty</key>\n  <dict>\n  </dict>\n  <key>none</key>\n  <array> </array>\n"
        "  <key>one</key> <array> <integer>1</integer> </array>\n</dict>\n</plist>\n";
    EXPECT_EQ(files->getValueMapFromData(text.data(), text.size()),
              (ValueMap{{"empty", ValueMap{}}, {"none", ValueVector{}}, {"one", ValueVector{1}}}));
}

TEST_F(FileUtilsTest, AFloatIsStoredAsARealWithItsValue) {
    std::string path = files->getWritablePath() + "scores";
    ASSERT_TRUE(files->writeValueMapToFile({{"LEVEL_SCORE", 40.3f}}, path));
    // Compared exactly, so the text in the file needs enough digits to give back the very same
    // float, not just a close one.
    EXPECT_EQ(files->getValueMapFromFile(path).at("LEVEL_SCORE").asFloat(), 40.3f);
}

TEST_F(FileUtilsTest, MalformedPropertyListsGiveAnEmptyMap) {
    // The 201 nested dictionaries are opened and closed correctly, so depth is the only reason to
    // refuse this text.
    std::string deep = "<plist><dict>";
    for (int i = 0; i < 200; ++i)
        deep += "<key>k</key><dict>";
    for (int i = 0; i < 200; ++i)
        deep += "</dict>";
    deep += "</dict>";
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not XML", "BIGGIN_KEY=2"},
        {"cut short", "<plist><dict><key>a</key><integer>1</integer>"},
        {"array at the root", "<plist><array><integer>1</integer></array></plist>"},
        {"no plist element", "<dict><key>a</key><integer>1</integer></dict>"},
        {"key without a value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without a key", "<plist><dict><integer>1</integer></dict></plist>"},
        {"integer that is not one", "<plist><dict><key>a</key><integer>1x</integer></dict></plist>"},
        {"real that is not one", "<plist><dict><key>a</key><real>NaN?</real></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><date>2020</date></dict></plist>"},
        {"nested too deeply", deep + "</plist>"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_TRUE(files->getValueMapFromData(testCase.text.data(), testCase.text.size()).empty());

        std::string path = files->getWritablePath() + "bad.plist";
        writeFile(path, testCase.text);
        std::vector<std::string> lines;
        // Installed after the in-memory parse, so only the read from the file is counted: one
        // line, and it must name the path.
        engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_TRUE(files->getValueMapFromFile(path).empty());
        // Taken out before the ASSERT, which leaves the test at once when it fails and would
        // destroy lines while the sink still refers to it.
        engine::setLogSink({});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos);
    }
}

// A file that is not there is an ordinary case and stays silent, whereas an empty file is reported
// as malformed.
TEST_F(FileUtilsTest, AMissingPropertyListIsEmptyWithoutADiagnostic) {
    std::vector<std::string> lines;
    engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(files->getValueMapFromFile("gData").empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(FileUtilsTest, NamesResolveThroughTheSearchPathsInOrderThenTheRoot) {
    writeFile(folder.path() / "res/LoaderScene/LoaderScene.csb", "from res");
    writeFile(folder.path() / "patch/LoaderScene/LoaderScene.csb", "from patch");
    writeFile(folder.path() / "top.txt", "from root");

    files->addSearchPath("res");
    // Adding the same folder again leaves one entry, stored as a full path with a trailing slash.
    files->addSearchPath("res");
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{folder.str() + "res/"});
    EXPECT_EQ(files->getStringFromFile("LoaderScene/LoaderScene.csb"), "from res");
    EXPECT_EQ(files->getStringFromFile("top.txt"), "from root");

    // The flag puts the folder in front, so its copy now hides the one in res.
    files->addSearchPath("patch", true);
    EXPECT_EQ(files->getStringFromFile("LoaderScene/LoaderScene.csb"), "from patch");
    EXPECT_EQ(files->fullPathForFilename("LoaderScene/LoaderScene.csb"),
              folder.str() + "patch/LoaderScene/LoaderScene.csb");

    std::string absolute = folder.str() + "top.txt";
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "");
    // A folder of that name exists under the search paths, but a folder does not count as a file.
    EXPECT_FALSE(files->isFileExist("LoaderScene"));

    files->setSearchPaths({});
    EXPECT_FALSE(files->isFileExist("LoaderScene/LoaderScene.csb"));
}

TEST_F(FileUtilsTest, FilesAreWrittenWholeReadBackAndRemoved) {
    std::string path = files->getWritablePath() + "fb_img.png";
    // The zero bytes show that content is handled by length and does not stop at the first zero.
    engine::Data bytes{0x89, 'P', 'N', 'G', 0, 0xFF, 0};
    ASSERT_TRUE(files->writeDataToFile(bytes, path));
    EXPECT_EQ(files->getDataFromFile(path), bytes);
    ASSERT_TRUE(files->writeStringToFile("replaced", path));
    EXPECT_EQ(files->getStringFromFile(path), "replaced");
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));

    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->isFileExist(path));
    EXPECT_EQ(files->getStringFromFile(path), "");
    // Writing does not create missing parent folders; it fails instead.
    EXPECT_FALSE(files->writeStringToFile("x", files->getWritablePath() + "no/such/folder/file"));
}

TEST_F(FileUtilsTest, TheWritablePathGetsATrailingSlashAndIsCreated) {
    files->setWritablePath(folder.str() + "settings");
    EXPECT_EQ(files->getWritablePath(), folder.str() + "settings/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "settings"));
}

// Text has to be a number from start to end, so "12abc" gives 0, while "12.7" loses its fraction.
// Values out of range stop at the nearest limit: 1e20 becomes 2147483647 and -1e300 the lowest
// finite float. A container asked for as another kind gives an empty one.
TEST(Value, ConvertsBetweenTypesTheWayASettingsReaderExpects) {
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_EQ(Value("12.7").asInt(), 12);
    EXPECT_EQ(Value("12abc").asInt(), 0);
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(Value(1e20).asInt(), 2147483647);
    EXPECT_EQ(Value("-1e300").asFloat(), -std::numeric_limits<float>::max());
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value(0.1f).asString(), "0.1");
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_FALSE(Value("false").asBool());
    EXPECT_TRUE(Value(ValueVector{1}).asValueMap().empty());
    EXPECT_EQ(Value().asString(), "");

    Value original = ValueMap{{"a", ValueVector{1, 2}}};
    Value copy = original;
    EXPECT_EQ(copy, original);
    // Equal content at different addresses: a copy has its own map.
    EXPECT_NE(&copy.asValueMap(), &original.asValueMap());
}

} // namespace
