/*
 * Checks how amounts become text: FormatAmount under a format string and a set of symbols,
 * ShownDigitsAwayFromHalf for the shown digits as one integer, and ShortestText for the shortest
 * text of a double. Fixed tables pin rounding, sections and symbols by results written out by
 * hand. Generated doubles are then compared with a second, slower way to the same digits, built on
 * fmt's scientific output, and with std::to_chars where the library has it. The generators start
 * from fixed seeds, so a failing value comes back on the next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Symbols.h"
#include "amount/Amount.h"
#include "tax/SalaryFigures.h"

namespace {

using amount::FormatAmount;

struct DisplayCase {
  // Becomes the last part of the test's name, so gtest needs it unique within the suite and free
  // of blanks and punctuation.
  std::string name;
  double amount;
  std::string integerShown;  // by "#,##0;-#,##0;0"
  std::string moneyShown;    // by ",0.00;(,0.00)"
};
// gtest calls this when it describes a parameter; without it a failure would show the struct as
// raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, ShowsTheAmountByBothFieldFormats) {
  const DisplayCase& c = GetParam();
  EXPECT_EQ(FormatAmount(c.amount, kInteger, kEnglish), c.integerShown);
  EXPECT_EQ(FormatAmount(c.amount, kMoney, kEnglish), c.moneyShown);
}

// Rounding comes before the choice of section: -0.004 rounds to zero at two decimals and shows as
// 0.00 without parentheses, while -0.005 rounds to a cent and keeps them. From 1e18 on the format
// gives way to a mantissa of up to 15 significant digits and an exponent, so -1e20 gets a minus
// sign even under the format with parentheses. LargestBelowScientific is the last double before
// that limit, since doubles there lie 128 apart.
INSTANTIATE_TEST_SUITE_P(
    Amounts, DisplayTest,
    testing::Values(DisplayCase{"Zero", 0, "0", "0.00"},
                    DisplayCase{"NegativeZero", -0.0, "0", "0.00"},
                    DisplayCase{"SmallPositive", 0.4, "0", "0.40"},
                    DisplayCase{"SmallNegative", -0.4, "0", "(0.40)"},
                    DisplayCase{"NegativeRoundingToZero", -0.004, "0", "0.00"},
                    DisplayCase{"NegativeHalfCentRoundsAway", -0.005, "0", "(0.01)"},
                    DisplayCase{"NegativeHalfRoundsAway", -0.5, "-1", "(0.50)"},
                    DisplayCase{"Thousands", 1234.5, "1,235", "1,234.50"},
                    DisplayCase{"NegativeThousands", -1234.5, "-1,235", "(1,234.50)"},
                    DisplayCase{"Millions", 1234567.891, "1,234,568", "1,234,567.89"},
                    DisplayCase{"EighthRoundsUp", 0.125, "0", "0.13"},
                    // the double nearest 2.675 lies below it
                    DisplayCase{"DoubleBelowTheHalf", 2.675, "3", "2.67"},
                    DisplayCase{"CarryThroughNines", 999999.996, "1,000,000", "1,000,000.00"},
                    DisplayCase{"LargestBelowScientific", 999999999999999872.0,
                                "999,999,999,999,999,872", "999,999,999,999,999,872.00"},
                    DisplayCase{"ScientificFrom1e18", 1e18, "1E18", "1E18"},
                    DisplayCase{"NegativeScientific", -1e20, "-1E20", "-1E20"},
                    DisplayCase{"ScientificMantissa", 1.5e18, "1.5E18", "1.5E18"},
                    DisplayCase{"ScientificRoundsTo15Digits", 1.234567890123456789e19,
                                "1.23456789012346E19", "1.23456789012346E19"},
                    DisplayCase{"ScientificCarries", 9.9999999999999999e20, "1E21", "1E21"},
                    DisplayCase{"LargestDouble", std::numeric_limits<double>::max(),
                                "1.79769313486232E308", "1.79769313486232E308"},
                    DisplayCase{"Subnormal", 5e-324, "0", "0.00"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// The 18 significant digits come first and only then the half-away rounding: the double
// nearest 1000.005 is 1000.00499999999999545..., whose 18 digits are 1000.00500000000000.
// Below 18 digits, a double just under the half stays under it.
TEST(FormatDigits, EighteenDigitsThenHalfAwayFromZero) {
  EXPECT_EQ(FormatAmount(1000.005, kMoney, kEnglish), "1,000.01");
  EXPECT_EQ(FormatAmount(-1000.005, kMoney, kEnglish), "(1,000.01)");
  EXPECT_EQ(FormatAmount(0.285, kMoney, kEnglish), "0.28");  // 0.284999999999999976 at 18
  // the shown digits as a number, where one step finds them
  EXPECT_EQ(amount::ShownDigitsAwayFromHalf(1234.5, 2), 123450u);
  // At two decimals this value sits so close to a half that one step does not settle it. The
  // function then gives no number at all, although FormatAmount above still finds 1,000.01.
  EXPECT_EQ(amount::ShownDigitsAwayFromHalf(1000.005, 2), std::nullopt);
}

// The figures are formatted from the doubles that Calculate leaves, so a change in the order of
// its arithmetic can fail this test even if the formula stays equal on paper. The two shown
// amounts still add up to the total: 245,000.52 + 2,155,002.48 = 2,400,003.00.
TEST(FormatFigures, AnnualTaxOfATotalOf2400003ShowsAsComputedNotAsExactDecimal) {
  tax::SalaryFigures f{};
  f.Gratuity = 2'400'003;
  tax::Calculate(f, tax::SalarySchedule());
  EXPECT_EQ(FormatAmount(f.AnnualTax, kMoney, kEnglish), "245,000.52");
  EXPECT_EQ(FormatAmount(f.AnnualIncome, kMoney, kEnglish), "2,155,002.48");
}

struct FormatCase {
  std::string name;
  double amount;
  // Up to three sections split by semicolons: for positive amounts, for negative ones and for
  // zero.
  std::string format;
  amount::NumberSymbols symbols;
  std::string shown;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, Shows) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatAmount(c.amount, c.format, c.symbols), c.shown);
}

// An absent or empty negative section falls back to the first one with a minus sign in front, so
// -5 under "0;;zero" shows -5. A written negative section brings its own sign or parentheses. The
// zero section is chosen by the rounded amount: -0.2 under "0;(0);nil" shows nil. NaN and the
// infinities ignore the format altogether.
INSTANTIATE_TEST_SUITE_P(
    FormatsAndLocales, FormatTest,
    testing::Values(
        FormatCase{"GermanMoney", 1234.5, kMoney, kGerman, "1.234,50"},
        FormatCase{"GermanScientific", 1.5e18, kMoney, kGerman, "1,5E18"},
        FormatCase{"NarrowSpaceGrouping", 1234567, kInteger, kNarrowSpace, "1\u202f234\u202f567"},
        FormatCase{"NoGroupingCharacter", 1234567.5, kMoney, kNoGrouping, "1234567.50"},
        FormatCase{"NoCommaNoGrouping", 1234567, "0", kEnglish, "1234567"},
        FormatCase{"OptionalDecimalsDropped", 12, "0.##", kEnglish, "12"},
        FormatCase{"OptionalDecimalsKept", 12.5, "0.##", kEnglish, "12.5"},
        FormatCase{"MinimumIntegerDigits", 7, "000", kEnglish, "007"},
        FormatCase{"HashShowsNothingForZero", 0, "#", kEnglish, ""},
        FormatCase{"LiteralsCopied", 5, "Rs 0.00 only", kEnglish, "Rs 5.00 only"},
        FormatCase{"QuotedLiteral", 5, "0 'Rs.'", kEnglish, "5 Rs."},
        FormatCase{"NoNegativeSectionAddsMinus", -5, "0.00", kEnglish, "-5.00"},
        FormatCase{"EmptyNegativeSectionUsesFirst", -5, "0;;zero", kEnglish, "-5"},
        FormatCase{"ZeroSection", 0, "0;-0;nil", kEnglish, "nil"},
        FormatCase{"RoundsToZeroUsesZeroSection", -0.2, "0;(0);nil", kEnglish, "nil"},
        FormatCase{"NotANumber", std::nan(""), kMoney, kEnglish, "NAN"},
        FormatCase{"Infinity", -std::numeric_limits<double>::infinity(), kMoney, kEnglish, "-INF"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

}  // namespace

// Every amount shows the digits of its 18 significant ones, as a general conversion gives
// them, rounded again to the decimals shown; amounts from 1 to 1e18 take an exact integer path
// that must agree with it.
TEST(FormatDigits, EighteenSignificantDigitsAgreeWithTheGeneralConversion) {
  std::uint64_t state = 99;
  auto next = [&state] {
    // Unsigned arithmetic wraps modulo 2^64 by definition, and the sequence depends on that.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state;
  };
  auto expected = [](double x) {  // from to_chars, written as "0.##################" shows it
    // One digit, the point and 17 more digits make 18 significant ones: 1234.5 gives
    // 1.23450000000000000e+03.
    const std::string text = fmt::format("{:.17e}", x);
    // Leaves out the point, which stands at index 1.
    std::string digits = text.substr(0, 1) + text.substr(2, 17);
    // The number of digits before the decimal point is the exponent plus one, so e+03 gives 4.
    const int point = std::stoi(text.substr(text.find('e') + 1)) + 1;
    std::string shown = point > 0 ? digits.substr(0, static_cast<std::size_t>(point)) : "0";
    // substr throws when the position is past the end, so this holds for at most 18 digits before
    // the point, that is for x below 1e18.
    std::string fraction = point >= 0 ? digits.substr(static_cast<std::size_t>(point))
                                      : std::string(static_cast<std::size_t>(-point), '0') + digits;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A whole number shows no decimal point, as its optional decimals have all been dropped.
    return fraction.empty() ? shown : shown + "." + fraction;
  };
  std::vector<double> cases = {1.0,    1.5,         999999.99999999999, 0.999999999999999999 + 1,
                               2.675,  1234567.891, 245000.52499999997, 1e17 + 8,
                               9.99e17};
  for (int i = 0; i < 300'000; ++i) {
    const std::uint64_t r = next();
    switch (i % 3) {
      case 0: {  // any double from 1 to 1e18
        // The shift leaves 53 bits, which a double holds exactly, and ldexp turns them into a
        // fraction from 0 up to but not including 1. The power of ten runs from 10^0 to 10^18, so
        // some results lie below 1; the comparison loop skips those.
        const double x = std::ldexp(static_cast<double>(r >> 11), -53) * std::pow(10.0, i % 19);
        cases.push_back(x);
        break;
      }
      case 1:  // cents
        // The remainder is at most 99,999,999,999, so these amounts end at 999,999,999.99.
        cases.push_back(static_cast<double>(r % 100'000'000'000ULL) / 100);
        break;
      default: {  // neighbours of round numbers, where ties and carries happen
        const double round = std::pow(10.0, static_cast<double>(r % 18));
        // Moves to the very next double below or above the power of ten. The one just under 10,
        // for example, has to carry through all its nines and show as 10.00.
        cases.push_back(std::nextafter(round, r & 1 ? 0.0 : 1e300));
      }
    }
  }
  // Half cents from 1000.005 to 1100.005: one in 25 of these doubles lies under the half by
  // less than half a unit of its 18th digit, so that its 18 digits reach the half.
  for (int cents = 100'000; cents < 110'000; ++cents) cases.push_back((cents + 0.5) / 100);
  // A comma goes before a digit when the count of digits from it to the end is a multiple of
  // three: in 1234567 that is before the 2 and the 5. The test for i > 0 keeps 123 from starting
  // with a comma.
  auto grouped = [](const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    return out;
  };
  // Shown with fewer decimals, the 18 digits are rounded once more, half away from zero.
  auto rounded = [](double x, int decimals) {
    const std::string text = fmt::format("{:.17e}", x);
    std::string digits = text.substr(0, 1) + text.substr(2, 17);
    int point = std::stoi(text.substr(text.find('e') + 1)) + 1;
    // The digits that stay, counted from the first: 1234.5 at two decimals keeps 4 + 2 = 6 of the
    // 18. When 18 or more are wanted there is nothing to round, and the resize further down only
    // adds zeros.
    const std::size_t keep = static_cast<std::size_t>(point + decimals);
    if (keep < digits.size()) {
      // The first dropped digit settles the rounding alone: 5 or more means at or above the half,
      // whatever follows it.
      const bool up = digits[keep] >= '5';
      digits.resize(keep);
      // Carries from the last kept digit to the left. The condition does not change inside the
      // loop, so when rounding up it ends by one of the breaks: at the first digit that is not 9,
      // or in front of all the digits.
      for (std::size_t i = keep; up; --i) {
        if (i == 0) {
          // All kept digits were nines: 999 with point 1 has become 000 and now turns into 1000
          // with point 2, which reads 10.00. Moving the point along with the new digit keeps the
          // number of decimals.
          digits.insert(digits.begin(), '1');
          ++point;
          break;
        }
        if (digits[i - 1] != '9') {
          ++digits[i - 1];
          break;
        }
        digits[i - 1] = '0';
      }
    }
    // Pads large amounts: 18 digits before the point and two decimals need 20 digits, and only 18
    // are there.
    digits.resize(static_cast<std::size_t>(point + decimals), '0');
    const std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    return decimals == 0 ? whole : whole + "." + digits.substr(static_cast<std::size_t>(point));
  };
  for (const double x : cases) {
    // The reference code above needs 1 to 18 digits before the point, and at 1e18 FormatAmount
    // changes to scientific text.
    if (!(x >= 1 && x < 1e18)) continue;
    ASSERT_EQ(amount::FormatAmount(x, "0.##################", kNoGrouping), expected(x))
        << std::hexfloat << x;
    ASSERT_EQ(amount::FormatAmount(x, "0.00", kNoGrouping), rounded(x, 2)) << std::hexfloat << x;
    // Having no result is accepted here, but a number that is given must match the reference.
    if (const std::optional<std::uint64_t> shown = amount::ShownDigitsAwayFromHalf(x, 2)) {
      std::string digits = rounded(x, 2);
      // Takes out the point, third from the end, so that 1234.50 compares as 123450.
      digits.erase(digits.size() - 3, 1);
      ASSERT_EQ(std::to_string(*shown), digits) << std::hexfloat << x;
    }
    // Both sides round from the 18 digits and not from the cents: 1.499 shows 1.50 at two decimals
    // but 1 at none.
    ASSERT_EQ(amount::FormatAmount(x, "0", kNoGrouping), rounded(x, 0)) << std::hexfloat << x;
    // the window's formats, with grouping, negatives in their own sections, padding and
    // optional decimals
    const std::string cents = rounded(x, 2);
    const std::string whole = cents.substr(0, cents.size() - 3);
    std::string money = "(";
    // This form of append copies from the given position to the end, here the point and the two
    // decimals.
    money.append(grouped(whole)).append(cents, cents.size() - 3).append(")");
    ASSERT_EQ(amount::FormatAmount(-x, ",0.00;(,0.00)", kEnglish), money) << std::hexfloat << x;
    std::string integer = "-";
    // The whole part of the cents would be wrong here, because 1234.5 has 1234 before its point
    // but shows as 1,235 without decimals.
    integer.append(grouped(rounded(x, 0)));
    ASSERT_EQ(amount::FormatAmount(-x, "#,##0;-#,##0;0", kEnglish), integer) << std::hexfloat << x;
    // The nine zeros of the format below are a minimum of integer digits, and grouping counts the
    // padding too: 1234 becomes 000,001,234.
    const std::string padded = std::string(whole.size() < 9 ? 9 - whole.size() : 0, '0') + whole;
    // Just the second decimal is optional, so at most one zero goes: 1234.50 becomes 1234.5 and
    // 1234.00 becomes 1234.0.
    const std::string optional = cents.back() == '0' ? cents.substr(0, cents.size() - 1) : cents;
    ASSERT_EQ(amount::FormatAmount(x, "#,000000000.0#", kEnglish),
              grouped(padded) + optional.substr(whole.size()))
        << std::hexfloat << x;
  }
}

// The batch's exact figures and a workbook's numbers are written as std::to_chars writes them,
// also where the C++ library has no floating-point to_chars (WebAssembly's).
TEST(ShortestText, LaysOutTheShortestDigitsAsToChars) {
  // The shorter of the fixed and the scientific layout is taken, and the fixed one on a tie: 0.001
  // and 1e-03 both have five characters, so 0.001 stays, while 1e-05 beats 0.00001.
  const std::vector<std::pair<double, std::string>> cases = {
      {0.1, "0.1"},
      {1e22, "1e+22"},
      {-0.0, "-0"},
      {0.0, "0"},
      {1e15, "1e+15"},
      {123456, "123456"},
      {0.001, "0.001"},
      {1e-5, "1e-05"},
      {140000.00000000003, "140000.00000000003"},
      {1.2345678901234568e17, "123456789012345680"},
      {-9084901240250834944.0, "-9084901240250834944"},  // fixed wins: its exact digits
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(amount::ShortestText(value), text) << text;
#if defined(__cpp_lib_to_chars)
  // Without the macro there is nothing to compare with, and the table above is the whole test.
  std::uint64_t state = 17;
  for (int i = 0; i < 400'000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    double value;
    switch (i % 3) {
      case 0:  // any bit pattern
        // Copying the bytes is the defined way to reinterpret them. The result may be a NaN or an
        // infinity, which the isfinite check below drops.
        std::memcpy(&value, &state, sizeof value);
        break;
      case 1:  // cents
        // The shift leaves 44 bits, so the amounts end at 175,921,860,444.15.
        value = static_cast<double>(state >> 20) / 100;
        break;
      default:  // powers of ten and their neighbours, where the layouts tie
        // The remainder becomes a double before 22 is taken off, since an unsigned difference
        // would wrap. The exponents run from -22 to 21.
        value = std::nextafter(std::pow(10.0, static_cast<double>((state >> 33) % 44) - 22),
                               (state >> 40) & 1 ? 0.0 : 1e300);
    }
    if (!std::isfinite(value)) continue;
    char digits[64];
    // to_chars writes no terminating zero; the returned pointer is what marks the end of the text.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    ASSERT_EQ(amount::ShortestText(value), std::string(digits, end)) << std::hexfloat << value;
  }
#endif
}
