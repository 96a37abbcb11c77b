/*
 * Gives a player a text identifier. genrateGUID first asks the Android activity through JNI; only
 * when that yields no string does it draw a random GUID, turn it into 16 bytes and print those
 * with formatGuid. guidBytes fills the same byte layout from two 64-bit halves, so its result can
 * go to formatGuid too.
 */
#include "player/PlayerUtil.h"

#include "platform/jni/JniHelper.h"
#include "services/LpIosBridge.h"

#include <guid.h>
#include <optional>
#include <sstream>

namespace {

// Empty only when the Java method cannot be looked up or returns null; a string it does return is
// used as it stands, without a check of its form.
std::optional<std::string> shellGuid() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, LpIosBridge::MAIN_ACTIVITY_CLASS, "getNativeGuid",
                                                "()Ljava/lang/String;"))
        return std::nullopt;
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    if (!text)
        return std::nullopt;
    std::string guid = engine::JniHelper::jstring2string(text);
    // A local reference otherwise lasts until control returns to Java; the text has been copied by
    // now.
    info.env->DeleteLocalRef(text);
    return guid;
}

int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// crossguid hands out its bytes only as text: read them back, digit pair by digit pair.
std::array<std::uint8_t, 16> randomGuidBytes() {
    std::ostringstream text;
    text << GuidGenerator().newGuid();
    std::array<std::uint8_t, 16> bytes{};
    size_t byte = 0;
    int high = -1;
    for (char c : text.str()) {
        int digit = hexDigit(c);
        if (digit < 0 || byte == bytes.size())
            continue;
        if (high < 0) {
            high = digit;
            continue;
        }
        // For "3f" high is 3 and digit 15, giving 3 << 4 | 15 = 63. Dashes are skipped without
        // disturbing a pending high digit.
        bytes[byte++] = static_cast<std::uint8_t>(high << 4 | digit);
        high = -1;
    }
    return bytes;
}

} // namespace

std::array<std::uint8_t, 16> PlayerUtil::guidBytes(std::uint64_t mostSignificant,
                                                   std::uint64_t leastSignificant) {
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        // i = 0 shifts by 56 and keeps the top byte; i = 7 shifts by 0 and keeps the lowest.
        bytes[i] = static_cast<std::uint8_t>(mostSignificant >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(leastSignificant >> (56 - 8 * i));
    }
    return bytes;
}

std::string PlayerUtil::formatGuid(const std::array<std::uint8_t, 16>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

std::string PlayerUtil::genrateGUID() {
    if (auto guid = shellGuid())
        return *guid;
    return formatGuid(randomGuidBytes());
}
