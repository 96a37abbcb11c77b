#pragma once

#include <array>
#include <cstdint>
#include <string>

// Identifiers of the local player.
class PlayerUtil {
public:
    // The shell's own identifier when it offers one, else a fresh random one in 8-4-4-4-12
    // lowercase hexadecimal form.
    static std::string genrateGUID();

    // The 16 bytes of a UUID's two halves, each most significant byte first.
    static std::array<std::uint8_t, 16> guidBytes(std::uint64_t mostSignificant,
                                                  std::uint64_t leastSignificant);
    // Two lowercase hexadecimal digits per byte, "-" after the 4th, 6th, 8th and 10th byte.
    static std::string formatGuid(const std::array<std::uint8_t, 16>& bytes);
};
