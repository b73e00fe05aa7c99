// Number text and number parsing of the photo record. Expected texts are Python's
// repr of the same double (checked against CPython 3).
#include "engine/record/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "row_name.h"

using Function::fraction_text;
using Function::number_text;
using Function::parse_number;
using Function::ParsedNumber;

namespace {

// One row of the formatting table: a double and the exact text number_text must give for it. The
// text is also handed to NameBy to name each generated test.
struct DoubleCase {
    double value;
    const char* text;
};

class NumberTextOfDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(NumberTextOfDouble, IsPythonRepr)
{
    // The test compares text rather than values, so a NaN row can pass and -0.0 can be told apart
    // from 0.0, even though NaN never equals itself and -0.0 equals 0.0.
    EXPECT_EQ(number_text(GetParam().value).toStdString(), GetParam().text);
}

// Rows straddle the plain/exponent limits on both sides: 1e-4 prints "0.0001" but 0.000012 prints
// "1.2e-05", and 9999999999999998.0 stays plain while 1e16 becomes "1e+16".
INSTANTIATE_TEST_SUITE_P(
    Table, NumberTextOfDouble,
    ::testing::Values(
        // The documented examples.
        DoubleCase{28.0 / 5.0, "5.6"}, DoubleCase{5.0 / 2.0, "2.5"}, DoubleCase{-7.0 / 10.0, "-0.7"},
        DoubleCase{-1.0 / 3.0, "-0.3333333333333333"}, DoubleCase{2.0 / 3.0, "0.6666666666666666"},
        DoubleCase{5.0 / 3.0, "1.6666666666666667"}, DoubleCase{1.0 / 100000.0, "1e-05"},
        // Whole values keep ".0".
        DoubleCase{2.0, "2.0"}, DoubleCase{1.0, "1.0"}, DoubleCase{-2.0, "-2.0"},
        DoubleCase{100.0, "100.0"}, DoubleCase{123456789.0, "123456789.0"},
        DoubleCase{0.0, "0.0"}, DoubleCase{-0.0, "-0.0"},
        // The plain/exponent boundaries: 1e-4 <= |x| < 1e16 is plain.
        DoubleCase{1e-4, "0.0001"}, DoubleCase{-1e-4, "-0.0001"}, DoubleCase{0.00012, "0.00012"},
        DoubleCase{0.000012, "1.2e-05"}, DoubleCase{5e-5, "5e-05"},
        DoubleCase{1e15, "1000000000000000.0"}, DoubleCase{9999999999999998.0, "9999999999999998.0"},
        DoubleCase{9007199254740992.0, "9007199254740992.0"}, DoubleCase{1e16, "1e+16"},
        DoubleCase{-1e16, "-1e+16"}, DoubleCase{1.5e16, "1.5e+16"}, DoubleCase{1e22, "1e+22"},
        DoubleCase{1e100, "1e+100"}, DoubleCase{1.2345e-7, "1.2345e-07"},
        // Shortest round trip.
        DoubleCase{0.1 + 0.2, "0.30000000000000004"}, DoubleCase{0.2001953125, "0.2001953125"},
        DoubleCase{-1660944385.0 / 1677721600.0, "-0.9900000005960464"},
        DoubleCase{283.0 / 50.0, "5.66"},
        // Extremes.
        DoubleCase{5e-324, "5e-324"}, DoubleCase{1.7976931348623157e308, "1.7976931348623157e+308"},
        DoubleCase{std::numeric_limits<double>::infinity(), "inf"},
        DoubleCase{-std::numeric_limits<double>::infinity(), "-inf"},
        DoubleCase{std::numeric_limits<double>::quiet_NaN(), "nan"}),
    qm_test::NameBy<&DoubleCase::text>());

// ------------------------------------------------------------ parsing

struct ParseCase {
    // The raw input handed to parse_number; rejected rows give only this and ok, so the other
    // fields stay zero or null.
    const char* text;
    bool ok;
    const char* number_text; // number text of the parsed value when ok
    // Whether the text was kept as an integer rather than divided. Only the rows without a slash
    // expect true.
    bool is_integer;
    // Expected result of at_least_one(). The rows show true for "1", "5/1" and
    // "99999999999999999999/100000000000000000000" (which rounds to 1.0), and false for "0", "-1"
    // and "1/200".
    bool at_least_one;
};

class ParseNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumber, Table)
{
    const ParseCase& c = GetParam();
    // The text goes through QString::fromUtf8, so the fullwidth-digit row reaches the parser as
    // one non-ASCII character.
    const auto parsed = parse_number(QString::fromUtf8(c.text));
    // ASSERT rather than EXPECT, so a wrong verdict ends the test before the optional is
    // dereferenced below.
    ASSERT_EQ(parsed.has_value(), c.ok) << "text: " << c.text;
    if (!c.ok)
        return;
    // Integers print without ".0" ("007" gives "7", "-0" gives "0"), while ratios print their
    // double the way number_text(double) does.
    EXPECT_EQ(number_text(*parsed).toStdString(), c.number_text) << "text: " << c.text;
    EXPECT_EQ(parsed->is_integer, c.is_integer) << "text: " << c.text;
    EXPECT_EQ(parsed->at_least_one(), c.at_least_one) << "text: " << c.text;
}

