#include "scenes/table/SceneLayout.h"

#include "core/GameConstants.h"

namespace {

const auto& files = GameConstants::_gameScenes;

constexpr float TABLET_SPREAD_CARD_SCALE = 0.45f;
constexpr float SPREAD_CARD_SCALE = 0.55f;
// Every layout but the tablet's shrinks the spread cards once more when it is chosen.
constexpr float PHONE_SPREAD_FACTOR = 0.7f;
constexpr int LONGEST_FAN = 11;
constexpr float LONGEST_FAN_FACTOR = 0.9f;

} // namespace

SceneLayout SceneLayout::choose(engine::Size visibleSize) {
    // In double precision, so that a ratio of exactly 1.45 or 1.55 is on no file's side of the
    // bound (in single precision both round into the 960x640 range).
    const double r = static_cast<double>(visibleSize.width) / visibleSize.height;
    if (r < 1.35)
        return {files[0], true};
    if (r > 1.45 && r < 1.55)
        return {files[2], false};
    if (r > 1.55 && r < 1.69)
        return {files[3], false};
    if (r > 1.65 && r < 1.73)
        return {files[4], false};
    return {files[1], false};
}

float SceneLayout::spreadCardScale() const {
    return tabletLayout ? TABLET_SPREAD_CARD_SCALE : SPREAD_CARD_SCALE * PHONE_SPREAD_FACTOR;
}

float SceneLayout::drawnCardScale() const {
    if (sceneFileName == files[2])
        return 0.71f;
    if (sceneFileName == files[3] || sceneFileName == files[1])
        return 0.9f;
    return 0.77f;
}

float SceneLayout::opponentFanSpacing(int cardCount) const {
    const float spacing = sceneFileName == files[2] || sceneFileName == files[4] ? 31.0f : 37.0f;
    return cardCount == LONGEST_FAN ? spacing * LONGEST_FAN_FACTOR : spacing;
}
