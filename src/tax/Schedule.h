#pragma once

// A yearly salary tax schedule as data, and the one function that applies it. Every tax year the
// program holds is a constant Schedule (TaxYears.h); a schedule made at run time is an
// OwnedSchedule, checked by the same validation as the constant ones.

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tax {

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// One row of a schedule: yearly incomes above `above` and up to `upTo` (inclusive; kNoLimit for
// the top row) pay `fixed` plus `ratePercent` % of what lies above `above`. A flat row has rate
// 0. `fixed` is the tax at the top of the row below, unless the row is declared a `step`.
struct Band {
  double above;
  double upTo;
  double ratePercent;
  double fixed;
  bool step = false;  // its fixed amount is not the tax at the top of the row below, on purpose
};

// A minimum tax: where the yearly income exceeds `above`, the yearly tax is at least `amount`.
struct Minimum {
  double amount;
  double above;
};

// A surcharge: where the yearly income exceeds `above`, the tax grows by `percent` % of itself.
struct Surcharge {
  double percent;
  double above;
};

// A yearly tax schedule and the tax year it is for. Everything that computes or explains a tax
// takes the schedule as a value.
struct Schedule {
  const char* taxYear;          // as the title shows it: "2013-14"
  const char* act;              // the law that set it: "Finance Act 2013"
  std::span<const Band> bands;  // from the lowest up; a yearly income up to the lowest pays nothing
  std::optional<Minimum> minimum = std::nullopt;
  std::optional<Surcharge> surcharge = std::nullopt;
  // The salaried table covers people whose salary is more than this share of the taxable income.
  double salaryShareAbovePercent = 50;
  // Read from a user's file, not shipped: `taxYear` then names it as such ("schedule from file:
  // Finance Bill 2027 proposal"), and it has no tax year of the program's.
  bool fromFile = false;
};

// The yearly income up to which nothing is paid: the lowest row's lower bound.
constexpr double TaxFree(const Schedule& schedule) {
  return schedule.bands.front().above;
}

// The yearly incomes where a schedule changes its rule, ascending, each once: every row's bounds,
// the minimum's and the surcharge's thresholds. Between two of them every figure only grows with
// the income; across one it may step or fall back.
//   RuleLimits(2025-26) == {600000, 1200000, 2200000, 3200000, 4100000, 10000000}
std::vector<double> RuleLimits(const Schedule& schedule);

// What is wrong with a schedule, or nothing: `what` is null for a sound one, else it says what,
// at the row (numbered from 1) where it matters. Used by the build's checks of every tax year and
// for schedules made at run time.
struct ScheduleFault {
  const char* what = nullptr;
  std::size_t row = 0;
  constexpr explicit operator bool() const { return what != nullptr; }
};

constexpr ScheduleFault Validate(const Schedule& s) {
  if (s.bands.empty()) return {"a schedule needs at least one row", 0};
  for (std::size_t i = 0; i < s.bands.size(); ++i) {
    const Band& row = s.bands[i];
    const std::size_t number = i + 1;
    if (!(row.above >= 0) || !(row.above < row.upTo))
      return {"a row's upper bound must lie above its lower bound", number};
    if (!(row.ratePercent >= 0 && row.ratePercent <= 100))
      return {"a rate must lie from 0 to 100 %", number};
    if (!(row.fixed >= 0)) return {"a fixed amount cannot be negative", number};
    const bool last = number == s.bands.size();
    if (last != (row.upTo == kNoLimit)) return {"only the top row has no upper bound", number};
    const double below = i == 0
                             ? 0
                             : s.bands[i - 1].fixed + (s.bands[i - 1].upTo - s.bands[i - 1].above) *
                                                          s.bands[i - 1].ratePercent / 100;
    if (i > 0 && row.above != s.bands[i - 1].upTo)
      return {"a row must start where the row below ends", number};
    if (!row.step && row.fixed != below)
      return {"the fixed amount must be the tax at the top of the row below", number};
    if (row.step && row.fixed == below) return {"a row declared a step makes none", number};
  }
  if (s.minimum && !(s.minimum->amount > 0 && s.minimum->above >= s.bands.front().above))
    return {"a minimum must be above 0 and apply above the tax-free income", 0};
  if (s.surcharge && !(s.surcharge->percent > 0 && s.surcharge->percent <= 100 &&
                       s.surcharge->above >= s.bands.front().above))
    return {"a surcharge must lie from 0 to 100 % and apply above the tax-free income", 0};
  if (!(s.salaryShareAbovePercent >= 0 && s.salaryShareAbovePercent < 100))
    return {"the salary's share must lie from 0 to 100 %", 0};
  return {};
}

// A schedule made at run time: its texts and rows owned, checked by Validate. View() lives as
// long as the OwnedSchedule and is not moved with it.
class OwnedSchedule {
 public:
  // Throws std::invalid_argument with the fault and its row where Validate finds one.
  OwnedSchedule(std::string taxYear, std::string act, std::vector<Band> bands,
                std::optional<Minimum> minimum = std::nullopt,
                std::optional<Surcharge> surcharge = std::nullopt,
                double salaryShareAbovePercent = 50, bool fromFile = false);
  OwnedSchedule(const OwnedSchedule&) = delete;
  OwnedSchedule& operator=(const OwnedSchedule&) = delete;
  const Schedule& View() const { return view_; }

 private:
  std::string taxYear_, act_;
  std::vector<Band> bands_;
  Schedule view_;
};

// The schedule of salaried individuals in Pakistan for the tax year 2013-14, where every front-end
// starts: ten rows above a tax-free 400,000.
//   SalarySchedule().taxYear == "2013-14"     SalarySchedule().bands[9].ratePercent == 30
const Schedule& SalarySchedule();

// How CalcMonthlyTax came to its result, step by step, for whoever explains it.
struct TaxSteps {
  double yearly = 0;                // the monthly income times 12, rounded to double
  std::optional<std::size_t> band;  // the row's position; none at the tax-free income or less
  double excess = 0;                // what lies above the row's lower bound, rounded to double
  double byRow = 0;                 // the monthly tax by the row alone
  bool minimumApplied = false;      // the minimum raised it
  double beforeSurcharge = 0;       // after the minimum
  bool surchargeApplied = false;
  double monthlyTax = 0;  // the result
};

// Monthly income tax of a salaried individual by a yearly schedule. The yearly income a (the
// monthly income times 12, rounded to double) is taxed by its row L < a <= U: d = a - L rounded to
// double; a row whose fixed amount is 0 gives d x r / 100 / 12 in one extended chain, any other
// rounds p = d x r / 100 to double first and gives (p + F) / 12. Then a minimum M (a above its
// threshold) makes it at least M / 12, and a surcharge of s % (a above its threshold) makes it
// t x (100 + s) / 100; each result rounded once to double.
//   CalcMonthlyTax(750000.0 / 12) == 17500.0 / 12               (2013-14, top of the first row)
//   CalcMonthlyTax(10000000.0 / 12) == 193750.0                 (2013-14: 1,425,000 + 30 % of
//   3,000,000) CalcMonthlyTax(1000000.0 / 12, 2018-19) == 2000.0 / 12      (a flat 2,000)
//   CalcMonthlyTax(1210000.0 / 12, 2018-19) == 2000.0 / 12      (5 % of 10,000 raised to the
//   minimum) CalcMonthlyTax(12000000.0 / 12, 2024-25) == 3811500.0 / 12  (3,465,000 plus the 10 %
//   surcharge)
// Throws ext::FloatingPointOverflow only where the yearly income itself overflows a double.
TaxSteps MonthlyTaxSteps(double monthlyIncome, const Schedule& schedule);
inline double CalcMonthlyTax(double monthlyIncome, const Schedule& schedule) {
  return MonthlyTaxSteps(monthlyIncome, schedule).monthlyTax;
}
double CalcMonthlyTax(double monthlyIncome);  // by SalarySchedule()

}  // namespace tax
