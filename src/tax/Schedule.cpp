#include "tax/Schedule.h"

#include <array>
#include <limits>

#include "extended/Extended.h"

namespace tax {
namespace {

constexpr double kNoLimit = std::numeric_limits<double>::infinity();
constexpr double kTaxFree = 400'000;

constexpr std::array<Band, 10> kBands{{
    {1, 400'000, 750'000, 5, 0},
    {2, 750'000, 1'400'000, 10, 17'500},
    {3, 1'400'000, 1'500'000, 12.5, 82'500},
    {4, 1'500'000, 1'800'000, 15, 95'000},
    {5, 1'800'000, 2'500'000, 17.5, 140'000},
    {6, 2'500'000, 3'000'000, 20, 262'500},
    {7, 3'000'000, 3'500'000, 22.5, 362'500},
    {8, 3'500'000, 4'000'000, 25, 475'000},
    {9, 4'000'000, 7'000'000, 27.5, 600'000},
    {10, 7'000'000, kNoLimit, 30, 1'425'000},
}};

// Each band's fixed amount is the tax of the full band below, so the tax has no step anywhere.
constexpr bool BandsAreContinuous() {
  for (std::size_t i = 1; i < kBands.size(); ++i) {
    const Band& below = kBands[i - 1];
    if (kBands[i].number != below.number + 1 || kBands[i].above != below.upTo) return false;
    if (kBands[i].fixed != below.fixed + (below.upTo - below.above) * below.ratePercent / 100)
      return false;
  }
  return kBands.front().number == 1 && kBands.front().above == kTaxFree &&
         kBands.front().fixed == 0 && kBands.back().upTo == kNoLimit;
}
static_assert(BandsAreContinuous());

constexpr Schedule kSalary2013{"2013-14", kTaxFree, kBands};

}  // namespace

const Schedule& SalarySchedule() {
  return kSalary2013;
}

double YearlyIncome(double monthlyIncome) {
  return (ext::Extended(monthlyIncome) * 12.0).ToDouble();
}

std::optional<Band> BandOf(double yearly, const Schedule& schedule) {
  if (yearly <= schedule.taxFree) return std::nullopt;
  for (const Band& band : schedule.bands)
    if (yearly > band.above && yearly <= band.upTo) return band;
  return std::nullopt;  // not reached: the bands cover every yearly income above the tax-free one
}

std::optional<Band> NextBand(const Band& band, const Schedule& schedule) {
  if (band.number >= static_cast<int>(schedule.bands.size())) return std::nullopt;
  return schedule.bands[static_cast<std::size_t>(band.number)];
}

double Excess(double yearly, const Band& band) {
  return (ext::Extended(yearly) - band.above).ToDouble();
}

double CalcMonthlyTax(double monthlyIncome) {
  return CalcMonthlyTax(monthlyIncome, SalarySchedule());
}

double CalcMonthlyTax(double monthlyIncome, const Schedule& schedule) {
  using ext::Extended;
  const double yearly = YearlyIncome(monthlyIncome);
  const std::optional<Band> band = BandOf(yearly, schedule);
  if (!band) return 0;
  const double over = Excess(yearly, *band);
  // The first band goes in one extended chain; the others round the percentage to double first.
  if (band->number == 1) return (Extended(over) * band->ratePercent / 100.0 / 12.0).ToDouble();
  const double percentage = (Extended(over) * band->ratePercent / 100.0).ToDouble();
  return ((Extended(percentage) + band->fixed) / 12.0).ToDouble();
}

}  // namespace tax
