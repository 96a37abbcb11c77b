#pragma once

#include <rapidjson/document.h>
#include <string_view>
#include <vector>

// A read-only view of one inbound message object. Every read forgives: a member that is missing
// or of another type reads as 0, false, the empty text, an empty object or an empty list, so a
// malformed message can never make its reader fail. A view of something that is not an object
// (a failed parse, a JSON array) reads every member as missing.
//
// The view borrows the parsed document, which must outlive it and every text read from it.
class PacketReader {
public:
    PacketReader() = default;
    explicit PacketReader(const rapidjson::Value& value);

    bool isObject() const { return object_ != nullptr; }

    int getInt(std::string_view key) const;
    bool getBool(std::string_view key) const;
    std::string_view getString(std::string_view key) const;
    PacketReader getObject(std::string_view key) const;
    // The elements of an array member; an element that is not an object reads as an empty view.
    std::vector<PacketReader> getArray(std::string_view key) const;

private:
    const rapidjson::Value* find(std::string_view key) const;

    const rapidjson::Value* object_ = nullptr;
};
