/*
 * Generates images in memory or under a temporary root, decodes them again and judges them by
 * size, by counted pixels and by byte equality. Manifest text goes through entry and build to a
 * list of generated files, whose bytes decode turns back into pixels for inkIn and the local
 * checks. The runArt tests work on directories: the flag true compares the files with what would
 * be generated, false writes them, so a check of a fresh root has to follow a write. Failures come
 * back as text whose opening words are compared.
 */
#include "TempDir.h"
#include "assets/Art.h"
#include "assets/ArtKinds.h"
#include "assets/CardArt.h"
#include "platform/engine/Image.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A failed decode is recorded and the image is returned regardless, so the caller's size checks
// run next. EXPECT is used because googletest's ASSERT macros need a function that returns void.
engine::Image decode(const std::string& bytes) {
    engine::Image image;
    EXPECT_TRUE(image.initWithImageData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return image;
}

struct Ink {
    int dark = 0; // pixels of ink, as opposed to paper
    int red = 0;  // of which clearly red
};

// Counts over the half-open rectangle from (x0, y0) up to but not including (x1, y1), which must
// lie inside the image. The pixels are read as four bytes each, with alpha last.
Ink inkIn(const engine::Image& image, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows follow each other without padding: in an image 100 wide, pixel (2, 1) starts at
            // byte (100 + 2) * 4 = 408.
            const std::uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
            // Nearly opaque and not too bright: white sums to 765 and is paper, while pure red
            // sums to 255 and counts as ink. The limit is exclusive, so a grey of 150, 150, 150 is
            // still paper.
            if (p[3] > 200 && p[0] + p[1] + p[2] < 450) {
                ++ink.dark;
                if (p[0] > 150 && p[1] < 90 && p[2] < 90)
                    ++ink.red;
            }
        }
    return ink;
}

// Checks the source tree without writing to it. The collected error text becomes the failure
// message, so a stale image is named there.
TEST(ArtTest, CommittedImagesMatchTheirManifests) {
    std::ostringstream out, err;
    EXPECT_EQ(assets::runArt(KESTREL_SOURCE_DIR, true, out, err), 0) << err.str();
}

TEST(ArtTest, CardFacesAreNamedAsTheHandLoadsThemWithSuitColoursAndLargerBigIndices) {
    const auto files = assets::cardImages();
    // Two sets of 52 faces and one back make 105. This has to be an ASSERT, because the fixed
    // indices below would run past the end of a shorter list.
    ASSERT_EQ(files.size(), 105u);
    EXPECT_EQ(files.front().path, "Cards/Graphics And Particles/Card1/01.png");
    EXPECT_EQ(files[51].path, "Cards/Graphics And Particles/Card1/52.png");
    EXPECT_EQ(files[52].path, "Cards/Graphics And Particles/Card2/01.png");
    EXPECT_EQ(files[103].path, "Cards/Graphics And Particles/Card2/52.png");
    EXPECT_EQ(files.back().path, "Cards/Graphics And Particles/CardBack.png");

    struct Case {
        int number;
        bool red;
    };
    // 1-13 spades, 14-26 hearts, 27-39 diamonds, 40-52 clubs.
    const Case cases[] = {{1, false}, {13, false}, {14, true}, {26, true}, {27, true}, {39, true}, {40, false}, {52, false}};
    // The cases are the first and last card of each suit, where a shift by one would give the
    // wrong colour. Card 14 is files[13] in the small set and files[65] in the big one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const auto small = decode(files[c.number - 1].bytes);
        const auto big = decode(files[52 + c.number - 1].bytes);
        for (const auto* image : {&small, &big}) {
            ASSERT_EQ(image->getWidth(), assets::cardWidth);
            ASSERT_EQ(image->getHeight(), assets::cardHeight);
        }
        // The corner index: rank and suit in the top left, red only on hearts and diamonds.
        const Ink smallCorner = inkIn(small, 0, 0, 34, 64);
        // The big index needs a larger rectangle to fit, and must hold more than twice the ink of
        // the small one.
        const Ink bigCorner = inkIn(big, 0, 0, 50, 100);
        EXPECT_GT(smallCorner.dark, 150);
        EXPECT_GT(bigCorner.dark, smallCorner.dark * 2);
        // Comparing two bools tests both directions: with 200 dark pixels a red suit needs more
        // than 100 red ones, and a black suit fails if it has that many.
        EXPECT_EQ(smallCorner.red > smallCorner.dark / 2, c.red);
        EXPECT_EQ(bigCorner.red > bigCorner.dark / 2, c.red);
        // The centre carries the suit too.
        EXPECT_GT(inkIn(small, 40, 60, 80, 108).dark, 300);
    }
}

