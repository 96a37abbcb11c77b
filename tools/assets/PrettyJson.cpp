/*
 * Formats a JSON value as indented text, keeping small arrays and objects on one line. write goes
 * down the tree and at each container asks depth and inlineText whether the short form will do; if
 * not, it puts each element or member on its own line and calls itself for the value. scalarText
 * leaves quoting, escaping and number format to RapidJSON's writer, for member names as well as
 * values.
 */
#include "PrettyJson.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace assets {
namespace {

constexpr size_t lineWidth = 100;

std::string scalarText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Counts nested containers: a scalar is 0, [] and [1, 2] are 1, and [{ "a": 1 }] is 2.
int depth(const rapidjson::Value& value) {
    int deepest = 0;
    if (value.IsArray())
        for (const auto& element : value.GetArray())
            deepest = std::max(deepest, depth(element));
    else if (value.IsObject())
        for (const auto& member : value.GetObject())
            deepest = std::max(deepest, depth(member.value));
    else
        return 0;
    return deepest + 1;
}

std::string inlineText(const rapidjson::Value& value) {
    if (value.IsArray()) {
        if (value.Empty())
            return "[]";
        std::string text = "[";
        for (const auto& element : value.GetArray())
            text += (text.size() > 1 ? ", " : "") + inlineText(element);
        return text + "]";
    }
    if (value.IsObject()) {
        if (value.ObjectEmpty())
            return "{}";
        std::string text = "{ ";
        bool first = true;
        for (const auto& member : value.GetObject()) {
            text += (first ? "" : ", ") + scalarText(member.name) + ": " + inlineText(member.value);
            first = false;
        }
        return text + " }";
    }
    return scalarText(value);
}

// `column` is where the value starts on its line.
void write(const rapidjson::Value& value, size_t indent, size_t column, std::string& out) {
    if (!value.IsArray() && !value.IsObject()) {
        out += scalarText(value);
        return;
    }
    if (depth(value) <= 2) {
        std::string text = inlineText(value);
        // A value starting at column 90 may be 9 characters long, as 90 + 9 + 1 = 100; with 10 it
        // is spread over several lines.
        if (column + text.size() + 1 <= lineWidth) { // room for a trailing comma
            out += text;
            return;
        }
    }
    const std::string inner(indent + 2, ' ');
    if (value.IsArray()) {
        out += "[\n";
        size_t i = 0;
        for (const auto& element : value.GetArray()) {
            out += inner;
            write(element, indent + 2, inner.size(), out);
            out += ++i < value.Size() ? ",\n" : "\n";
        }
        // No newline follows the closing bracket: the caller adds it, with a comma before it where
        // more follows.
        out += std::string(indent, ' ') + "]";
        return;
    }
    out += "{\n";
    size_t i = 0;
    for (const auto& member : value.GetObject()) {
        std::string key = scalarText(member.name) + ": ";
        out += inner + key;
        // The key takes up room on the line, so the value's column counts it while the indent does
        // not.
        write(member.value, indent + 2, inner.size() + key.size(), out);
        out += ++i < value.MemberCount() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
}

} // namespace

std::string prettyJson(const rapidjson::Value& value) {
    std::string out;
    write(value, 0, 0, out);
    out += '\n';
    return out;
}

} // namespace assets
