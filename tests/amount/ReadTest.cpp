/*
 * Checks the way from text to double. IsNumber and ReadAmount take what a person may write, by the
 * grouping and decimal characters of a NumberSymbols, and share one grammar and one range;
 * ReadDouble takes plain decimal text only and refuses the rest with nullopt. Tables fix the
 * grammar and the limits, and generated short amounts are compared with a reading through
 * ext::Extended. Only the ReadDouble test touches process-wide state, the C locale, which it sets
 * back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Symbols.h"
#include "amount/Amount.h"
#include "extended/Extended.h"

namespace {

// A decimal character of two bytes beside a grouping character of three.
const amount::NumberSymbols kArabicDecimal{"\u202f", "\u066b", 2};

struct ReadCase {
  std::string name;
  std::string text;
  amount::NumberSymbols symbols;
  // Kept apart from the value because a 0 from ReadAmount may be a real zero or a refused text.
  bool isNumber;
  double value;  // what ReadAmount gives: 0 for what is no number
};
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadTest : public testing::TestWithParam<ReadCase> {};

// Both functions run on the same text, so that they cannot drift apart on what counts as a number.
// The comparison of doubles takes -0 and 0 as equal, so the sign of a zero is not checked here.
// The value is also printed in hexadecimal, where a difference in the last bit is visible.
TEST_P(ReadTest, ReadsByTheGrammarAndTheRange) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(amount::IsNumber(c.text, c.symbols), c.isNumber);
  const double read = amount::ReadAmount(c.text, c.symbols);
  EXPECT_EQ(read, c.value) << std::hexfloat << read;
}

// The largest magnitude that is accepted, which is less than the largest double, about 1.797e308.
constexpr double kMaxReadable = 1.7e308;

INSTANTIATE_TEST_SUITE_P(
    Grammar, ReadTest,
    testing::Values(ReadCase{"Empty", "", kEnglish, false, 0},
                    ReadCase{"Integer", "1234", kEnglish, true, 1234},
                    ReadCase{"GroupedAnywhere", "1,2,,34.5,0", kEnglish, true, 1234.5},
                    ReadCase{"LoneDecimalReadsZero", ".", kEnglish, true, 0},
                    ReadCase{"SignedLoneDecimal", "-.", kEnglish, true, 0},
                    ReadCase{"ExponentWithoutDigits", "1e", kEnglish, true, 1},
                    ReadCase{"ExponentSignWithoutDigits", "1e-", kEnglish, true, 1},
                    ReadCase{"Exponent", "2.5E3", kEnglish, true, 2500},
                    ReadCase{"NegativeExponent", "25e-1", kEnglish, true, 2.5},
                    ReadCase{"LeadingAndTrailingSpaces", "  -12.5  ", kEnglish, true, -12.5},
                    ReadCase{"PlusSign", "+7", kEnglish, true, 7},
                    ReadCase{"LoneMinus", "-", kEnglish, false, 0},
                    ReadCase{"LonePlus", "+", kEnglish, false, 0},
                    ReadCase{"ExponentNeedsAMantissa", "e5", kEnglish, false, 0},
                    ReadCase{"SpaceInsideTheNumber", "1 2", kEnglish, false, 0},
                    ReadCase{"SpaceAfterTheSign", "- 1", kEnglish, false, 0},
                    ReadCase{"TabIsNoBlank", "\t1", kEnglish, false, 0},
                    ReadCase{"NoBreakSpaceIsNoBlank", "\u00a01", kEnglish, false, 0},
                    ReadCase{"ArabicIndicDigitsAreNoDigits", "\u0661", kEnglish, false, 0},
                    ReadCase{"Letters", "abc", kEnglish, false, 0},
                    ReadCase{"TwoDecimalCharacters", "1.2.3", kEnglish, false, 0},
                    ReadCase{"InfinityIsNoNumber", "inf", kEnglish, false, 0},
                    ReadCase{"HexIsNoNumber", "0x10", kEnglish, false, 0},
                    ReadCase{"MalformedUtf8", "1\xff", kEnglish, false, 0},
                    // Dropping the narrow space between the two halves of a broken U+066B
                    // would join them into the decimal character: "1٫5" would read 1.5.
                    ReadCase{"MalformedBytesJoinedByDroppingGrouping",
                             "1\xd9"
                             "\u202f"
                             "\xab"
                             "5",
                             kArabicDecimal, false, 0},
                    ReadCase{"GermanDecimal", "1.234,5", kGerman, true, 1234.5},
                    ReadCase{"PointIsNotTheGermanDecimal", "1234.5", kGerman, true, 12345},
                    ReadCase{"EnglishCommaIsGrouping", "1234,5", kEnglish, true, 12345},
                    ReadCase{"CommaIsNoDecimalWithoutGrouping", "1,5", kNoGrouping, false, 0},
                    ReadCase{"NarrowSpaceGrouping", "1\u202f234,5", kNarrowSpace, true, 1234.5},
                    ReadCase{"ExtendedThenDouble", "0.1", kEnglish, true, 0.1},
                    ReadCase{"ManyDigitsRoundOnce",
                             "1.00000000000000011102230246251565404236316680908203125", kEnglish,
                             true, 1.0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A text that starts with the decimal character is a number only if the rest of it is.
INSTANTIATE_TEST_SUITE_P(
    LeadingDecimal, ReadTest,
    testing::Values(ReadCase{"DecimalThenLetters", ".x745", kEnglish, false, 0},
                    ReadCase{"DecimalSpaceDigit", ". 4", kEnglish, false, 0},
                    ReadCase{"DecimalThenWord", ".abc", kEnglish, false, 0},
                    ReadCase{"DecimalThenMinus", ".-", kEnglish, false, 0},
                    ReadCase{"TwoDecimals", "..", kEnglish, false, 0},
                    ReadCase{"DecimalThenPlus", ".+", kEnglish, false, 0},
                    ReadCase{"SignedDecimalThenLetter", "-.x", kEnglish, false, 0},
                    ReadCase{"PlusDecimalThenLetter", "+.x", kEnglish, false, 0},
                    ReadCase{"BlankDecimalThenLetter", " .x", kEnglish, false, 0},
                    ReadCase{"GroupedAfterTheDecimal", "-.x1,234,567", kEnglish, false, 0},
                    ReadCase{"GermanDecimalThenLetters", ",x745", kGerman, false, 0},
                    ReadCase{"GermanSignedDecimalThenLetter", "-,x", kGerman, false, 0},
                    ReadCase{"PlusDecimal", "+.", kEnglish, true, 0},
                    ReadCase{"BlanksAroundTheDecimal", " . ", kEnglish, true, 0},
                    ReadCase{"DecimalWithExponent", ".e21", kEnglish, true, 0},
                    ReadCase{"GermanLoneDecimal", ",", kGerman, true, 0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The limits apply to the decimal value and not to the double it would round to: 4.9e-324 is
// refused although its nearest double is the smallest subnormal, the same one that 5e-324 gives.
// Zero is exempt from the lower limit, whatever its exponent. A text out of range reads as 0, like
// one that breaks the grammar.
INSTANTIATE_TEST_SUITE_P(
    Range, ReadTest,
    testing::Values(
        ReadCase{"Zero", "0", kEnglish, true, 0},
        ReadCase{"ZeroWithAHugeExponent", "0e99999", kEnglish, true, 0},
        ReadCase{"UpperLimit", "1.7e308", kEnglish, true, kMaxReadable},
        ReadCase{"NegativeUpperLimit", "-1.7e308", kEnglish, true, -kMaxReadable},
        ReadCase{"AboveTheUpperLimit", "1.7000000000000001e308", kEnglish, false, 0},
        ReadCase{"LargestDoubleIsAboveTheLimit", "1.7976931348623157e308", kEnglish, false, 0},
        ReadCase{"BeyondTheDoubleRange", "1e400", kEnglish, false, 0},
        ReadCase{"BeyondTheExtendedRange", "1e5000", kEnglish, false, 0},
        ReadCase{"LowerLimit", "5e-324", kEnglish, true, std::numeric_limits<double>::denorm_min()},
        ReadCase{"BelowTheLowerLimit", "4.9e-324", kEnglish, false, 0},
        ReadCase{"FarBelowTheLowerLimit", "1e-400", kEnglish, false, 0},
        ReadCase{"SmallestNormal", "2.2250738585072014e-308", kEnglish, true,
                 std::numeric_limits<double>::min()}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Text such as 1.7e308 minus a hair: beyond double precision, inside the extended one.
TEST(ReadRange, TheLimitIsTakenAtExtendedPrecision) {
  // These texts differ from the limit by less than the 17 digits that tell doubles apart, so a
  // comparison made after rounding to double could not separate them.
  EXPECT_TRUE(amount::IsNumber("1.69999999999999999999e308", kEnglish));
  EXPECT_FALSE(amount::IsNumber("1.70000000000000000100e308", kEnglish));
}

// The range is judged after the exponent is applied, not by the length of the text. The digits
// alone stand for 1e10000 and are refused, but with e-9990 they give 1e10. In the other direction,
// 1 at the 10,000th decimal is 1e-10000, and e10003 brings it to 1e3.
TEST(ReadLongText, ATenThousandDigitNumberReadsAsItsValue) {
  const std::string digits = "1" + std::string(10'000, '0');
  EXPECT_FALSE(amount::IsNumber(digits, kEnglish));
  EXPECT_EQ(amount::ReadAmount(digits + "e-9990", kEnglish), 1e10);
  EXPECT_EQ(amount::ReadAmount("0." + std::string(9'999, '0') + "1e10003", kEnglish), 1e3);
}

}  // namespace

// Short amounts are read by an exact division instead of from their text: both must give the
// same double for every kind of short amount, including those where rounding twice (decimal to
// extended to double) differs from rounding once.
TEST(ReadShortAmounts, AgreeWithReadingTheTextAtExtendedPrecision) {
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat in short cycles, which the small remainders below
    // would pick up, so the upper 53 bits are used.
    return state >> 11;
  };
  for (int i = 0; i < 200'000; ++i) {
    const int digits = 1 + static_cast<int>(next() % 17);  // both sides of the short path's limit
    // From none to all of the digits may be decimals. With none the loop below writes no point,
    // and with all of them the text starts with the point, as in .123.
    const int decimals = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 1));
    std::string text = next() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == digits - decimals) text += '.';
      text += static_cast<char>('0' + next() % 10);
    }
    // The text has at least one digit and is in range, so the optional is taken to hold a value.
    // This is the reference: text to extended, then to double.
    const double expected = ext::Extended::FromDecimal(text)->ToDouble();
    const double read = amount::ReadAmount(text, kNoGrouping);
    // The comparison below takes -0 and 0 as equal, so the sign is checked on its own: a text such
    // as -0.00 must give a negative zero on both ways.
    ASSERT_EQ(std::signbit(read), std::signbit(expected)) << text;
    ASSERT_EQ(read, expected) << text << " " << std::hexfloat << read << " " << expected;
  }
}

// A workbook's numbers, read correctly rounded and whatever the C locale is.
TEST(ReadDouble, ReadsWholeDecimalTextsOnly) {
  EXPECT_EQ(amount::ReadDouble("-1.5e3"), -1500);
  EXPECT_EQ(amount::ReadDouble("0.1"), 0.1);
  EXPECT_EQ(amount::ReadDouble(".5"), 0.5);
  EXPECT_EQ(amount::ReadDouble("140000.00000000003"), 140000.00000000003);
  // Lies between the largest subnormal and the smallest normal double, where a slightly inexact
  // conversion easily picks the wrong neighbour.
  EXPECT_EQ(amount::ReadDouble("2.2250738585072011e-308"), 2.2250738585072011e-308);
  // Too small a number becomes zero, while one too large, 1e999 below, is refused.
  EXPECT_EQ(amount::ReadDouble("1e-400"), 0.0);
  // Stricter than ReadAmount, which accepts a plus sign, blanks at the ends, a lone decimal
  // character and an exponent mark without digits.
  for (const char* refused :
       {"+1", "1e999", "", ".", "1e", " 1", "1 ", "0x10", "inf", "nan", "1,5"})
    EXPECT_EQ(amount::ReadDouble(refused), std::nullopt) << refused;
  // setlocale returns the name of the locale now in force, or null when the machine lacks it and
  // nothing has changed. The pointer serves below just to tell the two apart; without the locale,
  // the next check runs under the old one.
  char* const previous = setlocale(LC_NUMERIC, "de_DE.UTF-8");  // "," is its decimal character
  EXPECT_EQ(amount::ReadDouble("1.25"), 1.25);
  // The locale belongs to the whole process, so leaving it set would change number handling in
  // tests that run later.
  if (previous) setlocale(LC_NUMERIC, "C");
}
