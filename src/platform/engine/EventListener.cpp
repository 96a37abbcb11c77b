/*
 * Builds each kind of listener on the heap and returns it in a RefPtr, not yet registered; the
 * constructors are private, so other code obtains its listeners here.
 */
#include "platform/engine/EventListener.h"

namespace engine {

RefPtr<EventListenerCustom> EventListenerCustom::create(std::string eventName, Callback callback) {
    return RefPtr<EventListenerCustom>(new EventListenerCustom(std::move(eventName), std::move(callback)));
}

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
}

} // namespace engine
