/*
 * Caches decoded pictures under their resolved path, with the file's time and size as a stamp.
 * `addImage` compares stamps and decodes again on a difference, while `getTextureForKey` only
 * looks up and never checks the disk.
 */
#include "platform/engine/Texture2D.h"

#include "platform/engine/FileUtils.h"

namespace engine {
TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& path) {
    // The error-code overloads do not throw; a failed query puts an error value in the stamp.
    std::error_code error;
    return {std::filesystem::last_write_time(path, error), std::filesystem::file_size(path, error)};
}

RefPtr<Texture2D> TextureCache::addImage(std::string_view filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty())
        return nullptr;
    // Taken before decoding, so a file rewritten meanwhile has a newer stamp on the next call and
    // is read again.
    FileStamp stamp = stampOf(path);
    if (auto cached = textures_.find(path); cached != textures_.end() && cached->second.stamp == stamp)
        return cached->second.texture;
    Image image;
    if (!image.initWithImageFile(path)) {
        // Drops the outdated texture too, so a lookup cannot return a picture the file no longer
        // holds.
        textures_.erase(path);
        return nullptr;
    }
    auto texture = Texture2D::create(std::move(image));
    textures_[path] = {texture, stamp};
    return texture;
}

RefPtr<Texture2D> TextureCache::getTextureForKey(std::string_view filename) const {
    auto found = textures_.find(FileUtils::getInstance()->fullPathForFilename(filename));
    return found == textures_.end() ? nullptr : found->second.texture;
}

void TextureCache::removeTextureForKey(std::string_view filename) {
    textures_.erase(FileUtils::getInstance()->fullPathForFilename(filename));
}

} // namespace engine
