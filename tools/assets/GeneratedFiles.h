#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// A file a generator makes, its path relative to res/.
struct GeneratedFile {
    std::string path;
    std::string bytes;
};

// True for a relative path of plain names ("Lobby/PlayNow.png"): no "..", no "." or empty
// segment, no backslash, not absolute. Generators write nothing else, so a description can
// never place a file outside res/.
bool isPlainRelativePath(std::string_view path);

// Writes each file whose bytes differ from what is on disk under `resDir` (untouched files keep
// their dates), or with `check` only compares them and names each one that differs or is
// missing on `err`. Returns the number of files that differed or were missing (with `check`) or
// could not be written (without).
size_t syncGeneratedFiles(const std::filesystem::path& resDir, const std::vector<GeneratedFile>& files,
                          bool check, std::string_view tool, std::ostream& out, std::ostream& err);

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace assets
