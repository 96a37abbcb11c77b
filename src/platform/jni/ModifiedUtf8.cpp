/*
 * Converts text between UTF-8 and Java's modified UTF-8. Both directions read one code point at a
 * time with decodeNext and write it with encode; they differ in how they treat NUL and surrogates.
 * Each read moves on by at least one byte, even over malformed input, so the loops end.
 */
#include "platform/jni/ModifiedUtf8.h"

namespace engine {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool isSurrogate(char32_t point) {
    return point >= 0xD800 && point <= 0xDFFF;
}

bool isHighSurrogate(char32_t point) {
    return point >= 0xD800 && point <= 0xDBFF;
}

bool isLowSurrogate(char32_t point) {
    return point >= 0xDC00 && point <= 0xDFFF;
}

// Reads one code point at `position` and moves past it. In modified form C0 80 and encoded
// surrogates are accepted (the caller pairs the surrogates); otherwise both are malformed.
char32_t decodeNext(std::string_view text, size_t& position, bool modified) {
    // char may be signed, which would make bytes from 80 up compare as negative.
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    // Continuation bytes (80 to BF) and bytes from F8 up cannot start a character and get length
    // 0.
    int length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || position + length > text.size()) {
        ++position;
        return replacement;
    }
    // Keeps the payload bits of the lead byte: the mask is 1F for length 2, 0F for 3 and 07 for 4.
    char32_t point = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(position + i);
        if ((next & 0xC0) != 0x80) {
            // Moves past the lead byte only, so that the byte which broke the sequence is read
            // afresh: E2 41 42 gives U+FFFD, then "A" and "B".
            ++position;
            return replacement;
        }
        point = (point << 6) | (next & 0x3F);
    }
    // The lowest code point that needs each length, indexed by length. C1 81 decodes to 41, below
    // 80, and so is overlong; C0 80 is let through in modified form alone.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool modifiedNul = modified && length == 2 && point == 0;
    bool overlong = point < smallest[length] && !modifiedNul;
    if (overlong || point > 0x10FFFF || (isSurrogate(point) && !modified)) {
        ++position;
        return replacement;
    }
    position += length;
    return point;
}

// Surrogates are written as three bytes like other points of that range, which toModifiedUtf8
// needs for its pairs. U+00E9 becomes C3 A9.
void encode(char32_t point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t position = 0; position < utf8.size();) {
        char32_t point = decodeNext(utf8, position, false);
        if (point == 0) {
            out += "\xC0\x80";
        } else if (point >= 0x10000) {
            // For U+1F600 this leaves F600; the upper ten bits (3D) give D83D and the lower ten
            // (200) give DE00.
            point -= 0x10000;
            encode(0xD800 + (point >> 10), out);
            encode(0xDC00 + (point & 0x3FF), out);
        } else {
            encode(point, out);
        }
    }
    return out;
}

std::string fromModifiedUtf8(std::string_view modifiedUtf8) {
    std::string out;
    out.reserve(modifiedUtf8.size());
    for (size_t position = 0; position < modifiedUtf8.size();) {
        char32_t point = decodeNext(modifiedUtf8, position, true);
        if (isHighSurrogate(point) && position < modifiedUtf8.size()) {
            // Looks ahead with a position of its own, so that when no low surrogate follows, that
            // character is read again on the next turn.
            size_t afterLow = position;
            char32_t low = decodeNext(modifiedUtf8, afterLow, true);
            if (isLowSurrogate(low)) {
                position = afterLow;
                // D83D and DE00 give 10000 + F400 + 200 = 1F600.
                point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        // A surrogate still alone here has no valid UTF-8 form.
        encode(isSurrogate(point) ? replacement : point, out);
    }
    return out;
}

} // namespace engine
