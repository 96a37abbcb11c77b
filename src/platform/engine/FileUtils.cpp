/*
 * Finds, reads and writes files, and converts value maps to and from XML property lists. A
 * relative name is looked up in the search paths in order and then in the resource root, and the
 * read functions build on that lookup; writes take a full path and replace the target through a
 * temporary file. A mutex guards the configured paths, which are copied out under the lock so that
 * file access happens without it. A failed read yields an empty result, a failed write false.
 */
#include "platform/engine/FileUtils.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty path stays empty, so it does not turn into the file system root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Tries XDG_DATA_HOME, then HOME, then the temporary folder; a variable that is set but empty
// counts as missing.
std::string defaultWritablePath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return withTrailingSlash(data) + "kestrel-cards/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withTrailingSlash(home) + ".local/share/kestrel-cards/";
    return withTrailingSlash(fs::temp_directory_path().string()) + "kestrel-cards/";
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

template <class Bytes> Bytes readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives the same result as an empty one.
    if (!in)
        return {};
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Texts come back exactly as written: a text of only spaces is not taken for layout, and line
// ends are not normalised (the writer leaves a carriage return as it is).
constexpr unsigned parseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

// Property lists: the reader accepts exactly what the writer produces, so a damaged file is
// recognised rather than half read.
class PropertyListReader {
public:
    // The first element under plist must be a dict; a failure anywhere below discards the whole
    // document.
    std::optional<ValueMap> readDocument(const pugi::xml_document& document) {
        auto plist = document.child("plist");
        auto root = plist.first_child();
        if (!plist || std::string_view(root.name()) != "dict")
            return std::nullopt;
        auto map = readDict(root, 0);
        if (!map)
            return std::nullopt;
        return std::move(*map);
    }

private:
    // Bounds the recursion on nested input: the root dict is read at depth 0, 64 levels of
    // containers below it are accepted, and a 65th fails the read.
    static constexpr int maxDepth = 64;

    std::optional<Value> readValue(const pugi::xml_node& node, int depth) {
        std::string_view kind = node.name();
        std::string_view text = node.child_value();
        if (kind == "string")
            return Value(text);
        if (kind == "true" || kind == "false")
            return Value(kind == "true");
        if (kind == "integer")
            return readInteger(text);
        if (kind == "real")
            return readReal(text);
        // Checked after the scalars, which do not recurse and so are allowed at any depth.
        if (depth >= maxDepth)
            return std::nullopt;
        if (kind == "dict") {
            auto map = readDict(node, depth + 1);
            return map ? std::optional<Value>(Value(std::move(*map))) : std::nullopt;
        }
        if (kind == "array") {
            auto vector = readArray(node, depth + 1);
            return vector ? std::optional<Value>(Value(std::move(*vector))) : std::nullopt;
        }
        return std::nullopt;
    }

    // Layout whitespace inside a dict or array that holds nothing else.
    static pugi::xml_node firstElement(const pugi::xml_node& node) {
        // The parse options keep blank text when it is an only child, so a dict holding just a
        // line break would otherwise fail on its name instead of reading as empty.
        auto child = node.first_child();
        return child.type() == pugi::node_pcdata && isBlank(child.value()) ? child.next_sibling() : child;
    }

    static bool isBlank(std::string_view text) {
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }

    // Children must alternate between key and value; an odd one out or an unreadable value fails
    // the dict. A repeated key keeps its last value.
    std::optional<ValueMap> readDict(const pugi::xml_node& dict, int depth) {
        ValueMap map;
        for (auto key = firstElement(dict); key; key = key.next_sibling()) {
            auto value = key.next_sibling();
            if (std::string_view(key.name()) != "key" || !value)
                return std::nullopt;
            auto read = readValue(value, depth);
            if (!read)
                return std::nullopt;
            map.insert_or_assign(key.child_value(), std::move(*read));
            // Steps onto the value, so the loop's own step lands on the next key.
            key = value;
        }
        return map;
    }

    std::optional<ValueVector> readArray(const pugi::xml_node& array, int depth) {
        ValueVector vector;
        for (auto item = firstElement(array); item; item = item.next_sibling()) {
            auto read = readValue(item, depth);
            if (!read)
                return std::nullopt;
            vector.push_back(std::move(*read));
        }
        return vector;
    }

    static std::optional<Value> readInteger(std::string_view text) {
        long long number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be used up: 12x, a leading space or an empty text is refused.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        // Numbers beyond int are kept as doubles: 3000000000 becomes 3000000000.0.
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return Value(static_cast<double>(number));
        return Value(static_cast<int>(number));
    }

    static std::optional<Value> readReal(std::string_view text) {
        double number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return Value(number);
    }
};

void writeValue(pugi::xml_node parent, const Value& value);

void writeDict(pugi::xml_node parent, const ValueMap& map) {
    auto dict = parent.append_child("dict");
    std::vector<const ValueMap::value_type*> entries;
    // Null values are left out with their keys, since writeValue adds nothing for them and
    // readDict refuses a key without a value.
    for (const auto& entry : map)
        if (!entry.second.isNull())
            entries.push_back(&entry);
    // Sorted keys keep the file the same from one save to the next.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* entry : entries) {
        dict.append_child("key").text().set(entry->first.c_str());
        writeValue(dict, entry->second);
    }
}