// The 30-digit rows come back with every digit, so an integer's text is not passed through a
// double. The leading-zero negative row still counts as below one.
INSTANTIATE_TEST_SUITE_P(
    Integers, ParseNumber,
    ::testing::Values(ParseCase{"8", true, "8", true, true}, ParseCase{"1", true, "1", true, true},
                      ParseCase{"0", true, "0", true, false}, ParseCase{"-1", true, "-1", true, false},
                      ParseCase{"-0", true, "0", true, false}, ParseCase{"007", true, "7", true, true},
                      ParseCase{"200", true, "200", true, true},
                      ParseCase{"123456789012345678901234567890", true,
                                "123456789012345678901234567890", true, true},
                      ParseCase{"-000123456789012345678901234567890", true,
                                "-123456789012345678901234567890", true, false}),
    qm_test::NameBy<&ParseCase::text>());

// Unlike number_text(-0.0), "-0/5" gives "0.0", so the parsed quotient carries no sign. Trace:
// 9007199254740993/9007199254740992 is exactly 1 + 2^-53, halfway between 1.0 and the next double,
// and rounding to even gives 1.0.
INSTANTIATE_TEST_SUITE_P(
    Ratios, ParseNumber,
    ::testing::Values(
        ParseCase{"28/5", true, "5.6", false, true}, ParseCase{"7/5", true, "1.4", false, true},
        ParseCase{"5/2", true, "2.5", false, true}, ParseCase{"1/200", true, "0.005", false, false},
        ParseCase{"-1/3", true, "-0.3333333333333333", false, false},
        ParseCase{"2/3", true, "0.6666666666666666", false, false},
        ParseCase{"-7/10", true, "-0.7", false, false}, ParseCase{"7/10", true, "0.7", false, false},
        ParseCase{"1/100000", true, "1e-05", false, false},
        // A ratio is a real quotient even when whole.
        ParseCase{"5/1", true, "5.0", false, true}, ParseCase{"1/1", true, "1.0", false, true},
        ParseCase{"0/5", true, "0.0", false, false}, ParseCase{"-0/5", true, "0.0", false, false},
        ParseCase{"0001/0002", true, "0.5", false, false},
        ParseCase{"4294967295/1", true, "4294967295.0", false, true},
        ParseCase{"335872000/1677721600", true, "0.2001953125", false, false},
        // Long digit strings are divided exactly, then rounded once.
        ParseCase{"9007199254740993/1", true, "9007199254740992.0", false, true},
        ParseCase{"18014398509481987/2", true, "9007199254740994.0", false, true},
        ParseCase{"9007199254740993/9007199254740992", true, "1.0", false, true},
        ParseCase{"123456789012345678901/3", true, "4.115226300411522e+19", false, true},
        ParseCase{"1/123456789012345678901234567890", true, "8.1000000729e-30", false, false},
        ParseCase{"-7/300000000000000000000", true, "-2.3333333333333333e-20", false, false},
        ParseCase{"99999999999999999999/100000000000000000000", true, "1.0", false, true}),
    qm_test::NameBy<&ParseCase::text>());

// Taken together, the rows accept only ASCII digits, one optional leading minus on the numerator
// and at most one slash with digits on both sides. Any denominator whose digits are all zeros is
// refused, as are spaces, plus signs, decimal points, exponents and hex.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ParseNumber,
    ::testing::Values(ParseCase{"", false}, ParseCase{"-", false}, ParseCase{"10/0", false},
                      ParseCase{"0/0", false}, ParseCase{"-3/000", false}, ParseCase{"1.5", false},
                      ParseCase{" 1", false}, ParseCase{"1 ", false}, ParseCase{"+1", false},
                      ParseCase{"--1", false}, ParseCase{"1/-2", false}, ParseCase{"-1/-2", false},
                      ParseCase{"1/2/3", false}, ParseCase{"1/", false}, ParseCase{"/2", false},
                      ParseCase{"a", false}, ParseCase{"1e5", false}, ParseCase{"0x10", false},
                      ParseCase{"[36, 0, 18, 0]", false}, ParseCase{"None", false},
                      ParseCase{"１", false} /* fullwidth digit */,
                      ParseCase{"1 / 2", false}),
    qm_test::NameBy<&ParseCase::text>());

