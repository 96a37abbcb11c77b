#pragma once

#include "platform/engine/Value.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Data = std::vector<std::uint8_t>;

// Where files are found and written. Relative names are looked up through the search paths, each
// resolved against the resource root; absolute names are used as they are. Value maps are stored
// as XML property lists (dict, array, string, integer, real, true, false).
class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder the game may write to, always with a trailing "/"; created when first asked for.
    std::string getWritablePath() const;
    void setWritablePath(std::string_view path);

    std::string getDefaultResourceRootPath() const;
    void setDefaultResourceRootPath(std::string_view path);
    // A path already present is not added twice. Relative paths are taken from the resource root.
    void addSearchPath(std::string_view path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    // The search paths as full folder paths, each with a trailing "/".
    std::vector<std::string> getSearchPaths() const;

    // The first existing file of that name along the search paths, then under the resource root;
    // empty when there is none.
    std::string fullPathForFilename(std::string_view filename) const;
    bool isFileExist(std::string_view filename) const;

    // Empty when the file cannot be found or read.
    std::string getStringFromFile(std::string_view filename) const;
    Data getDataFromFile(std::string_view filename) const;

    // Writes go to a sibling file first and replace the target in one rename, so a crash never
    // leaves half a file behind.
    bool writeStringToFile(std::string_view content, const std::string& fullPath) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;

    // An unreadable or malformed property list gives an empty map.
    ValueMap getValueMapFromFile(std::string_view filename) const;
    ValueMap getValueMapFromData(const char* data, size_t size) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;

private:
    FileUtils();
    std::string resolveFolder(std::string_view path) const;
    bool writeBytes(const void* bytes, size_t size, const std::string& fullPath) const;

    mutable std::mutex mutex_;
    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_; // as given; resolved when used
};

} // namespace engine