// The extra text is pasted in unchanged after the size, so it must begin with its own comma. The
// path is the same for each entry, which the tests on duplicates and on error texts rely on.
std::string entry(const std::string& kind, const std::string& extra = "") {
    return R"({ "path": "T/A.png", "kind": ")" + kind + R"(", "size": [60, 40])" + extra + " }";
}

// The manifest name passed here is only a label for messages; the JSON itself comes from the
// string. The expected errors below begin with this name.
bool build(const std::string& manifest, std::vector<assets::GeneratedFile>& images, std::string& error) {
    return assets::buildArtManifest(manifest, "assets/art/t.json", images, error);
}

// Takes the kinds from the program's own table, so a new kind is covered as soon as it is listed
// there. It must then draw something with no members beyond path, kind and size.
TEST(ArtTest, EveryKindDrawsItsSizeTheSameEveryTime) {
    for (const auto& kind : assets::artKinds()) {
        SCOPED_TRACE(std::string(kind.name));
        std::vector<assets::GeneratedFile> first, second;
        std::string error;
        const std::string manifest = "[" + entry(std::string(kind.name)) + "]";
        ASSERT_TRUE(build(manifest, first, error)) << error;
        ASSERT_TRUE(build(manifest, second, error)) << error;
        ASSERT_EQ(first.size(), 1u);
        // Two runs must agree to the byte, or comparing committed files with freshly generated
        // ones would be meaningless.
        EXPECT_EQ(first[0].bytes, second[0].bytes);
        const auto image = decode(first[0].bytes);
        EXPECT_EQ(image.getWidth(), 60);
        EXPECT_EQ(image.getHeight(), 40);
        size_t painted = 0;
        // Starts at byte 3 and steps by 4, so it visits the alpha of each pixel and counts those
        // that are not fully transparent.
        for (size_t i = 3; i < image.getDataLen(); i += 4)
            painted += image.getData()[i] > 0;
        // 60 * 40 / 20 is 120, so more than a twentieth of the pixels must be painted.
        EXPECT_GT(painted, 60u * 40 / 20) << "nearly empty";
    }
}

