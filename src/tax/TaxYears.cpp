#include "tax/TaxYears.h"

#include <cstdio>
#include <optional>

#include "tax/TaxTables.h"

namespace tax {
namespace {

using tables::kTaxYears;

constexpr bool EveryYearIsSound() {
  for (const Schedule& year : kTaxYears)
    if (Validate(year)) return false;
  return true;
}
// A typo in a figure of TaxTables.h stops the build here.
static_assert(EveryYearIsSound(), "a tax table breaks its own rules: see Validate");

constexpr int kFirstEnd = 2014;  // 2013-14

// The years follow each other, one entry each, labelled as the title shows them: the i-th
// entry ends in kFirstEnd + i. Finding a year by name relies on it.
constexpr bool YearsAreInOrder() {
  for (std::size_t i = 0; i < kTaxYears.size(); ++i) {
    const char* label = kTaxYears[i].taxYear;
    const int end = kFirstEnd + static_cast<int>(i), start = end - 1;
    const char expected[] = {static_cast<char>('0' + start / 1000),
                             static_cast<char>('0' + start / 100 % 10),
                             static_cast<char>('0' + start / 10 % 10),
                             static_cast<char>('0' + start % 10),
                             '-',
                             static_cast<char>('0' + end / 10 % 10),
                             static_cast<char>('0' + end % 10),
                             '\0'};
    for (std::size_t k = 0; k < sizeof expected; ++k)
      if (label[k] != expected[k]) return false;
    if (kTaxYears[i].act == nullptr || kTaxYears[i].act[0] == '\0') return false;
  }
  return true;
}
static_assert(YearsAreInOrder(), "the tax years must follow each other, each with its Act");

std::string Label(int endYear) {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d", endYear - 1, endYear % 100);
  return text;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A run of exactly `digits` decimal digits at `at`, moved past.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t digits) {
  if (text.size() - at < digits) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (at + digits < text.size() && text[at + digits] >= '0' && text[at + digits] <= '9')
    return std::nullopt;
  at += digits;
  return value;
}

// The year the name ends in; none for a name of no known form, -1 for two years that do not
// follow each other.
std::optional<int> EndYear(std::string_view name) {
  std::size_t at = 0;
  // a fiscal year, July to June, is the tax year that ends with it: FY2025-26, FY26 and FY2026
  // are all 2025-26
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') &&
      (name[1] == 'Y' || name[1] == 'y')) {
    std::string_view year = name.substr(2);
    if (!year.empty() && IsBlank(year.front())) year.remove_prefix(1);
    std::size_t two = 0;
    if (const std::optional<int> end = Digits(year, two, 2); end && two == year.size())
      return 2000 + *end;
    if (year.empty() || year[0] < '0' || year[0] > '9') return std::nullopt;
    return EndYear(year);
  }
  const bool ty =
      name.size() >= 2 && (name[0] == 'T' || name[0] == 't') && (name[1] == 'Y' || name[1] == 'y');
  if (ty) {
    at = 2;
    if (at < name.size() && IsBlank(name[at])) ++at;
  }
  const std::optional<int> first = Digits(name, at, 4);
  if (!first) return std::nullopt;
  if (at == name.size()) return *first;
  if (ty || (name[at] != '-' && name[at] != '/')) return std::nullopt;
  ++at;
  std::size_t two = at;
  if (const std::optional<int> second = Digits(name, two, 2); second && two == name.size())
    return (*first + 1) % 100 == *second ? *first + 1 : -1;
  if (const std::optional<int> second = Digits(name, at, 4); second && at == name.size())
    return *second == *first + 1 ? *second : -1;
  return std::nullopt;
}

}  // namespace

std::span<const Schedule> TaxYears() {
  return kTaxYears;
}

const Schedule& SalarySchedule() {
  return kTaxYears.front();
}

TaxYearLookup FindTaxYear(std::string_view given) {
  std::string_view name = given;
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  std::string held = "this program holds ";
  held.append(kTaxYears.front().taxYear).append(" to ").append(kTaxYears.back().taxYear);
  const std::optional<int> end = EndYear(name);
  if (!end || *end < 0) {
    std::string error = "\"";
    error.append(given).append("\" names no tax year");
    if (!end)
      error.append("; write it as 2025-26, 2025-2026, TY2026 or 2026 (").append(held).append(")");
    else
      error.append(": its two years must follow each other, as in 2025-26");
    return {nullptr, error};
  }
  const int index = *end - kFirstEnd;
  if (index < 0 || index >= static_cast<int>(kTaxYears.size()))
    return {nullptr, "no schedule for tax year " + Label(*end) + "; " + held};
  return {&kTaxYears[static_cast<std::size_t>(index)], {}};
}

}  // namespace tax
