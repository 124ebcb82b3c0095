// ISO 6709 points as videos carry them, and strings that are not points.
#include <gtest/gtest.h>

#include <optional>

#include "record/iso6709.h"

namespace vkbtest {
namespace {

TEST(Iso6709Test, PointsAndStringsThatAreNot) {
    struct Point {
        double latitude, longitude;
        std::optional<double> altitude;
    };
    const struct {
        const char* text;
        std::optional<Point> point;
    } cases[] = {
        {"+48.8577+002.2950/", Point{48.8577, 2.295, std::nullopt}},
        {"+48.8577+002.2950+035.000/", Point{48.8577, 2.295, 35}},
        {"-33.8568+151.2153-012.5/", Point{-33.8568, 151.2153, -12.5}},
        {"+40.7484-073.9857+010.123/", Point{40.7484, -73.9857, 10.123}},
        {"+40-074/", Point{40, -74, std::nullopt}},
        {"+4030.5-07359.25/", Point{40.508333333333333, -73.987500000000, std::nullopt}},  // degrees, minutes
        {"+403000-0735900.5/", Point{40.5, -73.983472222222, std::nullopt}},               // and seconds
        {"+48.8577+002.2950+35CRSWGS_84/", Point{48.8577, 2.295, 35}},
        {"+48.8577+002.2950", Point{48.8577, 2.295, std::nullopt}},  // the solidus left off
        // Not points.
        {"", std::nullopt},
        {"48.8577+002.2950/", std::nullopt},   // no sign
        {"+48.8577/", std::nullopt},           // no longitude
        {"+91.0000+002.2950/", std::nullopt},  // past the pole
        {"+48.8577+181.0000/", std::nullopt},  // past the date line
        {"+4861.0+00217.0/", std::nullopt},    // 61 minutes
        {"+486.0+002.0/", std::nullopt},       // three digits of latitude
        {"+48.+002.2950/", std::nullopt},      // a point without a fraction
        {"+48.8577+002.2950/trailing", std::nullopt},
        {"+48.8577+002.2950+/", std::nullopt},      // an altitude of no digits
        {"+48.8577+002.2950CRS", std::nullopt},     // a reference system never closed
        {"+12345678901234567+002/", std::nullopt},  // more digits than a double holds
        {"Paris", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto point = vkb::ParseIso6709(c.text);
        ASSERT_EQ(point.has_value(), c.point.has_value()) << c.text;
        if (!point) continue;
        EXPECT_NEAR(point->latitude, c.point->latitude, 1e-9) << c.text;
        EXPECT_NEAR(point->longitude, c.point->longitude, 1e-9) << c.text;
        ASSERT_EQ(point->altitude.has_value(), c.point->altitude.has_value()) << c.text;
        if (point->altitude) EXPECT_NEAR(*point->altitude, *c.point->altitude, 1e-9) << c.text;
    }
}

}  // namespace
}  // namespace vkbtest
