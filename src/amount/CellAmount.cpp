#include "amount/CellAmount.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "amount/Utf8.h"

namespace amount {
namespace {

constexpr std::size_t kQuotedAtMost = 40;  // characters of a cell shown in a message

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The first byte at which the text stops being well-formed UTF-8, or npos.
std::size_t FirstMalformedByte(std::string_view text) {
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8::CharLength(static_cast<unsigned char>(text[i]));
    if (!utf8::IsValid(text.substr(i, length))) return i;
    i += length;
  }
  return std::string_view::npos;
}

// The spaces a locale may group digits with, and their names.
constexpr std::string_view kSpaces[] = {" ", "\u00a0", "\u202f"};
std::string_view SpaceName(std::string_view space) {
  return space == " "        ? "a space"
         : space == "\u00a0" ? "a no-break space (U+00A0)"
         : space == "\u202f" ? "a narrow no-break space (U+202F)"
                             : "";
}

// Why the text is not an amount in the strict form, or "" where it is one.
std::string SyntaxFault(std::string_view text, const NumberSymbols& symbols) {
  const std::string_view grouping = symbols.grouping;
  const std::string_view decimal = symbols.decimal;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at = [&](std::string_view piece) {
    return !piece.empty() && text.substr(i, piece.size()) == piece;
  };
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && IsDigit(text[i])) ++i;
    return i - start;
  };
  const auto misplacedGrouping = [&] {
    return fmt::format("the grouping character \"{}\" stands where no group of three digits ends",
                       grouping);
  };

  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissaDigits = digits();
  if (at(grouping)) {
    if (mantissaDigits == 0 || mantissaDigits > 3) return misplacedGrouping();
    while (at(grouping)) {
      i += grouping.size();
      const std::size_t group = digits();
      if (group != 3) return misplacedGrouping();
      mantissaDigits += group;
    }
  }
  if (at(decimal)) {
    i += decimal.size();
    mantissaDigits += digits();
    if (at(grouping)) return misplacedGrouping();
  }
  const std::string_view otherCharacters = "it holds other characters than an amount's";
  if (mantissaDigits == 0)
    return i < n && text[i] != 'e' && text[i] != 'E' && text[i] != ' '
               ? std::string(otherCharacters)
               : "it has no digit";
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return "the exponent has no digits";
  }
  // one space for another between digits: they look alike, and only one is the locale's
  if (const std::string_view wanted = SpaceName(grouping); !wanted.empty()) {
    for (const std::string_view space : kSpaces)
      if (space != grouping && at(space) && i + space.size() < n && IsDigit(text[i + space.size()]))
        return fmt::format("it groups digits with {}, where the locale groups them with {}",
                           SpaceName(space), wanted);
  }
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return "";
  if (grouping.empty() && (text[i] == ',' || text[i] == '.'))
    return fmt::format("\"{}\" stands where amounts in machine form have only digits and one \".\"",
                       text[i]);
  return std::string(otherCharacters);
}

// Lakh and crore grouping, as written in Pakistan and India: the last three integer digits, then
// groups of two ("1,50,000", "1,00,00,000"). Only this grouping writes a group of two, so where ","
// is no decimal character such a text is one amount whatever the locale; it comes back without
// its grouping, none where the text is not so grouped.
std::optional<std::string> WithoutLakhGrouping(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < n && IsDigit(text[i])) ++i;
    return i - start;
  };
  const std::size_t lead = digits();
  if (lead == 0 || lead > 2) return std::nullopt;
  std::size_t pairs = 0;
  for (;;) {
    if (i >= n || text[i] != ',') return std::nullopt;
    ++i;
    const std::size_t group = digits();
    if (group == 3) break;
    if (group != 2) return std::nullopt;
    ++pairs;
  }
  if (pairs == 0 || (i < n && text[i] == ',')) return std::nullopt;
  std::string ungrouped;
  for (std::size_t k = 0; k < i; ++k)
    if (text[k] != ',') ungrouped += text[k];
  ungrouped.append(text.substr(i));
  return ungrouped;
}

}  // namespace

std::string QuoteCell(std::string_view cell) {
  std::string quoted = "\"";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < cell.size(); ++characters) {
    if (characters == kQuotedAtMost) {
      quoted += "...";
      break;
    }
    const auto lead = static_cast<unsigned char>(cell[i]);
    const std::size_t length = utf8::CharLength(lead);
    if (lead >= 0x80 && !utf8::IsValid(cell.substr(i, length))) {
      quoted += fmt::format("\\x{:02X}", lead);
      ++i;
    } else if (lead < 0x20 || lead == 0x7F) {
      quoted += fmt::format("\\x{:02X}", lead);
      ++i;
    } else {
      quoted.append(cell.substr(i, length));
      i += length;
    }
  }
  return quoted + "\"";
}

CellAmount ReadCellAmount(std::string_view cell, const NumberSymbols& symbols) {
  // a cell of nothing but blanks is an empty one
  if (cell.find_first_not_of(" \t") == std::string_view::npos) return {};
  if (const std::optional<double> plain = ReadPlainAmount(cell, symbols.decimal))
    return {*plain, ""};
  if (cell.size() > kLongestAmountCell)
    return {0, fmt::format("a cell of {} bytes, beginning {}, is longer than the {} bytes an "
                           "amount may have",
                           cell.size(), QuoteCell(cell), kLongestAmountCell)};
  if (const std::size_t bad = FirstMalformedByte(cell); bad != std::string_view::npos)
    return {0, fmt::format("{} is not UTF-8 text (the byte 0x{:02X} at byte {}); save the file "
                           "as UTF-8 or UTF-16",
                           QuoteCell(cell), static_cast<unsigned char>(cell[bad]), bad + 1)};
  if (symbols.decimal != "," && symbols.grouping != ".")
    if (const std::optional<std::string> ungrouped = WithoutLakhGrouping(cell))
      return ReadCellAmount(*ungrouped, symbols);
  if (const std::string fault = SyntaxFault(cell, symbols); !fault.empty())
    return {0, fmt::format("{} is not an amount: {}", QuoteCell(cell), fault),
            symbols.grouping.empty() &&
                fault.find(" stands where amounts in machine form") != std::string::npos};
  const std::optional<double> value = ParseAmount(cell, symbols);
  if (!value)
    return {0, fmt::format("{} is not an amount: it lies beyond the range of amounts "
                           "(5e-324 to 1.7e308)",
                           QuoteCell(cell))};
  return {*value, ""};
}

}  // namespace amount
