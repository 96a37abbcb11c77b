#pragma once

#include <string_view>

namespace shell {

class DesktopShell;

// The application's main activity on the Java side: analytics, remote variables, advertising,
// the foreground query and the device's identifiers.
inline constexpr std::string_view mainActivityClassPath = "com/varnholt/kestrel/AppActivity";

// Registers the activity's static methods. Remote variables answer the service's usual values,
// events and advertisements are only recorded, "getNativeGuid" hands out a fresh random
// identifier on each call; a test or a settings file may set any other answer.
void installMainActivity(DesktopShell& shell);

} // namespace shell
