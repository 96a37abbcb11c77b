// Stored settings come back from disk in two forms: the property lists of FileUtils and the SQLite
// file of UserDefault. Neither may crash on any bytes, a property list that reads must read the
// same after being written back, and an unreadable settings file must leave a usable store.

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserDefault.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path made = fs::temp_directory_path() / ("kestrel-fuzz-settings-" + std::to_string(getpid()));
        fs::create_directories(made);
        engine::FileUtils::getInstance()->setWritablePath(made.string());
        engine::setLogSink([](std::string_view) {});
        return made;
    }();
    return path;
}

void propertyListSurvivesARoundTrip(const char* data, size_t size) {
    auto* files = engine::FileUtils::getInstance();
    engine::ValueMap map = files->getValueMapFromData(data, size);
    if (map.empty())
        return;
    std::string path = (folder() / "round-trip.plist").string();
    if (!files->writeValueMapToFile(map, path))
        std::abort();
    std::string written = files->getStringFromFile(path);
    engine::ValueMap reread = files->getValueMapFromData(written.data(), written.size());
    if (!files->writeValueMapToFile(reread, path) || files->getStringFromFile(path) != written)
        std::abort();
}

void settingsFileLeavesAUsableStore(const char* data, size_t size) {
    for (const auto& entry : fs::directory_iterator(folder()))
        fs::remove_all(entry.path());
    std::ofstream(folder() / std::string(engine::UserDefault::fileName), std::ios::binary).write(data, size);

    auto* store = engine::UserDefault::getInstance();
    store->getIntegerForKey("P_BALANCE", 0);
    store->getStringForKey("GUID", "");
    store->setStringForKey("GUID", "fuzz");
    bool flushed = store->flush();
    engine::UserDefault::destroyInstance();
    if (flushed && engine::UserDefault::getInstance()->getStringForKey("GUID", "") != "fuzz")
        std::abort();
    engine::UserDefault::destroyInstance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    propertyListSurvivesARoundTrip(text, size);
    settingsFileLeavesAUsableStore(text, size);
    return 0;
}
