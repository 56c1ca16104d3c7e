#include "amount/Shown.h"

#include <cmath>
#include <string>

#include "amount/Amount.h"

namespace amount {
namespace {

const NumberSymbols kPlain{"", ".", 2};
// from here on a figure's cents would not fit in 63 bits; amounts are shown with their digits
// up to 1e18
constexpr double kCentsBeyond = 9e16;

}  // namespace

std::optional<std::int64_t> ShownCents(double figure) {
  const double magnitude = std::fabs(figure);
  if (!(magnitude < kCentsBeyond)) return std::nullopt;
  std::int64_t cents = 0;
  if (magnitude >= 1)
    if (const std::optional<std::uint64_t> digits = ShownDigitsAwayFromHalf(magnitude, 2))
      cents = static_cast<std::int64_t>(*digits);
  if (cents == 0) {
    // the text decides: below 1, and within a hair of a half cent
    for (const char c : FormatAmount(magnitude, "0.00", kPlain))
      if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return std::signbit(figure) ? -cents : cents;
}

double ShownDifference(double a, double b) {
  const std::optional<std::int64_t> shownA = ShownCents(a);
  const std::optional<std::int64_t> shownB = ShownCents(b);
  if (!shownA || !shownB) return a - b;  // double subtraction: the exact difference rounded once
  // each below 9e18 in magnitude: their difference fits in 64 bits without its sign
  const bool negative = *shownA < *shownB;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(*shownB) - static_cast<std::uint64_t>(*shownA)
               : static_cast<std::uint64_t>(*shownA) - static_cast<std::uint64_t>(*shownB);
  // read as decimal text, so that even beyond 2^53 cents it is rounded once
  std::string text = std::to_string(magnitude / 100) + "." +
                     static_cast<char>('0' + magnitude % 100 / 10) +
                     static_cast<char>('0' + magnitude % 10);
  const double value = *ReadDouble(text);
  return negative ? -value : value;
}

}  // namespace amount
