#include "solve/SalaryFor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "amount/Amount.h"
#include "amount/Shown.h"

namespace solve {
namespace {

using Paisa = std::int64_t;

constexpr Paisa kHighestPaisa = static_cast<Paisa>(kHighestSalary * 100);

double Salary(Paisa paisa) {
  return static_cast<double>(paisa) / 100;  // the double a typed "833333.33" reads as
}

class Search {
 public:
  Search(Target target, std::int64_t wanted, const tax::SalaryFigures& extras,
         const tax::Schedule& schedule)
      : target_(target), wanted_(wanted), extras_(extras), schedule_(schedule) {}

  tax::SalaryFigures Figures(Paisa paisa) const {
    tax::SalaryFigures figures = extras_;
    figures.MonthlySalary = Salary(paisa);
    tax::Calculate(figures, schedule_);
    return figures;
  }

  // Whether the salary's figure reaches the target, as shown.
  bool Reaches(Paisa paisa) const {
    const tax::SalaryFigures figures = Figures(paisa);
    const double figure = target_ == Target::kNetMonthlySalary ? figures.NetMonthlySalary
                          : target_ == Target::kAnnualIncome   ? figures.AnnualIncome
                                                               : figures.AnnualTax;
    const std::optional<std::int64_t> shown = amount::ShownCents(figure);
    return shown && *shown >= wanted_;
  }

  // The smallest salary in [low, high] that reaches the target, where `high` does and the figure
  // only grows in between.
  Paisa FirstReaching(Paisa low, Paisa high) const {
    while (low < high) {
      const Paisa middle = low + (high - low) / 2;
      if (Reaches(middle))
        high = middle;
      else
        low = middle + 1;
    }
    return high;
  }

  // The smallest salary in [low, high] that does not reach the target, where `high` does not.
  Paisa FirstShort(Paisa low, Paisa high) const {
    while (low < high) {
      const Paisa middle = low + (high - low) / 2;
      if (Reaches(middle))
        low = middle + 1;
      else
        high = middle;
    }
    return high;
  }

 private:
  Target target_;
  std::int64_t wanted_;
  tax::SalaryFigures extras_;
  const tax::Schedule& schedule_;
};

// The salaries where the schedule changes its rule, each with its neighbours (the yearly total
// rounds, so the exact paisa may lie one either side): inside the stretches between them every
// figure only grows with the salary.
std::vector<Paisa> Limits(const tax::SalaryFigures& extras, const tax::Schedule& schedule) {
  const double others = tax::YearlyExtras(extras);
  std::vector<Paisa> limits = {0, kHighestPaisa};
  for (const double total : tax::RuleLimits(schedule)) {
    const double monthly = (total - others) / 12;
    if (!(monthly > -1) || monthly > kHighestSalary) continue;
    const auto paisa = static_cast<Paisa>(std::floor(monthly * 100));
    for (Paisa near = paisa - 2; near <= paisa + 2; ++near)
      if (near > 0 && near < kHighestPaisa) limits.push_back(near);
  }
  std::sort(limits.begin(), limits.end());
  limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
  return limits;
}

}  // namespace

Answer SalaryFor(Target target, double amount, const tax::SalaryFigures& extras,
                 const tax::Schedule& schedule) {
  Answer answer;
  if (std::isnan(amount) || std::isinf(amount)) {
    answer.error = "the target is not a number";
    return answer;
  }
  if (amount < 0) {
    answer.error = "the target is negative: no salary is needed for it";
    return answer;
  }
  const std::optional<std::int64_t> wanted = amount::ShownCents(amount);
  if (!wanted || amount >= 1e15) {
    answer.error = "the target is beyond what the calculator shows in full";
    return answer;
  }
  const Search search(target, *wanted, extras, schedule);
  const std::vector<Paisa> limits = Limits(extras, schedule);
  try {
    // The stretches in order: the first whose end reaches the target holds the answer.
    std::optional<Paisa> found;
    std::size_t stretch = 0;
    for (; stretch + 1 < limits.size() && !found; ++stretch) {
      const Paisa low = limits[stretch], high = limits[stretch + 1];
      if (search.Reaches(low))
        found = low;
      else if (search.Reaches(high))
        found = search.FirstReaching(low, high);
    }
    if (!found) {
      answer.error =
          fmt::format("no monthly salary up to {} reaches it",
                      amount::FormatAmount(kHighestSalary, "#,##0;-#,##0;0", {",", ".", 2}));
      return answer;
    }
    answer.salary = Salary(*found);
    answer.figures = search.Figures(*found);
    if (*found > 0) answer.below = search.Figures(*found - 1);
    // Further up, where a limit makes the figure fall back, the target may be lost for a while.
    for (std::size_t next = stretch; next + 1 < limits.size(); ++next) {
      const Paisa low = limits[next];
      if (low <= *found || search.Reaches(low)) continue;
      // short from `low`: up to the first salary that reaches it again
      Paisa again = kHighestPaisa + 1;
      std::size_t ahead = next;
      for (; ahead + 1 < limits.size(); ++ahead)
        if (search.Reaches(limits[ahead + 1])) {
          again = search.FirstReaching(limits[ahead], limits[ahead + 1]);
          break;
        }
      answer.shortfalls.push_back({Salary(low), Salary(again - 1)});
      next = ahead;
    }
  } catch (const std::exception& error) {
    answer = Answer{};
    answer.error = error.what();
  }
  return answer;
}

std::string ShortfallText(std::string_view from, std::string_view to) {
  return ShortfallText(Target::kNetMonthlySalary, from, to);
}

std::string ShortfallText(Target target, std::string_view from, std::string_view to) {
  return fmt::format("every salary from {} to {} a month {}", from, to,
                     target == Target::kAnnualTax ? "pays less tax" : "takes home less");
}

}  // namespace solve
