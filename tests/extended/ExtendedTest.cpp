#include "extended/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using ext::Extended;

// The x87's own 80-bit arithmetic, to compare with whatever `long double` is in this build (a
// double with -mlong-double-64): g++ on x86 calls its type __float80.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
constexpr bool kHaveX87 = true;
using X87 = __float80;
#else
constexpr bool kHaveX87 = std::numeric_limits<long double>::digits == 64;
using X87 = long double;
#endif

// Whether an x87 value is finite, without <cmath>, which has no overloads for __float80 where it
// is not long double.
bool IsFinite(X87 x) {
  const auto inf = static_cast<X87>(std::numeric_limits<double>::infinity());
  return x < inf && x > -inf;
}

const double kTwoTo63 = std::ldexp(1.0, -63);

// What 1 + x keeps beyond 1, seen through a subtraction that is exact.
double KeptAboveOne(double x) {
  return ((Extended(1.0) + x) - 1.0).ToDouble();
}

TEST(ExtendedRounding, KeepsSixtyFourBitsAndRoundsTiesToEven) {
  EXPECT_EQ(KeptAboveOne(kTwoTo63), kTwoTo63);                      // the last bit kept
  EXPECT_EQ(KeptAboveOne(std::ldexp(1.0, -64)), 0);                 // a tie goes to even
  EXPECT_EQ(KeptAboveOne(3 * std::ldexp(1.0, -65)), kTwoTo63);      // above the tie: up
  EXPECT_EQ(KeptAboveOne(3 * std::ldexp(1.0, -64)), 2 * kTwoTo63);  // tie from odd: up to even
}

TEST(ExtendedRounding, DoubleRoundingHappensOnlyWhereAsked) {
  // 1 + 2^-53 + 2^-64 rounds to 1 + 2^-53 in extended, a tie that then goes to even: 1.
  const Extended sum = (Extended(1.0) + std::ldexp(1.0, -53)) + std::ldexp(1.0, -64);
  EXPECT_EQ(sum.ToDouble(), 1.0);
  EXPECT_EQ((Extended(1.0) / 3.0).ToDouble(), 1.0 / 3.0);
}

TEST(ExtendedRange, GoesBeyondTheDoubleRangeAndTrapsOnlyWhenRoundingToDouble) {
  const double max = std::numeric_limits<double>::max();
  const Extended big = Extended(max) * 16.0;
  EXPECT_THROW(big.ToDouble(), ext::FloatingPointOverflow);
  EXPECT_EQ((big / 32.0).ToDouble(), max / 2);
  EXPECT_THROW((Extended(-max) - max).ToDouble(), ext::FloatingPointOverflow);
  const Extended tiny = Extended(std::ldexp(1.0, -1000)) * std::ldexp(1.0, -1000);
  EXPECT_FALSE(tiny.IsZero());
  EXPECT_EQ(tiny.ToDouble(), 0);
  EXPECT_EQ((tiny * std::ldexp(1.0, 1000)).ToDouble(), std::ldexp(1.0, -1000));
}

// Multiplies by 2^exponent in steps that each stay exact within the double range.
Extended Scaled(Extended x, int exponent) {
  for (; exponent > 1000; exponent -= 1000) x = x * std::ldexp(1.0, 1000);
  for (; exponent < -1000; exponent += 1000) x = x * std::ldexp(1.0, -1000);
  return x * std::ldexp(1.0, exponent);
}

TEST(ExtendedRange, SubnormalsKeepFewerBitsAsOnTheX87) {
  const Extended subnormal = Scaled(1.0, -16440);  // five bits above the smallest, 2^-16445
  EXPECT_FALSE(subnormal.IsZero());
  EXPECT_EQ(Scaled(subnormal, 16440).ToDouble(), 1.0);
  EXPECT_TRUE(Scaled(subnormal, -6).IsZero()) << "below 2^-16445 nothing is left";
  // 2^-16440 + 2^-16446 is a tie between two subnormals: it goes to the even one
  EXPECT_EQ(Scaled(subnormal + Scaled(1.0, -16446), 16440).ToDouble(), 1.0);
  EXPECT_EQ(Scaled(subnormal + Scaled(3.0, -16446), 16440).ToDouble(), 1.0 + 1.0 / 16);
}

