/*
 * Fills the shell's method table for the activity's class path. First come name and signature
 * pairs registered without an answer, then methods with a fixed answer, and last one whose handler
 * computes its answer at each call. The signatures are JNI descriptors, so the C++ type of an
 * answer has to agree with the descriptor's return type: a vector of int for "()[I", a bool for
 * "()Z".
 */
#include "platform/shell/MainActivity.h"

#include "platform/shell/DesktopShell.h"

#include <array>
#include <cstdint>
#include <random>

namespace shell {
namespace {

struct ActivityMethod {
    std::string_view name;
    std::string_view signature;
};

// Calls the shell only records.
constexpr std::array<ActivityMethod, 9> recordedMethods{{
    {"setUserId", "(Ljava/lang/String;)V"},
    {"trackEvent", "(Ljava/lang/String;)V"},
    {"trackEventWithParam", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"trackStateWithParam", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"advanceState", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"trackRoomIdMismatch", "(Ljava/lang/String;II)V"},
    {"showInterstitialAd", "()V"},
    {"showInterstitialGameAd", "()V"},
    {"onFbAdComplete", "(Z)V"},
}};

// A version 4 UUID, as the phone's install-bound identifier would be.
std::string randomIdentifier() {
    // The generator is not synchronised, so each thread seeds and keeps its own.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        // Two 64-bit words fill the sixteen bytes, each word from its lowest byte up.
        std::uint64_t word = random();
        for (size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // The high four bits hold the version: 0xab becomes 0x4b.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    // The top two bits hold the variant, so this byte prints with 8, 9, a or b first: 0xff becomes
    // 0xbf.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

} // namespace

void installMainActivity(DesktopShell& shell) {
    for (auto method : recordedMethods)
        shell.addMethod(mainActivityClassPath, method.name, method.signature);

    shell.addMethod(mainActivityClassPath, "getBuyIn", "()[I",
                    std::vector<int>{100, 250, 500, 1000, 2500, 5000});
    shell.addMethod(mainActivityClassPath, "getUnlockLevels", "()[I", std::vector<int>{1, 1, 2, 8, 13, 20});
    shell.addMethod(mainActivityClassPath, "applyLockLevels", "()Z", true);
    shell.addMethod(mainActivityClassPath, "getInitBalance", "()I", 1500);
    shell.addMethod(mainActivityClassPath, "getFourHourBonus", "()I", 500);
    shell.addMethod(mainActivityClassPath, "getBetWeightage", "()F", 0.3f);
    shell.addMethod(mainActivityClassPath, "getWinWeightage", "()F", 0.5f);
    // A bare 0 is also a null pointer constant, so the type is named to keep it an integer answer.
    shell.addMethod(mainActivityClassPath, "getMinimumLevelAds", "()I", ShellValue(0));
    shell.addMethod(mainActivityClassPath, "getMinNoOfGameForAds", "()I", ShellValue(0));
    shell.addMethod(mainActivityClassPath, "getInBetweenGameForAds", "()I", ShellValue(0));
    shell.addMethod(mainActivityClassPath, "isFbAdDisplayed", "()Z", false);
    shell.addMethod(mainActivityClassPath, "isAppForeground", "()Z", true);
    shell.addMethod(mainActivityClassPath, "getUserAndroidDeviceID", "()Ljava/lang/String;",
                    std::string("desktop-device"));
    shell.addMethod(mainActivityClassPath, "getNativeGuid", "()Ljava/lang/String;",
                    DesktopShell::Handler([](const ShellCall&) { return ShellValue(randomIdentifier()); }));
}

} // namespace shell
