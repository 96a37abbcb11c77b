/*
 * Carries out actions that happen in one go: update() does the whole effect and ignores the time
 * it receives. Where a node is needed it comes from getTarget(), so the action must be started
 * first, and a second update() repeats the effect.
 */
#include "platform/engine/InstantActions.h"

#include "platform/engine/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    return RefPtr<CallFunc>(new CallFunc(std::move(function)));
}

// An empty function is skipped, since calling an empty std::function throws.
void CallFunc::update(float) {
    if (function_)
        function_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    return RefPtr<CallFuncN>(new CallFuncN(std::move(function)));
}

void CallFuncN::update(float) {
    if (function_)
        function_(getTarget());
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}

void Show::update(float) {
    getTarget()->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}

void Hide::update(float) {
    getTarget()->setVisible(false);
}

RefPtr<Place> Place::create(Vec2 position) {
    return RefPtr<Place>(new Place(position));
}

void Place::update(float) {
    getTarget()->setPosition(position_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return RefPtr<RemoveSelf>(new RemoveSelf(cleanup));
}

void RemoveSelf::update(float) {
    getTarget()->removeFromParentAndCleanup(cleanup_);
}

} // namespace engine