TEST(ExtendedDecimal, ReadsPlainDecimalsCorrectlyRounded) {
  EXPECT_EQ(Extended::FromDecimal("0.1")->ToDouble(), 0.1);
  EXPECT_EQ(Extended::FromDecimal("+5")->ToDouble(), 5);
  EXPECT_EQ(Extended::FromDecimal("-2.5e3")->ToDouble(), -2500);
  EXPECT_EQ(Extended::FromDecimal("5.")->ToDouble(), 5);
  EXPECT_EQ(Extended::FromDecimal(".5")->ToDouble(), 0.5);
  EXPECT_TRUE(Extended::FromDecimal("-0")->IsZero());
  EXPECT_TRUE(Extended::FromDecimal("0e999999")->IsZero());
  // 1 + 2^-63 exactly: kept by the extended reader, lost by a double one
  const auto exact =
      Extended::FromDecimal("1.000000000000000000108420217248550443400745280086994171142578125");
  EXPECT_EQ((*exact - 1.0).ToDouble(), kTwoTo63);
  EXPECT_EQ(Extended::FromDecimal("1.7e308"), Extended::FromDecimal("17e307"));
  EXPECT_LT(*Extended::FromDecimal("1.7e308"), *Extended::FromDecimal("1.7000000000000000001e308"));
  EXPECT_FALSE(Extended::FromDecimal("1e-4940")->IsZero()) << "a subnormal extended";
}

TEST(ExtendedDecimal, RefusesWhatIsNoPlainDecimalOrOutOfRange) {
  for (const char* text : {"", "+", "-", ".", "e5", "1e", "1e+", "inf", "nan", "0x10", " 1", "1 ",
                           "1,5", "1e5000", "-1e5000", "1e-5000"})
    EXPECT_FALSE(Extended::FromDecimal(text).has_value()) << '"' << text << '"';
}

TEST(ExtendedCompare, OrdersAndTakesMagnitudes) {
  EXPECT_LT(Extended(-3.0), Extended(2.0));
  EXPECT_EQ(Extended(-3.0).Abs(), Extended(3.0));
  EXPECT_EQ(Extended(0.0), Extended(-0.0));
  EXPECT_TRUE(Extended(-0.0).IsZero());
  EXPECT_GT(Extended(1.0) + std::ldexp(1.0, -63), Extended(1.0));
}

}  // namespace