TEST(ArtTest, ButtonStatesDifferAndDisabledIsGrey) {
    std::vector<assets::GeneratedFile> images;
    std::string error;
    // All three entries share one path, which build accepts within a single manifest; the results
    // are told apart by their position in the list.
    ASSERT_TRUE(build("[" + entry("button", R"(, "color": "#2e7d32", "label": "OK", "state": "normal")") + "," +
                          entry("button", R"(, "color": "#2e7d32", "label": "OK", "state": "pressed")") + "," +
                          entry("button", R"(, "color": "#2e7d32", "label": "OK", "state": "disabled")") + "]",
                      images, error))
        << error;
    ASSERT_EQ(images.size(), 3u);
    EXPECT_NE(images[0].bytes, images[1].bytes);
    EXPECT_NE(images[0].bytes, images[2].bytes);
    // Spread between the strongest and weakest channel at pixel (8, 10). The button colour 46,
    // 125, 50 gives 79, and a pure grey gives 0.
    auto saturation = [](const engine::Image& image) {
        const std::uint8_t* p = image.getData() + (static_cast<size_t>(10) * image.getWidth() + 8) * 4;
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
    };
    EXPECT_GT(saturation(decode(images[0].bytes)), 40);
    EXPECT_LT(saturation(decode(images[2].bytes)), 20);
}

TEST(ArtTest, MistakesNameTheManifestTheEntryAndTheMember) {
    struct Case {
        const char* label;
        std::string manifest;
        const char* expected;
    };
    // Indices in messages count from 0, so the misspelt second entry is [1]. The offset is a byte
    // position: "[{" ends after two bytes, hence offset 2. Several expectations stop early and
    // leave the rest of the message free.
    const Case cases[] = {
        {"not JSON", "[{", "assets/art/t.json: offset 2: "},
        {"not a list", "{}", "assets/art/t.json: must be a list of images"},
        {"no path", R"([{ "kind": "plain", "size": [4, 4] }])", "assets/art/t.json: [0]: needs a \"path\""},
        {"path outside res", R"([{ "path": "../A.png", "kind": "plain", "size": [4, 4] }])",
         "assets/art/t.json: [0] \"../A.png\": path must be a .png or .jpg inside res/"},
        {"not an image name", R"([{ "path": "A.gif", "kind": "plain", "size": [4, 4] }])",
         "assets/art/t.json: [0] \"A.gif\": path must be"},
        {"unknown kind", "[" + entry("plain") + "," + entry("buton") + "]",
         "assets/art/t.json: [1] \"T/A.png\": \"kind\" must be one of panel, button,"},
        {"bad size", R"([{ "path": "A.png", "kind": "plain", "size": [4, 0] }])",
         "assets/art/t.json: [0] \"A.png\" size: must be [width, height]"},
        {"huge size", R"([{ "path": "A.png", "kind": "plain", "size": [5000, 4] }])", "assets/art/t.json: [0] \"A.png\" size:"},
        {"member of another kind", "[" + entry("button", R"(, "title": "X")") + "]",
         "assets/art/t.json: [0] \"T/A.png\" title: not a member of a button"},
        {"bad colour", "[" + entry("plain", R"(, "color": "green")") + "]",
         "assets/art/t.json: [0] \"T/A.png\" color: must be a colour"},
        {"bad state", "[" + entry("button", R"(, "state": "hover")") + "]",
         "assets/art/t.json: [0] \"T/A.png\" state: must be one of \"normal\", \"pressed\", \"disabled\""},
        {"percent too large", "[" + entry("timer", R"(, "percent": 150)") + "]",
         "assets/art/t.json: [0] \"T/A.png\" percent: must be 0 to 100"},
        {"label not text", "[" + entry("badge", R"(, "label": 3)") + "]",
         "assets/art/t.json: [0] \"T/A.png\" label: must be text"},
        {"transparent kind as JPEG", R"([{ "path": "A.jpg", "kind": "glow", "size": [4, 4] }])",
         "assets/art/t.json: [0] \"A.jpg\": only backgrounds may be .jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<assets::GeneratedFile> images;
        std::string error;
        EXPECT_FALSE(build(c.manifest, images, error));
        // Searching backwards from position 0 can match only at the start, so the result is 0 for
        // a matching prefix and npos otherwise.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        // A failure hands out nothing, even when an earlier entry was valid, as in the case with
        // the unknown kind.
        EXPECT_TRUE(images.empty());
    }
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight away. Binary mode keeps line ends as given.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The clash is blamed on the later manifest and names the earlier maker. Both clashes must appear
// after one run, so the first must not end the search.
TEST(ArtTest, TwoEntriesCannotMakeTheSameFileNorReplaceACardFace) {
    TempDir root;
    writeFile(root.path() / "assets/art/a.json", "[" + entry("plain") + "]");
    writeFile(root.path() / "assets/art/b.json",
              "[" + entry("coin") + R"(, { "path": "Cards/Graphics And Particles/Card1/01.png", "kind": "plain", "size": [4, 4] }])");
    std::ostringstream out, err;
    EXPECT_EQ(assets::runArt(root.path(), false, out, err), 1);
    EXPECT_NE(err.str().find("assets/art/b.json: \"T/A.png\": also made by assets/art/a.json"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("assets/art/b.json: \"Cards/Graphics And Particles/Card1/01.png\": also made by the card images"),
              std::string::npos)
        << err.str();
    // Not even the directory may exist: clashes have to be found before anything is written.
    EXPECT_FALSE(fs::exists(root.path() / "res"));
}

TEST(ArtTest, WritingThenCheckingAgreesAndBackgroundsMayBeJpeg) {
    TempDir root;
    writeFile(root.path() / "assets/art/a.json",
              R"([{ "path": "Bg/Felt.jpg", "kind": "background", "size": [64, 36], "style": "felt" }])");
    std::ostringstream out, err;
    // The write must succeed before the check below means anything, hence ASSERT here.
    ASSERT_EQ(assets::runArt(root.path(), false, out, err), 0) << err.str();
    EXPECT_EQ(assets::runArt(root.path(), true, out, err), 0) << err.str();
    engine::Image felt;
    ASSERT_TRUE(felt.initWithImageFile((root.path() / "res/Bg/Felt.jpg").string()));
    EXPECT_EQ(felt.getWidth(), 64);
    // Row 18, column 32 is the middle of the 64 by 36 picture. The JPEG is also read with four
    // bytes per pixel after decoding.
    const std::uint8_t* centre = felt.getData() + (static_cast<size_t>(18) * 64 + 32) * 4;
    EXPECT_GT(centre[1], centre[0] + 30); // green cloth
    // The manifest says nothing of cards; runArt writes the card images along with whatever the
    // manifests ask for.
    EXPECT_TRUE(fs::exists(root.path() / "res/Cards/Graphics And Particles/Card2/52.png"));
}

} // namespace
