/*
 * Keeps three win counters in two stored forms under the same keys: a JSON text for restoring and
 * a value map in a file of the writable directory. The text is built from the counters on request,
 * and the file is written from them through gameMap. The two readers treat gaps differently: a
 * restore text leaves a counter alone when its member is unusable, while a file that has entries
 * but lacks the key sets it to 0.
 */
#include "player/GameData.h"

#include "platform/engine/FileUtils.h"
#include "player/ServerAnswer.h"

#include <array>
#include <charconv>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// The file keeps integers, but a hand-edited or older file may hold texts: read the number the
// text starts with, 0 when there is none.
int leadingInteger(const std::string& text) {
    int value = 0;
    // "12abc" gives 12. For "abc", a leading blank or a number too large for an int, from_chars
    // leaves value at 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string GameData::getRestoreData() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    getRestoreJSONObject().Accept(writer);
    restoreText = buffer.GetString();
    return restoreText;
}

rapidjson::Document GameData::getRestoreJSONObject() const {
    rapidjson::Document record(rapidjson::kObjectType);
    auto& allocator = record.GetAllocator();
    auto add = [&](std::string_view key, int value) {
        // The key is referenced, not copied, so its characters must outlive the document.
        record.AddMember(rapidjson::StringRef(key.data(), key.size()), value, allocator);
    };
    add(BIGGIN_KEY, bigGinWon);
    add(GIN_KEY, ginWon);
    add(UNDERCUT_KEY, undercuts);
    return record;
}

void GameData::setRestoreData(const std::string& text) {
    if (!restoreText.empty()) {
        rapidjson::Document record;
        // The text may come from the server: no nesting depth may exhaust the stack.
        record.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (!record.HasParseError() && record.IsObject()) {
            ServerAnswer members(record);
            auto take = [&](std::string_view key, int& counter) {
                auto* found = members.member(key);
                // A member that is missing or not an int leaves its counter as it was.
                if (found && found->IsInt())
                    counter = found->GetInt();
            };
            take(BIGGIN_KEY, bigGinWon);
            take(GIN_KEY, ginWon);
            take(UNDERCUT_KEY, undercuts);
        }
    }
    restoreText = text;
}

std::string GameData::filePath() const {
    auto& files = *engine::FileUtils::getInstance();
    files.addSearchPath(files.getWritablePath());
    return files.getWritablePath() + std::string(FILE_NAME);
}

void GameData::writeJSONToFile() {
    // Only these three entries are replaced; others already in gameMap are written back with them.
    gameMap[std::string(BIGGIN_KEY)] = engine::Value(bigGinWon);
    gameMap[std::string(GIN_KEY)] = engine::Value(ginWon);
    gameMap[std::string(UNDERCUT_KEY)] = engine::Value(undercuts);
    engine::FileUtils::getInstance()->writeValueMapToFile(gameMap, filePath());
}

void GameData::readJSONFromFile() {
    gameMap = engine::FileUtils::getInstance()->getValueMapFromFile(filePath());
    std::array<std::pair<std::string_view, int*>, 3> counters{
        {{BIGGIN_KEY, &bigGinWon}, {GIN_KEY, &ginWon}, {UNDERCUT_KEY, &undercuts}}};
    if (gameMap.empty()) {
        for (auto [key, counter] : counters)
            addKeyToGameJSON(std::string(key), 0);
        return;
    }
    for (auto [key, counter] : counters) {
        auto found = gameMap.find(std::string(key));
        *counter = found == gameMap.end() ? 0 : leadingInteger(found->second.asString());
    }
}
