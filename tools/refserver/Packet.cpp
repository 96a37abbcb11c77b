/*
 * Builds outgoing messages as single lines of JSON and gives each refusal its text. The
 * constructor opens the object, the add methods append members in call order, and line closes it.
 * Values that add does not cover go straight to the writer after key.
 */
#include "refserver/Packet.h"

namespace refserver {

// The texts are literals, so the views never dangle; a value outside the enumeration falls through
// to "refused".
std::string_view describe(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return "ok";
    case Refusal::BadRequest:
        return "malformed or unknown request";
    case Refusal::NotAuthenticated:
        return "not authenticated";
    case Refusal::UnknownPlayer:
        return "unknown player";
    case Refusal::WrongRoom:
        return "not your room";
    case Refusal::NotYourTurn:
        return "not your turn";
    case Refusal::CardNotInHand:
        return "card not in hand";
    case Refusal::AlreadyDrawn:
        return "already drawn this turn";
    case Refusal::NotDrawn:
        return "draw first";
    case Refusal::NotAMeld:
        return "not a set or a run";
    case Refusal::DoesNotFit:
        return "card does not fit the box";
    case Refusal::BadBox:
        return "box out of range";
    case Refusal::InsufficientBalance:
        return "insufficient balance";
    case Refusal::NoRunningHand:
        return "no running hand";
    case Refusal::AlreadySeated:
        return "already seated";
    case Refusal::EmptyDeck:
        return "deck is empty";
    case Refusal::HandNotEmpty:
        return "hand is not empty";
    case Refusal::OpenCardBack:
        return "the card taken from the open deck stays this turn";
    case Refusal::BadChatCode:
        return "unknown chat code";
    }
    return "refused";
}

Packet::Packet(PacketId id, Refusal refusal) {
    writer_.StartObject();
    // Before "::" name lookup ignores functions, so this names the key namespace and not the
    // member function key.
    add(key::PACKET_ID, static_cast<int>(id));
    add(key::RESPONSE_CODE, static_cast<int>(refusal));
}

Packet& Packet::key(std::string_view name) {
    // The length is passed along because a string_view need not end in a null character.
    writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    return *this;
}

Packet& Packet::add(std::string_view name, int value) {
    key(name);
    writer_.Int(value);
    return *this;
}

Packet& Packet::add(std::string_view name, bool value) {
    key(name);
    writer_.Bool(value);
    return *this;
}

Packet& Packet::add(std::string_view name, std::string_view value) {
    key(name);
    writeString(writer_, value);
    return *this;
}

// Call it once and last, since it closes the object. The writer escapes line feeds inside strings,
// so the one added here is the only raw one and marks the end of the message.
std::string Packet::line() {
    writer_.EndObject();
    std::string text(buffer_.GetString(), buffer_.GetSize());
    text += '\n';
    return text;
}

void writeString(rapidjson::Writer<rapidjson::StringBuffer>& writer, std::string_view text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

} // namespace refserver