namespace {

std::uint64_t Bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double FromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

// Every double comes in exactly and goes back unchanged, signed zeros and subnormals too; where
// the machine has an x87, results of every size round to double as the x87 rounds them.
TEST(ExtendedConversion, DoublesInAndOutAsOnTheX87) {
  const double max = std::numeric_limits<double>::max();
  const double smallest = std::numeric_limits<double>::denorm_min();
  const double normal = std::numeric_limits<double>::min();
  for (const double x : {0.0, -0.0, smallest, -smallest, normal - smallest, normal, -normal, 1.0,
                         -1.5, 0.1, max, -max, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(Bits(Extended(x).ToDouble()), Bits(x)) << std::hexfloat << x;
  EXPECT_TRUE(std::isnan(Extended(std::nan("")).ToDouble()));
  // results below the normal doubles round to the subnormal grid, once
  EXPECT_EQ((Extended(normal) * 0.75).ToDouble(), normal * 0.75);
  EXPECT_EQ((Extended(smallest) / 2.0).ToDouble(), 0.0);           // a tie goes to even: 0
  EXPECT_EQ((Extended(smallest) * 1.5).ToDouble(), 2 * smallest);  // a tie from odd: up
  std::uint64_t state = 3;
  for (int i = 0; i < 200'000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double a = FromBits(state & 0x7FF0'0000'0000'0000ULL ? state : state | (1ULL << 60));
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double b = FromBits((state & ~(0x7FFULL << 52)) | ((state >> 52 & 0x3F) + 990) << 52);
    if (std::isnan(a)) continue;  // MPFR keeps no payload
    ASSERT_EQ(Bits(Extended(a).ToDouble()), Bits(a)) << std::hexfloat << a;
    if constexpr (kHaveX87) {
      for (int operation = 0; operation < 3; ++operation) {
        const Extended e = operation == 0   ? Extended(a) * b
                           : operation == 1 ? Extended(a) / b
                                            : Extended(a) + b;
        const X87 x = operation == 0   ? static_cast<X87>(a) * b
                      : operation == 1 ? static_cast<X87>(a) / b
                                       : static_cast<X87>(a) + b;
        const double expected = static_cast<double>(x);
        if (std::isinf(expected) && IsFinite(x)) {
          ASSERT_THROW(e.ToDouble(), ext::FloatingPointOverflow) << std::hexfloat << a << " " << b;
        } else if (!std::isnan(expected)) {
          ASSERT_EQ(Bits(e.ToDouble()), Bits(expected)) << std::hexfloat << a << " " << b;
        }
      }
    }
  }
}

namespace {

// An extended value as two doubles, its rounding and the rest, which is exact: together they
// show all 64 bits of a value within the double range.
struct Parts {
  double rounded;
  double rest;
  bool operator==(const Parts&) const = default;
};

[[maybe_unused]] Parts PartsOf(const Extended& e) {
  const double rounded = e.ToDouble();
  return {rounded, (e - rounded).ToDouble()};
}

[[maybe_unused]] Parts PartsOf(X87 x) {
  const auto rounded = static_cast<double>(x);
  return {rounded, static_cast<double>(x - rounded)};
}

}  // namespace

// Sums, differences, products and quotients of full 64-bit operands, close and far apart in
// size, with carries, cancellations and ties, are bit for bit the x87's.
TEST(ExtendedArithmetic, SixtyFourBitOperandsAsOnTheX87) {
  if constexpr (kHaveX87) {
    std::uint64_t state = 11;
    const auto next = [&state] {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return state;
    };
    // a random double in [1, 2), with its last bits often all ones or all zeros
    const auto randomSignificand = [&next] {
      const std::uint64_t r = next();
      std::uint64_t fraction = r >> 12;
      if ((r & 3) == 0) fraction |= 0xFFFFF;
      if ((r & 3) == 1) fraction &= ~0xFFFFFULL;
      return FromBits((0x3FFULL << 52) | fraction);
    };
    for (int i = 0; i < 300'000; ++i) {
      const std::uint64_t shape = next();
      // a: a product of two doubles, so 64 significant bits; b: close to it, or far from it
      const double a1 = randomSignificand(), a2 = randomSignificand();
      const double b1 = (shape & 1) != 0 ? a1 : randomSignificand();
      const double b2 = (shape & 2) != 0 ? std::nextafter(a2, 3.0) : randomSignificand();
      const int apart = static_cast<int>((shape >> 8) % 140) - 70;
      const double scale = std::ldexp((shape & 4) != 0 ? -1.0 : 1.0, apart);
      const Extended a = Extended(a1) * a2;
      const Extended b = (Extended(b1) * b2) * scale;
      const X87 x = static_cast<X87>(a1) * a2;
      const X87 y = static_cast<X87>(b1) * b2 * scale;
      ASSERT_EQ(PartsOf(a), PartsOf(x));
      ASSERT_EQ(PartsOf(b), PartsOf(y));
      const auto operands = [&] {
        return ::testing::Message()
               << std::hexfloat << a1 << " " << a2 << " " << b1 << " " << b2 << " " << scale;
      };
      ASSERT_EQ(PartsOf(a + b), PartsOf(x + y)) << operands();
      ASSERT_EQ(PartsOf(a - b), PartsOf(x - y)) << operands();
      ASSERT_EQ(PartsOf(b - a), PartsOf(y - x)) << operands();
      ASSERT_EQ(PartsOf(a * b), PartsOf(x * y)) << operands();
      ASSERT_EQ(PartsOf(a / b), PartsOf(x / y)) << operands();
      ASSERT_EQ(PartsOf(a / b1), PartsOf(x / b1)) << operands();
      ASSERT_EQ(PartsOf(a / 12.0), PartsOf(x / static_cast<X87>(12.0))) << operands();
    }
  } else {
    GTEST_SKIP() << "no x87 here";
  }
}

TEST(ExtendedArithmetic, ZerosAndSignsAsInEveryIeeeFormat) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double a : {0.0, -0.0, 1.5, -1.5, inf})
    for (const double b : {0.0, -0.0, 1.5, -1.5}) {
      EXPECT_EQ(Bits((Extended(a) + b).ToDouble()), Bits(a + b)) << a << " + " << b;
      EXPECT_EQ(Bits((Extended(a) - b).ToDouble()), Bits(a - b)) << a << " - " << b;
      if (std::isinf(a) && b == 0) {  // the sign of a NaN is the machine's
        EXPECT_TRUE(std::isnan((Extended(a) * b).ToDouble()));
      } else {
        EXPECT_EQ(Bits((Extended(a) * b).ToDouble()), Bits(a * b)) << a << " * " << b;
      }
    }
}
