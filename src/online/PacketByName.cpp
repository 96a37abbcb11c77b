/*
 * Turns a request name and a list of words into request text through one table that pairs names
 * with builder functions. A lookup hands the words to a function instantiated for that builder,
 * which parses each word by the type of the matching parameter and calls the builder once all of
 * them convert. The usage text is made from the same table, so a new row reaches both.
 */
#include "online/PacketByName.h"

#include "online/FrameworkPacket.h"
#include "online/GamePacket.h"

#include <array>
#include <charconv>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

using Words = std::span<const std::string_view>;
using Built = std::optional<std::string>;

// Declared without a general body: a builder can join the table only if each of its parameter
// types has a specialization below.
template <typename T> std::optional<T> parseWord(std::string_view word);

template <> std::optional<int> parseWord<int>(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word has to be a number: "12x" stops at the x and gives none, and so does a number
    // too large for int. "-5" is read, "+5" is not.
    if (error != std::errc() || end != word.data() + word.size())
        return {};
    return value;
}

template <> std::optional<bool> parseWord<bool>(std::string_view word) {
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return {};
}

template <> std::optional<std::string_view> parseWord<std::string_view>(std::string_view word) {
    return word;
}

// Reads one word per argument of the builder, by the argument's type, and calls it.
template <typename... Params> Built callWithWords(std::string (*builder)(Params...), Words words) {
    // Checked first, because words[I] below has no range check of its own.
    if (words.size() != sizeof...(Params))
        return {};
    return [&]<std::size_t... I>(std::index_sequence<I...>)->Built {
        const std::tuple<std::optional<Params>...> arguments{parseWord<Params>(words[I])...};
        // With no parameters this fold is true, so a builder such as the one for "pause" is called
        // directly.
        if (!(std::get<I>(arguments) && ...))
            return {};
        return builder(*std::get<I>(arguments)...);
    }
    (std::index_sequence_for<Params...>{});
}

template <auto builder> Built build(Words words) {
    return callWithWords(builder, words);
}

// Fixes the first argument, which leaves a two-parameter function whose words are just the room
// and the buy-in.
std::string changeOpponent(int roomId, int buyIn) {
    return GamePacket::createChangeOppPlayPacket(GamePacket::CHANGE_OPPONENT_LEVEL, roomId, buyIn);
}

struct NamedPacket {
    std::string_view name;
    std::string_view arguments;
    // The builder is a template argument of build, so builders with different parameter lists all
    // fit this one pointer type.
    Built (*build)(Words);
};

constexpr std::array namedPackets = {
    NamedPacket{"auth", "KEY", &build<&FrameworkPacket::createAuthPacket>},
    NamedPacket{"sync", "IN_GAME(true|false)", &build<&FrameworkPacket::createGameSyncRequest>},
    NamedPacket{"pause", "", &build<&FrameworkPacket::createPauseGamePacket>},
    NamedPacket{"play", "LEVEL BUYIN", &build<&GamePacket::createPlayPacket>},
    NamedPacket{"fetch", "ROOM DECK", &build<&GamePacket::createFetchCardPacket>},
    NamedPacket{"discard", "ROOM CARD", &build<&GamePacket::createDiscardCardPacket>},
    NamedPacket{"leave", "ROOM", &build<&GamePacket::createLeaveRoomPacket>},
    NamedPacket{"knock", "ROOM SEAT DRAWN(true|false)", &build<&GamePacket::createPlaceholderKnockPacket>},
    NamedPacket{"spread", "ROOM CARDS BOX", &build<&GamePacket::createSpreadPacket>},
    NamedPacket{"hit", "ROOM CARDS BOX", &build<&GamePacket::createHitPacket>},
    NamedPacket{"changeopp", "ROOM BUYIN", &build<&changeOpponent>},
    NamedPacket{"chat", "TEXT ROOM SEAT", &build<&GamePacket::createChatMessagePacket>},
};

} // namespace

std::optional<std::string> buildPacketByName(std::string_view name, std::span<const std::string_view> words) {
    for (const NamedPacket& packet : namedPackets) {
        if (packet.name == name)
            return packet.build(words);
    }
    return {};
}

std::string packetNamesUsage() {
    std::string usage;
    for (const NamedPacket& packet : namedPackets) {
        if (!usage.empty())
            usage += " | ";
        usage += packet.name;
        if (!packet.arguments.empty())
            usage.append(" ").append(packet.arguments);
    }
    return usage;
}
