/*
 * Writes a calculation as "key=value" pairs joined by "&", and reads such text back. Both
 * directions take their names from the same vocabulary and their numbers through the same symbols,
 * so what ShareFragment writes, ReadShareFragment recognises. Reading starts from the default
 * schedule, takes the pairs in whatever order they come and stops at the first error. A name it
 * does not know is either refused, when it resembles an input, or collected for IgnoredKeysNote.
 */
#include "form/Share.h"

#include <fmt/format.h>

#include "amount/CellAmount.h"
#include "form/CalculatorForm.h"
#include "form/FieldFormats.h"
#include "tax/TaxYears.h"

namespace form {
namespace {

using tax::kInputCount;

// Fixed symbols, no grouping and a dot for decimals, so a link means the same whatever number
// symbols the fields use.
const amount::NumberSymbols kMachineSymbols{"", ".", 2};

std::string_view InputName(std::size_t k) {
  return Key(tax::kInputs[k]);
}

// The shortest text that reads back as the same double through the amount reader, which reads
// at extended precision first; where that reading would round it elsewhere, 17 digits.
std::string MachineText(double value) {
  std::string text = fmt::format("{}", value);
  if (amount::ReadCellAmount(text, kMachineSymbols).value != value)
    text = fmt::format("{:.17g}", value);
  return text;
}

// The input a name that is none looks like: holding an input's key, or held in one
// ("Salary"); "" where it looks like none.
std::string_view InputResembled(std::string_view name) {
  // Lower-cased by hand for ASCII letters only, so the result does not depend on a locale.
  std::string lower;
  for (const char c : name) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::size_t k = 0; k < kInputCount; ++k) {
    std::string key;
    for (const char c : InputName(k))
      key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // Works both ways: "NetMonthlySalary" holds "monthlysalary", and "Mon" is held in it, so both
    // resemble MonthlySalary. The three-letter minimum applies to the second test alone: "id" does
    // not count as Eid. The first input that matches wins.
    if (lower.find(key) != std::string::npos ||
        (lower.size() >= 3 && key.find(lower) != std::string::npos))
      return InputName(k);
  }
  return "";
}

}  // namespace

std::string ShareFragment(const tax::SalaryFigures& figures, const tax::Schedule& schedule,
                          std::optional<double> targetNet, const tax::Schedule* compareWith) {
  std::string fragment;
  for (std::size_t k = 0; k < kInputCount; ++k) {
    if (k > 0) fragment += '&';
    // The name comes from tax::kInputs[k] and the amount from the figure numbered k, so the two
    // agree only while kInputs lists the figures in enum order from 0.
    fragment += fmt::format("{}={}", InputName(k),
                            MachineText(tax::AmountOf(figures, static_cast<tax::Figure>(k))));
  }
  fragment += fmt::format("&{}={}", kTaxYearKey, schedule.taxYear);
  if (compareWith) fragment += fmt::format("&{}={}", kCompareYearKey, compareWith->taxYear);
  if (targetNet) fragment += fmt::format("&{}={}", kTargetNetKey, MachineText(*targetNet));
  return fragment;
}

SharedInputs ReadShareFragment(std::string_view fragment) {
  SharedInputs shared;
  shared.schedule = &tax::SalarySchedule();
  // kYear equals the value the name search below ends on when it finds no input. TaxYear and
  // unknown names therefore both arrive as kYear, and are told apart by name afterwards.
  constexpr std::size_t kYear = kInputCount, kTarget = kInputCount + 1, kCompared = kInputCount + 2;
  std::array<bool, kInputCount + 3> seen{};  // the inputs, the year, the target, the other year
  while (!fragment.empty()) {
    // Without a further "&", find gives npos and min cuts it to the length. "Eid=5&Other=7" yields
    // end 5 and drops 6 characters; then "Other=7" yields 7 and drops all 7, not 8, which ends the
    // loop.
    const std::size_t end = std::min(fragment.find('&'), fragment.size());
    const std::string_view pair = fragment.substr(0, end);
    fragment.remove_prefix(std::min(end + 1, fragment.size()));
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    std::size_t k = 0;
    while (k < kInputCount && InputName(k) != name) ++k;
    if (k == kInputCount && name == kTargetNetKey) k = kTarget;
    if (k == kInputCount && name == kCompareYearKey) k = kCompared;
    if (equals == std::string_view::npos) {
      // Pairs read before an error stay in the result, so error has to be looked at before
      // anything else.
      shared.error = fmt::format("{} is not one of the inputs", amount::QuoteCell(name));
      return shared;
    }
    if (k == kYear && name != kTaxYearKey) {
      // a later version's key is passed over, and said; one that looks like an input is no
      // such key, and would leave its amount out
      if (const std::string_view like = InputResembled(name); !like.empty()) {
        shared.error = fmt::format("{} is not one of the inputs; it looks like {}",
                                   amount::QuoteCell(name), like);
        return shared;
      }
      shared.ignored.emplace_back(name);
      continue;
    }
    // A repeat is refused rather than letting the last one win. Ignored names never get here, so
    // they may repeat.
    if (seen[k]) {
      shared.error = fmt::format("{} is given twice", name);
      return shared;
    }
    seen[k] = true;
    // Already marked as seen, so a second CompareTaxYear is still refused as given twice.
    if (k == kCompared && equals + 1 == pair.size()) continue;  // compared with no year
    if (k == kYear || k == kCompared) {
      const tax::TaxYearLookup year = tax::FindTaxYear(pair.substr(equals + 1));
      if (!year.schedule) {
        shared.error = fmt::format("{}: {}", name, year.error);
        return shared;
      }
      (k == kYear ? shared.schedule : shared.compareWith) = year.schedule;
      continue;
    }
    const amount::CellAmount read =
        amount::ReadCellAmount(pair.substr(equals + 1), kMachineSymbols);
    if (!read.error.empty()) {
      shared.error = fmt::format("{}: {}", name, read.error);
      return shared;
    }
    if (k == kTarget)
      shared.targetNet = read.value;
    else
      shared.inputs[k] = read.value;
  }
  // Checked after the loop because the two years may come in either order, and because a link
  // without TaxYear keeps the default schedule, which counts as its own year. With no comparison
  // compareWith is null and cannot match, as schedule never is.
  if (shared.compareWith == shared.schedule)
    shared.error = fmt::format(
        "{}: {} is the link's own year, and a year is not compared with "
        "itself",
        kCompareYearKey, shared.schedule->taxYear);
  return shared;
}

std::string IgnoredKeysNote(const std::vector<std::string>& ignored) {
  if (ignored.empty()) return "";
  std::string names;
  // Three names come out as A, B and C. The first position is tested before the last, so a single
  // name gets no "and".
  for (std::size_t i = 0; i < ignored.size(); ++i)
    names += (i == 0                    ? ""
              : i + 1 == ignored.size() ? " and "
                                        : ", ") +
             amount::QuoteCell(ignored[i]);
  return fmt::format(
      "This link also holds {}, which this page does not read; the rest of it was "
      "read",
      names);
}

std::string LinkRefusal(std::string_view reason) {
  return "The calculation in this link could not be read: " + std::string(reason);
}

}  // namespace form
