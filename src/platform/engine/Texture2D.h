#pragma once

#include "platform/engine/Image.h"
#include "platform/engine/Ref.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// A picture ready to be drawn. Headless, it keeps the decoded image.
class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> create(Image image) {
        return RefPtr<Texture2D>(new Texture2D(std::move(image)));
    }

    int getPixelsWide() const { return image_.getWidth(); }
    int getPixelsHigh() const { return image_.getHeight(); }
    const Image& getImage() const { return image_; }

private:
    explicit Texture2D(Image image) : image_(std::move(image)) {}

    Image image_;
};

// Textures by full path. A file that changed since it was cached (a downloaded picture saved
// again under the same name) is read anew. Main thread only.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Null when the file is missing or not a PNG or JPEG picture.
    RefPtr<Texture2D> addImage(std::string_view filename);
    RefPtr<Texture2D> getTextureForKey(std::string_view filename) const;
    void removeTextureForKey(std::string_view filename);
    void removeAllTextures() { textures_.clear(); }

private:
    struct FileStamp {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        RefPtr<Texture2D> texture;
        FileStamp stamp;
    };

    static FileStamp stampOf(const std::string& path);

    TextureCache() = default;

    std::map<std::string, Entry, std::less<>> textures_;
};

} // namespace engine
