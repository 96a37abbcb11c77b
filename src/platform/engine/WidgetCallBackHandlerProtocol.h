#pragma once

#include "platform/engine/Widget.h"

#include <string>

namespace engine {

// Implemented by the owner of a scene file (a scene, a panel) to turn the callback names written
// in the file into functions. An empty answer leaves the widget unbound.
class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;

    // For callback type "Touch".
    virtual ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callbackName);
    // For callback type "Click".
    virtual ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& callbackName);
    // For callback type "Event".
    virtual ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& callbackName);
};

} // namespace engine
