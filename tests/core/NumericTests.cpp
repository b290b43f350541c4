/*
 * Checks the game's number rules: 16-bit sums clamp at the ends of their range, halves round to
 * the even neighbour, and random draws stay in range and can be repeated from a seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/Numeric.h"
#include "game/Rng.h"

namespace skidpelt {

TEST(Numeric, SaturatesInsteadOfWrapping) {
    struct Case { i16 a; long long b; i16 sum; };
    const Case cases[] = {
        {32767, 1, 32767}, {32000, 32767, 32767}, {-32768, -1, -32768}, {-32768, 32767, -1}, {0, -32768, -32768},
        {200, -32768, -32568}, {-32768, -32768, -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(add16(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(sub16(-32768, 32767), -32768);
    // 0 - (-32768) is 32768, one more than an i16 holds, so the largest value comes out.
    EXPECT_EQ(sub16(0, -32768), 32767);
}

TEST(Numeric, RoundsHalvesToEven) {
    struct Case { double v; long long r; };
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {22.5, 22}, {21.5, 22},
                          {100.5, 100}, {689.5, 690}, {696.5, 696}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.r) << c.v;
    // -32768 * 3.5 is -114688, far outside an i16, and ends at the limit instead of wrapping.
    EXPECT_EQ(roundTo16(-32768 * 3.5), -32768);
    EXPECT_EQ(roundTo16(32767 * 3.5), 32767);
}

TEST(Rng, DrawsStayBelowOneAndRangesStayInside) {
    Rng rng(42);
    for (int i = 0; i < 200000; ++i) {
        const float r = rng.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const int k = drawRange(r, 13);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 13);
    }
    // The largest value the generator can give still maps inside the range.
    EXPECT_EQ(drawRange(16777215.0f / 16777216.0f, 375), 375);
}

TEST(Rng, ReseedingWithTheSameTimeNeverRepeatsTheSequence) {
    Rng rng(7);
    std::set<float> seen;
    for (int i = 0; i < 1000; ++i) {
        rng.reseed(43210.5f);  // the same second, again and again, as in one tick
        seen.insert(rng.next());
    }
    // Up to nine of the 1000 draws may repeat by chance; a reseed that ignored the earlier state
    // would leave just one value in the set.
    EXPECT_GT(seen.size(), 990u);

    Rng a(1), b(1);
    a.reseed(100.0f);
    b.reseed(100.0f);
    EXPECT_EQ(a.next(), b.next()) << "an injected seed and time make a game repeatable";
}

}  // namespace skidpelt
