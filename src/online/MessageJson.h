#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>

// Parses one inbound message text. Text that is not JSON gives a document that is not an object
// (null); the parse never fails loudly and never recurses, so no nesting depth can exhaust the
// stack.
rapidjson::Document parseMessage(std::string_view text);

// Writes one outbound message: a compact JSON object whose members appear in the order they are
// added.
class MessageWriter {
public:
    MessageWriter() { writer_.StartObject(); }

    MessageWriter& number(std::string_view name, int value);
    MessageWriter& flag(std::string_view name, bool value);
    MessageWriter& text(std::string_view name, std::string_view value);
    MessageWriter& value(std::string_view name, const rapidjson::Value& value);

    std::string finish();

private:
    void key(std::string_view name);

    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_{buffer_};
};
