// Both Windows builds must round alike: the i686 one computes in SSE2 doubles, as x64 does, not
// in x87's 80-bit registers, or money, formats and the evaluator could differ by bitness.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "automation/NumberText.h"

TEST(FloatingPoint, IntermediatesAreDoubles) {
    EXPECT_EQ(FLT_EVAL_METHOD, 0);
    // Half an epsilon above 1 rounds back to 1 in a double; an 80-bit intermediate keeps it.
    volatile double half = DBL_EPSILON / 2;
    double sum = 1.0 + half;
    EXPECT_EQ(sum - 1.0, 0.0);
}

// Decimals are read as the runtime's own correctly rounded reader reads them, to the last bit,
// with the point read as a point whatever the locale says.
TEST(FloatingPoint, DecimalsReadToTheNearestDouble) {
    std::mt19937_64 random(20261213);
    auto digitsOf = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + random() % 10);
        return s;
    };
    std::vector<std::string> cases = {"0", "-0", "0.1", "1.", ".5", "123.456", "+7", "9007199254740993",
                                      "2.2250738585072011e-308", "2.2250738585072014e-308", "4.9e-324", "1e-320",
                                      "1.7976931348623157e308", "0.30000000000000004441", "1e23", "8.5e-2",
                                      "5e-324", "000000000000000000000000001.5", "1E5", "1e+5"};
    for (int i = 0; i < 20000; ++i) {
        std::string s = digitsOf(1 + random() % 25);
        if (random() % 2) s.insert(random() % (s.size() + 1), ".");
        if (random() % 2) s += "e" + std::to_string(int(random() % 700) - 350);
        cases.push_back(s);
    }
    for (const std::string& s : cases) {
        SCOPED_TRACE(s);
        double expected = 0, got = 0;
        const std::string forRuntime = s[0] == '+' ? s.substr(1) : s;
        const auto [ptr, ec] = std::from_chars(forRuntime.data(), forRuntime.data() + forRuntime.size(), expected);
        const fr::NumberParse read = fr::readDecimal(s, got);
        if (ec == std::errc()) {
            ASSERT_EQ(ptr, forRuntime.data() + forRuntime.size());
            ASSERT_EQ(read, fr::NumberParse::Ok);
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " " << expected;
        } else {
            ASSERT_EQ(ec, std::errc::result_out_of_range);
            ASSERT_EQ(read, fr::NumberParse::Overflow);
        }
    }
    for (const char* bad : {"", "+", "-", ".", "e5", "1e", "1e+", "1.2.3", "1,5", " 1", "1x", "0x10", "inf", "nan"}) {
        double v = 0;
        EXPECT_EQ(fr::readDecimal(bad, v), fr::NumberParse::NotANumber) << bad;
    }
    // A comma locale changes nothing.
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") || std::setlocale(LC_NUMERIC, "Russian")) {
        double v = 0;
        EXPECT_EQ(fr::readDecimal("12.5", v), fr::NumberParse::Ok);
        EXPECT_EQ(v, 12.5);
        std::setlocale(LC_NUMERIC, "C");
    }
}
