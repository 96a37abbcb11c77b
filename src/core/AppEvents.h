#pragma once

#include <chrono>
#include <string_view>

// Application events (ManagerConstants::_customListenerNames) are engine custom events. Their
// listeners always run on the main thread: an event raised on any other thread is handed to the
// main thread, and events handed over reach it in the order they were raised.
namespace AppEvents {

// How often deferred delivery looks at the engine's event dispatcher.
inline constexpr std::chrono::milliseconds SOCKET_SESSION_POLL{100};
inline constexpr std::chrono::milliseconds FOREGROUND_POLL{500};

// On the main thread the listeners run inside the call; elsewhere the event is handed over.
void dispatch(std::string_view name);

// For code that may run before the engine's event dispatcher is enabled: when it is, the event
// goes out as dispatch() does; otherwise a detached thread looks at the dispatcher every
// pollInterval and hands the event over, once, when the dispatcher is enabled.
void dispatchWhenEnabled(std::string_view name, std::chrono::milliseconds pollInterval);

} // namespace AppEvents
