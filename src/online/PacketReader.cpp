/*
 * Reads typed members from a borrowed rapidjson object. Every read goes through find(), which
 * gives null both for a missing member and for a view without an object, so each reader adds just
 * its own type test and default.
 */
#include "online/PacketReader.h"

PacketReader::PacketReader(const rapidjson::Value& value) : object_(value.IsObject() ? &value : nullptr) {}

int PacketReader::getInt(std::string_view key) const {
    const rapidjson::Value* member = find(key);
    // IsInt is false for 3.5, for "5" as a text and for numbers outside the int range, so these
    // read as 0.
    return member && member->IsInt() ? member->GetInt() : 0;
}

bool PacketReader::getBool(std::string_view key) const {
    const rapidjson::Value* member = find(key);
    return member && member->IsBool() && member->GetBool();
}

std::string_view PacketReader::getString(std::string_view key) const {
    const rapidjson::Value* member = find(key);
    if (!member || !member->IsString())
        return {};
    return {member->GetString(), member->GetStringLength()};
}

PacketReader PacketReader::getObject(std::string_view key) const {
    const rapidjson::Value* member = find(key);
    return member ? PacketReader(*member) : PacketReader();
}

std::vector<PacketReader> PacketReader::getArray(std::string_view key) const {
    const rapidjson::Value* member = find(key);
    if (!member || !member->IsArray())
        return {};
    std::vector<PacketReader> elements;
    elements.reserve(member->Size());
    for (const rapidjson::Value& element : member->GetArray())
        elements.emplace_back(element);
    return elements;
}

const rapidjson::Value* PacketReader::find(std::string_view key) const {
    if (!object_)
        return nullptr;
    // The name refers to the key's characters without copying them. The length is passed because a
    // string_view need not end in a null character.
    const rapidjson::Value name(
        rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    auto member = object_->FindMember(name);
    return member == object_->MemberEnd() ? nullptr : &member->value;
}