TEST(ParseNumberExtremes, HugeAndTinyQuotients)
{
    // Zero runs used to build denominators of 1e320, 1e323 and 1e330 from a leading digit.
    const QString zeros330(330, u'0'), zeros320(320, u'0'), zeros323(323, u'0');
    // Too large for a double: Python raises, so the parse fails.
    EXPECT_FALSE(parse_number(QStringLiteral("1") + QString(309, u'0') + QStringLiteral("/1")));
    // This value lies past the point where rounding would still land on the largest double, so it
    // overflows and the parse fails.
    EXPECT_FALSE(parse_number(QStringLiteral("17976931348623159") + QString(292, u'0')
                              + QStringLiteral("/1")));
    // Largest double still fits.
    auto max = parse_number(QStringLiteral("17976931348623157") + QString(292, u'0') + QStringLiteral("/1"));
    ASSERT_TRUE(max);
    // Exact equality is expected because this digit string rounds to the largest double itself.
    EXPECT_EQ(max->quotient, std::numeric_limits<double>::max());
    // Subnormal and underflow, as Python.
    auto sub = parse_number(QStringLiteral("3/1") + zeros320);
    ASSERT_TRUE(sub);
    // 3/1e320 is subnormal yet still parses and keeps its single significant digit.
    EXPECT_EQ(number_text(*sub), QStringLiteral("3e-320"));
    auto least = parse_number(QStringLiteral("1/2") + zeros323);
    ASSERT_TRUE(least);
    // 1/2e323 is exactly 5e-324 in decimal, and it lands on the smallest subnormal double.
    EXPECT_EQ(number_text(*least), QStringLiteral("5e-324"));
    auto zero = parse_number(QStringLiteral("3/1") + zeros330);
    ASSERT_TRUE(zero);
    // 3e-330 is under half the smallest subnormal, so it underflows to zero instead of failing.
    EXPECT_EQ(number_text(*zero), QStringLiteral("0.0"));
}

// ------------------------------------------------------- fraction text

struct FractionCase {
    // The fields are 64-bit so the table can hold 4294967295 and the int64 minimum.
    std::int64_t numerator, denominator;
    const char* text;
};

class FractionText : public ::testing::TestWithParam<FractionCase> {};

TEST_P(FractionText, LowestTerms)
{
    const FractionCase& c = GetParam();
    // Going by the rows, fraction_text reduces by the common divisor and puts the sign on the
    // numerator. It drops a denominator of one and leaves zero denominators unreduced.
    EXPECT_EQ(fraction_text(c.numerator, c.denominator).toStdString(), c.text);
}

// Traces: 10/2000 has common divisor 10 and gives "1/200"; 335872000/1677721600 divides by 1638400
// and gives "205/1024"; -1/-3 gives "1/3".
INSTANTIATE_TEST_SUITE_P(
    Table, FractionText,
    ::testing::Values(FractionCase{1, 200, "1/200"}, FractionCase{10, 2000, "1/200"},
                      FractionCase{183, 10, "183/10"}, FractionCase{50, 1, "50"},
                      FractionCase{28, 10, "14/5"}, FractionCase{8, 1, "8"}, FractionCase{16, 2, "8"},
                      FractionCase{0, 1, "0"}, FractionCase{0, 7, "0"}, FractionCase{-1, 3, "-1/3"},
                      FractionCase{1, -3, "-1/3"}, FractionCase{-1, -3, "1/3"},
                      FractionCase{-2, 2, "-1"}, FractionCase{-10, 30, "-1/3"},
                      FractionCase{335872000, 1677721600, "205/1024"},
                      FractionCase{4294967295, 4294967295, "1"},
                      FractionCase{4294967295, 2, "4294967295/2"},
                      FractionCase{-2147483648, 1, "-2147483648"},
                      FractionCase{-2147483648, -2147483648, "1"},
                      FractionCase{std::numeric_limits<std::int64_t>::min(), 1,
                                   "-9223372036854775808"},
                      // Zero denominators stay as stored, so parsing fails.
                      FractionCase{5, 0, "5/0"}, FractionCase{0, 0, "0/0"},
                      FractionCase{-3, 0, "-3/0"}),
    qm_test::NameBy<&FractionCase::text>());

// Every small fraction, once turned into text, must parse back to the same double as dividing its
// two parts directly.
TEST(FractionText, ParsesBackToTheSameQuotient)
{
    // The numerator 0 and the denominator 1 are included so that whole-number results, printed
    // without a slash, are covered.
    for (std::int64_t n : {-30, -7, -1, 0, 1, 3, 28, 183, 1000})
        for (std::int64_t d : {1, 2, 3, 5, 10, 30, 200}) {
            const auto parsed = parse_number(fraction_text(n, d));
            ASSERT_TRUE(parsed) << n << "/" << d;
            const double value = parsed->is_integer ? parsed->integer.toDouble() : parsed->quotient;
            // Exact equality holds because both sides round the same rational value once. For
            // example, 28/10 prints "14/5", and both divisions yield the double nearest 2.8.
            EXPECT_EQ(value, static_cast<double>(n) / static_cast<double>(d)) << n << "/" << d;
        }
}

} // namespace
