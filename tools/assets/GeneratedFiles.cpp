/*
 * Brings a folder into line with a list of generated files held in memory, or only reports where
 * the two differ. syncGeneratedFiles reads each target through readWholeFile, skips it when the
 * bytes match, and otherwise counts a problem or rewrites it. It does not check the paths itself;
 * isPlainRelativePath is there for callers to apply beforehand.
 */
#include "GeneratedFiles.h"

#include <fstream>
#include <sstream>

namespace assets {

bool isPlainRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
        // An empty segment also covers a doubled or trailing slash: "Lobby/" leaves "" after its
        // last slash and is refused.
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

bool readWholeFile(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = std::move(buffer).str();
    // An empty file counts as read and yields empty bytes, because inserting nothing sets the fail
    // bit on `buffer`, not on `in`.
    return !in.bad();
}

size_t syncGeneratedFiles(const std::filesystem::path& resDir, const std::vector<GeneratedFile>& files,
                          bool check, std::string_view tool, std::ostream& out, std::ostream& err) {
    size_t problems = 0;
    size_t written = 0;
    for (const auto& file : files) {
        const auto target = resDir / file.path;
        std::string current;
        const bool exists = readWholeFile(target, current);
        if (exists && current == file.bytes)
            continue;
        if (check) {
            ++problems;
            err << "kestrel " << tool << ": res/" << file.path << (exists ? " differs" : " is missing")
                << " (run kestrel " << tool << ")\n";
            continue;
        }
        std::error_code error;
        // The error is not looked at here: without the folder the open below fails, and that is
        // reported.
        std::filesystem::create_directories(target.parent_path(), error);
        std::ofstream output(target, std::ios::binary | std::ios::trunc);
        output.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        // Closing flushes the remaining bytes, so the test after it also catches a write that
        // fails late, such as on a full disk.
        output.close();
        if (!output) {
            err << "kestrel " << tool << ": res/" << file.path << ": cannot write\n";
            ++problems;
            continue;
        }
        ++written;
    }
    if (!check)
        out << "kestrel " << tool << ": " << files.size() << " files, " << written << " rewritten\n";
    return problems;
}

} // namespace assets
