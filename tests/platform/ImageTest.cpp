/*
 * Encodes small one-colour pictures in memory, decodes them with Image, and checks which input is
 * refused and how TextureCache reuses or reloads a file. The encode function serves both halves:
 * its bytes go straight to the decoder or into a temporary folder from which the cache loads them.
 */
#include "platform/engine/Image.h"

#include "TempDir.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Texture2D.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>

using engine::Data;
using engine::Image;

namespace {

// Encodes a picture of the given size whose pixels are all `rgba`.
Data encode(const char* format, int width, int height, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    Data encoded;
    // The encoder may hand over its output in several pieces, so each one is added at the end of
    // the buffer passed as context.
    auto append = [](void* context, void* bytes, int size) {
        auto* out = static_cast<Data*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + size);
    };
    if (std::string(format) == "png")
        stbi_write_png_to_func(append, &encoded, width, height, 4, pixels.data(), width * 4);
    else
        stbi_write_jpg_to_func(append, &encoded, width, height, 4, pixels.data(), 95);
    return encoded;
}

TEST(Image, DecodesPngAndJpegToRgba) {
    for (const char* format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        Data bytes = encode(format, 3, 2, {200, 40, 40, 255});
        Image image;
        ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size()));
        EXPECT_EQ(image.getWidth(), 3);
        EXPECT_EQ(image.getHeight(), 2);
        ASSERT_EQ(image.getDataLen(), 3u * 2u * 4u);
        // JPEG is lossy, so colours may be off by a few steps. It also stores no alpha, so the
        // decoder has to fill in 255.
        EXPECT_NEAR(image.getData()[0], 200, 4);
        EXPECT_NEAR(image.getData()[1], 40, 4);
        EXPECT_EQ(image.getData()[3], 255);
    }
}

TEST(Image, RefusesWhatIsNotAPngOrJpegPicture) {
    Data png = encode("png", 2, 2, {1, 2, 3, 4});
    Data cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // A PNG header claiming 100000 x 100000 pixels.
    Data huge = encode("png", 1, 1, {0, 0, 0, 0});
    // Width and height are big-endian 32-bit numbers at offsets 16 and 20 of a PNG. The first byte
    // of each is already zero in a 1x1 picture, so setting the other three gives 0x000186A0 =
    // 100000.
    for (int byte : {16, 20}) {
        huge[byte + 1] = 0x01;
        huge[byte + 2] = 0x86;
        huge[byte + 3] = 0xA0;
    }
    const std::string bmp = "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0";
    const struct {
        const char* label;
        Data bytes;
    } cases[] = {
        {"empty", {}},       {"text", Data{'h', 'e', 'l', 'l', 'o'}},          {"cut short", cut},
        {"too large", huge}, {"another format", Data(bmp.begin(), bmp.end())},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        Image image;
        // Loads a good picture first, so the zeros below show that a failed decode also clears
        // what the image held before.
        image.initWithImageData(png.data(), png.size());
        EXPECT_FALSE(image.initWithImageData(testCase.bytes.data(), testCase.bytes.size()));
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getDataLen(), 0u);
    }
}

TEST(TextureCache, CachesByPathAndRereadsAFileThatChanged) {
    TempDir folder;
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(folder.str());
    files->setSearchPaths({folder.str()});
    std::string path = folder.str() + "fb_img.png";
    ASSERT_TRUE(files->writeDataToFile(encode("png", 2, 2, {9, 9, 9, 255}), path));

    auto* cache = engine::TextureCache::getInstance();
    auto first = cache->addImage("fb_img.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getPixelsWide(), 2);
    // The relative name and the full path lead to the same file and so to one cached texture.
    EXPECT_EQ(cache->addImage(path).get(), first.get());
    EXPECT_EQ(cache->getTextureForKey("fb_img.png").get(), first.get());

    ASSERT_TRUE(files->writeDataToFile(encode("png", 5, 4, {9, 9, 9, 255}), path));
    // Both writes can fall within one tick of the file system's clock; moving the time on by a
    // second makes the change visible for certain.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    auto second = cache->addImage("fb_img.png");
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->getPixelsWide(), 5);
    // The texture handed out earlier keeps its old picture; a reload creates a new one instead of
    // changing it.
    EXPECT_EQ(first->getPixelsWide(), 2);

    cache->removeTextureForKey("fb_img.png");
    EXPECT_FALSE(cache->getTextureForKey("fb_img.png"));
    EXPECT_FALSE(cache->addImage("missing.png"));
    ASSERT_TRUE(files->writeStringToFile("not a picture", path));
    EXPECT_FALSE(cache->addImage("fb_img.png"));
}

} // namespace
