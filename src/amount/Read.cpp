#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "amount/Amount.h"
#include "amount/Utf8.h"
#include "extended/DecimalSyntax.h"
#include "extended/Extended.h"

namespace amount {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The range a read value must lie in, taken at extended precision from its decimal text.
const ext::Extended& Smallest() {
  static const ext::Extended value = *ext::Extended::FromDecimal("5e-324");
  return value;
}
const ext::Extended& Largest() {
  static const ext::Extended value = *ext::Extended::FromDecimal("1.7e308");
  return value;
}

// Up to 15 digits without an exponent or blanks: the digits are an exact double M and the value
// is M / 10^k with 10^k exact too, so one extended division rounds it exactly as reading the
// decimal text at extended precision does, at a fraction of the cost. Amounts typed or kept in
// payrolls are nearly all of this kind; others are read from their text.
std::optional<double> ReadShort(std::string_view text, std::string_view decimal) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int before = -1;  // the digits before the decimal character, once it is passed
  // a one-byte decimal character, as most are, compared as a byte
  const char point = decimal.size() == 1 ? decimal[0] : '\0';
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (++digits > 15) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (before < 0 &&
               (point != '\0' ? c == point
                              : !decimal.empty() && text.substr(i, decimal.size()) == decimal)) {
      before = digits;
      i += decimal.size() - 1;
    } else {
      return std::nullopt;  // an exponent, a blank, or no number: read from the text
    }
  }
  if (digits == 0) return std::nullopt;
  const int decimals = before < 0 ? 0 : digits - before;
  double value = static_cast<double>(mantissa);
  if (decimals > 0) value = (ext::Extended(value) / kPowersOfTen[decimals]).ToDouble();
  return negative ? -value : value;
}

// Parses text from which the grouping characters are already gone, building the plain ASCII
// form "[-]digits.digits[e[-]digits]" that the extended reader takes.
std::optional<double> ParseUngrouped(std::string_view text, std::string_view decimal) {
  if (const std::optional<double> exact = ReadShort(text, decimal)) return exact;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digitsFrom = [&](std::string& out) {
    const std::size_t start = i;
    while (i < n && IsDigit(text[i])) out += text[i++];
    return i - start;
  };

  while (i < n && text[i] == ' ') ++i;
  std::string plain;
  if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  std::size_t mantissaDigits = digitsFrom(plain);
  bool hasDecimal = false;
  if (!decimal.empty() && text.substr(i, decimal.size()) == decimal) {
    hasDecimal = true;
    i += decimal.size();
    plain += '.';
    mantissaDigits += digitsFrom(plain);
  }
  if (mantissaDigits == 0 && !hasDecimal) return std::nullopt;

  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    std::string exponent = "e";
    if (i < n && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    if (digitsFrom(exponent) > 0) plain += exponent;  // "1e" and "1e-" read as 1
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  if (mantissaDigits == 0) return 0.0;  // a lone decimal character, perhaps signed or scaled

  const std::optional<ext::Extended> value = ext::Extended::FromDecimal(plain);
  if (!value) return std::nullopt;  // beyond even the extended range
  if (value->IsZero()) return value->ToDouble();
  const ext::Extended magnitude = value->Abs();
  if (magnitude < Smallest() || magnitude > Largest()) return std::nullopt;
  return value->ToDouble();
}

std::optional<double> Parse(std::string_view text, const NumberSymbols& symbols) {
  const bool grouped =
      !symbols.grouping.empty() && text.find(symbols.grouping) != std::string_view::npos;
  // Plain digits with at most a sign and the decimal character, as nearly every amount is, are
  // well-formed: nothing to check first.
  if (!grouped) {
    if (const std::optional<double> exact = ReadShort(text, symbols.decimal)) return exact;
  }
  // Malformed bytes are no characters of a number; dropping grouping characters around them
  // could even join them into new ones.
  if (!utf8::IsValid(text)) return std::nullopt;
  if (!grouped) return ParseUngrouped(text, symbols.decimal);
  return ParseUngrouped(utf8::Without(text, symbols.grouping), symbols.decimal);
}

}  // namespace

std::optional<double> ReadPlainAmount(std::string_view text, std::string_view decimal) {
  return ReadShort(text, decimal);
}

std::optional<double> ReadDouble(std::string_view text) {
  bool nonZero;
  if (!ext::detail::IsPlainDecimal(text, nonZero) || text.starts_with('+')) return std::nullopt;
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  if (c == locale_t{}) return std::nullopt;  // out of memory even for "C": nothing is read
  const std::string terminated(text);
  char* end = nullptr;
  // correctly rounded; what lies below the doubles rounds to a subnormal or to 0
  const double value = strtod_l(terminated.c_str(), &end, c);
  if (end != terminated.c_str() + terminated.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ParseAmount(std::string_view text, const NumberSymbols& symbols) {
  return Parse(text, symbols);
}

double ReadAmount(std::string_view text, const NumberSymbols& symbols) {
  return Parse(text, symbols).value_or(0.0);
}

bool IsNumber(std::string_view text, const NumberSymbols& symbols) {
  return Parse(text, symbols).has_value();
}

}  // namespace amount
