/*
 * Checks the base helpers that numbers and raw bytes pass through: narrowing a double to 32 bits,
 * the seeded random sequence, typed fields inside a byte record, and printf-style formatting of
 * 32-bit integers. Each test builds its own inputs and shares nothing with the others. The longer
 * ones walk a table and stream the input, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/bytes.h"
#include "base/convert.h"
#include "base/int_format.h"
#include "base/random.h"

namespace {

TEST(FloatToInt, TruncatesThroughSixtyFourBits) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {-0.5, 0},
        {2147483647.0, 2147483647},
        {2147483648.0, static_cast<int32_t>(0x80000000u)},  // low 32 bits of 2^31
        {4294967297.0, 1},                                  // 2^32 + 1
        {-2147483649.0, 2147483647},
        {1e20, 0},                                          // beyond 64 bits
        {-1e20, 0},
        {9223372036854775808.0, 0},                         // 2^63 itself does not fit
        {-9223372036854775808.0, 0},                        // -2^63 fits; its low bits are 0
        {std::nan(""), 0},
        {inf, 0},
        {-inf, 0},
        {static_cast<double>(0.7f * 10.0), 6},              // evaluated in double: 6.99999...
    };
    // The value is cut towards zero to 64 bits and the low 32 bits are kept: -2147483649 ends in
    // 0x7FFFFFFF, hence 2147483647.
    for (const auto& c : cases) EXPECT_EQ(base::FloatToInt(c.value), c.expected) << c.value;
}

TEST(Random, FirstValuesOfSeedOne) {
    base::Random random;
    random.Seed(1);
    for (const int32_t expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.Next(), expected);
}

TEST(ByteRecord, FieldsAreLittleEndianAtTheirOffsets) {
    using Word = base::Field<int32_t, 4>;
    using Half = base::Field<uint16_t, 10>;
    base::ByteRecord<12> record;
    record.Set<Word>(0x11223344);
    record.Set<Half>(0xABCD);
    EXPECT_EQ(record.bytes[4], 0x44);
    EXPECT_EQ(record.bytes[7], 0x11);
    EXPECT_EQ(record.bytes[10], 0xCD);
    EXPECT_EQ(record.Get<Word>(), 0x11223344);
    // Four bytes from offset 9 end at 12, while the last index is 11.
    EXPECT_EQ(record.At<int32_t>(9), 0);  // would run past the end
    record.SetAt<int32_t>(10, -1);        // ignored
    EXPECT_EQ(record.Get<Half>(), 0xABCD);
}

TEST(FormatIntegers, FormatsIntegersAndLeavesEverythingElseAsText) {
    // Conversions take these from left to right, and %% takes none. As %u, -305 is 2^32 - 305 =
    // 4294966991.
    const int32_t five[] = {42, -305, 7, 255, 65};
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"abc", "abc"},
        {"%d", "42"},
        {"%05d|%-5d|%+d|% d", "00042|-305 |+7| 255"},
        {"%x %X %#x %o %#o", "2a FFFFFECF 0x7 377 0101"},
        {"%u", "42"},
        {"%d %u", "42 4294966991"},
        {"%c%c", "*\xCF"},  // the low byte of -305 is 0xCF
        {"%.3d|%.0d", "042|-305"},
        {"%%d", "%d"},
        {"%s %n %5s %", "%s %n %5s %"},
        {"%d %d %d %d %d %d", "42 -305 7 255 65 0"},  // past the arguments: 0
        {"%i", "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(base::FormatIntegers(c.format, five, 259), c.expected) << c.format;
}

TEST(FormatIntegers, CutsAtTheLimitAndShowsTheSmallestInteger) {
    const int32_t smallest[] = {INT32_MIN};
    EXPECT_EQ(base::FormatIntegers("%d", smallest, 259), "-2147483648");
    EXPECT_EQ(base::FormatIntegers("%999d", smallest, 259).size(), 259u);
    // The precision is too large even for 64 bits, so reading its digits must not overflow; the
    // text is still cut to 16.
    EXPECT_EQ(base::FormatIntegers("%.99999999999999999999d", smallest, 16).size(), 16u);
    EXPECT_EQ(base::FormatIntegers("abcdef", {}, 3), "abc");
    EXPECT_EQ(base::FormatIntegers("%d", {}, 259), "0");
}

}  // namespace
