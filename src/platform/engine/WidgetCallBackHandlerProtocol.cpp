/*
 * Default answers for the three callback lookups: each ignores the name and returns an empty
 * function, so an owner overrides just the kinds it serves.
 */
#include "platform/engine/WidgetCallBackHandlerProtocol.h"

namespace engine {

ui::Widget::ccWidgetTouchCallback WidgetCallBackHandlerProtocol::onLocateTouchCallback(const std::string&) {
    return nullptr;
}

ui::Widget::ccWidgetClickCallback WidgetCallBackHandlerProtocol::onLocateClickCallback(const std::string&) {
    return nullptr;
}

ui::Widget::ccWidgetEventCallback WidgetCallBackHandlerProtocol::onLocateEventCallback(const std::string&) {
    return nullptr;
}

} // namespace engine
