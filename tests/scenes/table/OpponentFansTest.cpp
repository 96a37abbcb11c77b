/*
 * Checks the geometry of an opponent's hand as plain numbers, without a scene. A list of places
 * goes into fanPlaces with a seat and a step, and comes back with rotation, position and drawing
 * order; offsets supplies the sideways bend and centredY the heights of a short fan. Positions 2
 * and 3 mirror each other, so most cases are checked for both.
 */
#include "scenes/table/OpponentFans.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every card starts at the same point with no rotation, so any spread in the result comes from
// fanPlaces and the first card's place.
std::vector<FanPlace> fanOf(int count, engine::Vec2 first = {100, 400}) {
    return std::vector<FanPlace>(static_cast<size_t>(count), FanPlace{0, first, 0});
}

std::vector<float> rotations(const std::vector<FanPlace>& places) {
    std::vector<float> angles;
    for (const FanPlace& place : places)
        angles.push_back(place.rotation);
    return angles;
}

TEST(OpponentFanTest, AnglesRiseAcrossTheFanAroundTheSeatsBaseAngle) {
    struct Case {
        int position;
        int count;
        std::vector<float> angles;
    };
    // Seven cards step by 2 degrees around 90, from 84 to 96. An even count leaves the base angle
    // itself empty, as in 86, 88, 92, 94, and a pair stands wider, 4 degrees to each side. A
    // single card keeps its rotation of 0.
    const Case cases[] = {
        {3, 7, {84, 86, 88, 90, 92, 94, 96}},
        {2, 7, {-96, -94, -92, -90, -88, -86, -84}},
        {3, 2, {86, 94}},
        {2, 2, {-94, -86}},
        {3, 4, {86, 88, 92, 94}},
        {2, 10, {-100, -98, -96, -94, -92, -88, -86, -84, -82, -80}},
        {3, 11, {80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100}},
        {3, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + ", " + std::to_string(c.count) + " cards");
        EXPECT_EQ(rotations(OpponentFans::fanPlaces(c.position, fanOf(c.count), 37)), c.angles);
    }
}

TEST(OpponentFanTest, CardsStepAlongTheSeatWithTheSidewaysOffsets) {
    const auto left = OpponentFans::fanPlaces(2, fanOf(5), 37);
    const auto right = OpponentFans::fanPlaces(3, fanOf(5), 31);
    // Offsets for five cards: -3, -1, 0, 1, 3; position 2 subtracts them, position 3 adds them.
    const float leftX[] = {100, 103, 104, 104, 103};
    const float rightX[] = {100, 97, 96, 96, 97};
    // The offsets add up from card to card. At position 2 the x runs 100, 100 + 3 = 103, 103 + 1 =
    // 104, 104 - 0 = 104, 104 - 1 = 103.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(left[i].position.x, leftX[i]);
        EXPECT_FLOAT_EQ(left[i].position.y, 400 - 37.0f * i);
        EXPECT_FLOAT_EQ(right[i].position.x, rightX[i]);
        EXPECT_FLOAT_EQ(right[i].position.y, 400 + 31.0f * i);
        EXPECT_EQ(left[i].zOrder, i + 1);
        EXPECT_EQ(right[i].zOrder, 5 - i);
    }
    const auto pair = OpponentFans::fanPlaces(2, fanOf(2), 37);
    EXPECT_FLOAT_EQ(pair[1].position.x, 100) << "two cards keep their x";
}

TEST(OpponentFanTest, OffsetTableRows) {
    EXPECT_EQ(OpponentFans::offsets(7).size(), 7u);
    EXPECT_EQ(OpponentFans::offsets(7)[0], -6);
    EXPECT_EQ(OpponentFans::offsets(11)[6], 0);
    EXPECT_EQ(OpponentFans::offsets(11)[10], 12);
    // Counts without a row, here 1 and 12, give an empty list, so a caller must check before
    // indexing.
    EXPECT_TRUE(OpponentFans::offsets(1).empty());
    EXPECT_TRUE(OpponentFans::offsets(12).empty());
}

TEST(OpponentFanTest, AShortFanIsCentredOnTheSeatsAnchor) {
    // Odd: the middle card sits on the anchor. Even: the centre moves half a step, down at
    // position 3 and up at position 2.
    EXPECT_EQ(OpponentFans::centredY(3, 3, 400, 30), (std::vector<float>{370, 400, 430}));
    EXPECT_EQ(OpponentFans::centredY(2, 3, 400, 30), (std::vector<float>{430, 400, 370}));
    // Four cards span three steps of 30, so the first lies 45 from the anchor: 400 - 45 = 355.
    EXPECT_EQ(OpponentFans::centredY(3, 4, 400, 30), (std::vector<float>{355, 385, 415, 445}));
    EXPECT_EQ(OpponentFans::centredY(2, 4, 400, 30), (std::vector<float>{445, 415, 385, 355}));
}

} // namespace
