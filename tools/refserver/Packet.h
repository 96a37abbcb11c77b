#pragma once

#include "refserver/Protocol.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>

namespace refserver {

// Builds one outbound message: a compact JSON object led by PACKET_ID and RESPONSE_CODE,
// finished with the line feed that frames it on the socket.
class Packet {
public:
    explicit Packet(PacketId id, Refusal refusal = Refusal::None);

    Packet& add(std::string_view key, int value);
    Packet& add(std::string_view key, bool value);
    Packet& add(std::string_view key, std::string_view value);
    Packet& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }

    // For nested members: write the key, then the value straight into the writer.
    rapidjson::Writer<rapidjson::StringBuffer>& writer() { return writer_; }
    Packet& key(std::string_view key);

    std::string line();

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_{buffer_};
};

void writeString(rapidjson::Writer<rapidjson::StringBuffer>& writer, std::string_view text);

} // namespace refserver
