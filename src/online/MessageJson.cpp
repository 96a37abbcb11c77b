/*
 * Turns inbound text into a document tree and streams outbound members straight into a text
 * buffer. Each adder writes a key followed by exactly one value, so calls can be chained in any
 * order, and finish must come last because it closes the object that the constructor opened.
 */
#include "online/MessageJson.h"

#include "services/LPHelper.h"

#include <rapidjson/error/en.h>

namespace {

rapidjson::SizeType sizeOf(std::string_view text) {
    return static_cast<rapidjson::SizeType>(text.size());
}

} // namespace

rapidjson::Document parseMessage(std::string_view text) {
    rapidjson::Document document;
    // The length is passed along because a string_view need not end in a null character.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!document.HasParseError())
        return document;
    LPHelper().printLog(std::string("Packet is not JSON: ") +
                        rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                        std::to_string(document.GetErrorOffset()));
    document.SetNull();
    return document;
}

MessageWriter& MessageWriter::number(std::string_view name, int value) {
    key(name);
    writer_.Int(value);
    return *this;
}

MessageWriter& MessageWriter::flag(std::string_view name, bool value) {
    key(name);
    writer_.Bool(value);
    return *this;
}

MessageWriter& MessageWriter::text(std::string_view name, std::string_view value) {
    key(name);
    writer_.String(value.data(), sizeOf(value));
    return *this;
}

MessageWriter& MessageWriter::value(std::string_view name, const rapidjson::Value& value) {
    key(name);
    // Replays the value into the writer, so a nested array or object becomes text at once and its
    // source document need not outlive the call.
    value.Accept(writer_);
    return *this;
}

std::string MessageWriter::finish() {
    writer_.EndObject();
    return {buffer_.GetString(), buffer_.GetSize()};
}

void MessageWriter::key(std::string_view name) {
    writer_.Key(name.data(), sizeOf(name));
}