void writeValue(pugi::xml_node parent, const Value& value) {
    switch (value.getType()) {
    // Nulls in an array vanish, so later items move up: 1, null, 2 is read back as 1, 2.
    case Value::Type::NONE:
        return;
    case Value::Type::BOOLEAN:
        parent.append_child(value.asBool() ? "true" : "false");
        return;
    case Value::Type::INTEGER:
        parent.append_child("integer").text().set(value.asString().c_str());
        return;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        parent.append_child("real").text().set(value.asString().c_str());
        return;
    case Value::Type::STRING:
        parent.append_child("string").text().set(value.asString().c_str());
        return;
    case Value::Type::VECTOR: {
        auto array = parent.append_child("array");
        for (const auto& item : value.asValueVector())
            writeValue(array, item);
        return;
    }
    case Value::Type::MAP:
        writeDict(parent, value.asValueMap());
        return;
    }
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {
    // The resource root starts as the current folder; if that cannot be determined it stays empty.
    std::error_code error;
    resourceRoot_ = withTrailingSlash(fs::current_path(error).string());
}

// Creates the folder on each call, outside the lock because that touches the disk. A failure to
// create it is not reported; the path is returned all the same.
std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = writablePath_;
    }
    std::error_code error;
    fs::create_directories(path, error);
    return path;
}

void FileUtils::setWritablePath(std::string_view path) {
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(std::string(path));
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard lock(mutex_);
    return resourceRoot_;
}

void FileUtils::setDefaultResourceRootPath(std::string_view path) {
    std::lock_guard lock(mutex_);
    resourceRoot_ = withTrailingSlash(std::string(path));
}

// A path already listed stays where it is, even when front is set. Paths are compared as written,
// so ui and ui/ count as two.
void FileUtils::addSearchPath(std::string_view path, bool front) {
    std::lock_guard lock(mutex_);
    if (std::find(searchPaths_.begin(), searchPaths_.end(), path) != searchPaths_.end())
        return;
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), std::string(path));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const auto& path : paths)
        if (std::find(searchPaths_.begin(), searchPaths_.end(), path) == searchPaths_.end())
            searchPaths_.push_back(path);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> resolved;
    // Resolved at each call, so relative entries follow a later change of the resource root.
    for (const auto& path : searchPaths_)
        resolved.push_back(resolveFolder(path));
    return resolved;
}

// Reads resourceRoot_ without locking; the caller must hold the mutex, as getSearchPaths does.
std::string FileUtils::resolveFolder(std::string_view path) const {
    if (!path.empty() && path.front() == '/')
        return withTrailingSlash(std::string(path));
    return withTrailingSlash(resourceRoot_ + std::string(path));
}

// An absolute name is only checked for existence. Otherwise the first folder holding the file
// wins: with search path hd and root /app/, a.png is tried as /app/hd/a.png, then /app/a.png. An
// empty result means not found.
std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    if (filename.empty())
        return {};
    if (filename.front() == '/')
        return isRegularFile(std::string(filename)) ? std::string(filename) : std::string();
    std::vector<std::string> folders = getSearchPaths();
    folders.push_back(getDefaultResourceRootPath());
    for (const auto& folder : folders) {
        std::string candidate = folder + std::string(filename);
        if (isRegularFile(candidate))
            return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(std::string_view filename) const {
    return !fullPathForFilename(filename).empty();
}

std::string FileUtils::getStringFromFile(std::string_view filename) const {
    std::string path = fullPathForFilename(filename);
    return path.empty() ? std::string() : readWholeFile<std::string>(path);
}

Data FileUtils::getDataFromFile(std::string_view filename) const {
    std::string path = fullPathForFilename(filename);
    return path.empty() ? Data() : readWholeFile<Data>(path);
}

bool FileUtils::writeStringToFile(std::string_view content, const std::string& fullPath) const {
    return writeBytes(content.data(), content.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    return writeBytes(data.data(), data.size(), fullPath);
}

// The bytes go to a neighbouring .partial file that is renamed over the target once complete, so a
// failed write leaves the old content in place. The target's folder must already exist.
bool FileUtils::writeBytes(const void* bytes, size_t size, const std::string& fullPath) const {
    if (fullPath.empty())
        return false;
    std::string partial = fullPath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        // Closing flushes, so errors such as a full disk show up in the check that follows; a
        // failed open is caught there too.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(partial, fullPath, error);
    if (error) {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

// False also when there was no such file.
bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code error;
    return fs::remove(fullPath, error);
}

// A missing file gives an empty map silently; a malformed one gives an empty map and a log line.
ValueMap FileUtils::getValueMapFromFile(std::string_view filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty())
        return {};
    std::string content = readWholeFile<std::string>(path);
    pugi::xml_document document;
    auto map = document.load_buffer(content.data(), content.size(), parseOptions)
                   ? PropertyListReader().readDocument(document)
                   : std::nullopt;
    if (!map) {
        log("FileUtils: malformed property list " + path);
        return {};
    }
    return std::move(*map);
}

// Like getValueMapFromFile, but malformed data is not logged.
ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
    pugi::xml_document document;
    if (!data || !document.load_buffer(data, size, parseOptions))
        return {};
    return PropertyListReader().readDocument(document).value_or(ValueMap());
}

// The document is built in memory first, so nothing is written to disk until the whole text
// exists.
bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    auto plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeDict(plist, map);
    std::ostringstream out;
    document.save(out, "  ");
    return writeStringToFile(out.str(), fullPath);
}

} // namespace engine
