/*
 * Checks the numbers inside an explanation, before any wording: the band, the distance to the next
 * one, the rates and the tax on 1,000 more. Calculated produces the figures and tax::Explain works
 * from them with the same schedule, giving nothing when outputs and inputs disagree. Rounding to
 * the rupee is also tested alone.
 */
#include "tax/Explanation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

tax::SalaryFigures Calculated(double total) {
  tax::SalaryFigures f{};
  f.Gratuity = total;
  tax::Calculate(f, tax::SalarySchedule());
  return f;
}

// An empty toNextBand means the top band, and an empty averagePercent a total of zero or less,
// where a percentage of income has no meaning.
struct ExplainCase {
  std::string name;
  double total;
  int band;  // 0: tax-free
  double excess;
  std::optional<double> toNextBand;
  double nextRate;  // 0: no next band
  std::optional<double> averagePercent;
  double taxOnThousandMore;
  double roundedToRupee;
};
void PrintTo(const ExplainCase& c, std::ostream* os) {
  *os << c.name;
}

class ExplainTest : public testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainTest, GivesTheBandRatesAndWhatMoreIncomeDoes) {
  const ExplainCase& c = GetParam();
  const tax::SalaryFigures figures = Calculated(c.total);
  const std::optional<tax::Explanation> e = tax::Explain(figures, tax::SalarySchedule());
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->bandNumber, c.band);
  // Compared exactly, as the excess is a plain subtraction; the average below comes from a
  // division and gets a tolerance.
  EXPECT_EQ(e->excess, c.excess);
  EXPECT_EQ(e->toNextBand, c.toNextBand);
  EXPECT_EQ(e->nextBand ? e->nextBand->ratePercent : 0, c.nextRate);
  EXPECT_EQ(e->marginalPercent, e->band ? e->band->ratePercent : 0);
  if (c.averagePercent) {
    ASSERT_TRUE(e->averagePercent.has_value());
    EXPECT_NEAR(*e->averagePercent, *c.averagePercent, 1e-9);
  } else {
    EXPECT_FALSE(e->averagePercent.has_value());
  }
  ASSERT_TRUE(e->taxOnThousandMore.has_value());
  // what the program's own Calculate gives for 1,000 more
  EXPECT_EQ(*e->taxOnThousandMore, Calculated(c.total + 1000).AnnualTax - figures.AnnualTax);
  // The difference of two rounded taxes can miss the round amount slightly, so the hand-written
  // value is only compared closely.
  EXPECT_NEAR(*e->taxOnThousandMore, c.taxOnThousandMore, 1e-6);
  EXPECT_EQ(e->roundedToRupee, c.roundedToRupee);
}

// At 400,000 the income is still tax-free, yet 1,000 more costs 5 % of it, 50. The long excess in
// BottomOfBand2 is what remains of 750,000.01 as a double once 750,000 is taken off. Near 1e20
// doubles lie 16,384 apart, so adding 1,000 changes neither the total nor the tax.
INSTANTIATE_TEST_SUITE_P(
    BandsAndEdges, ExplainTest,
    testing::Values(
        ExplainCase{"Negative", -12'000, 0, 0, 412'000, 5, std::nullopt, 0, 0},
        ExplainCase{"Zero", 0, 0, 0, 400'000, 5, std::nullopt, 0, 0},
        ExplainCase{"TaxFree", 360'000, 0, 0, 40'000, 5, 0, 0, 0},
        ExplainCase{"TaxFreeLimit", 400'000, 0, 0, 0, 5, 0, 50, 0},
        ExplainCase{"TopOfBand1", 750'000, 1, 350'000, 0, 10, 17'500.0 / 7'500, 100, 17'500},
        ExplainCase{"BottomOfBand2", 750'000.01, 2, 0.010000000009313226, 1'400'000 - 750'000.01,
                    12.5, 17'500.001 / 750'000.01 * 100, 100, 17'500},
        ExplainCase{"Band5", 2'212'000, 5, 412'000, 288'000, 20, 212'100.0 / 22'120, 175, 212'100},
        ExplainCase{"HalfUpToTheRupee", 1'400'001, 3, 1, 99'999, 15, 82'500.125 / 14'000.01, 125,
                    82'500},
        ExplainCase{"TopBandStart", 7'000'001, 10, 1, std::nullopt, 0, 1'425'000.3 / 70'000.01, 300,
                    1'425'000},
        // whole already: the annual tax itself
        ExplainCase{"ScientificSize", 1e20, 10, 1e20 - 7e6, std::nullopt, 0, 30, 0,
                    0x1.a055690d9dadcp+64}),
    [](const testing::TestParamInfo<ExplainCase>& info) { return info.param.name; });

TEST(ExplainStale, OutputsThatDoNotFollowFromTheInputsAreNotExplained) {
  tax::SalaryFigures stale = Calculated(1'000'000);
  stale.Gratuity = 2'000'000;  // changed, and the calculation failed to follow
  EXPECT_FALSE(tax::Explain(stale, tax::SalarySchedule()).has_value());

  // Each input is finite, but their sum is beyond the range of a double, so no total exists to
  // explain.
  tax::SalaryFigures overflowing = Calculated(1'000'000);
  overflowing.Eid = std::numeric_limits<double>::max();
  overflowing.Performance = std::numeric_limits<double>::max();
  EXPECT_FALSE(tax::Explain(overflowing, tax::SalarySchedule()).has_value());
}

TEST(RoundToRupee, DropsUnderFiftyPaisaAndCountsFiftyOrMoreAsOne) {
  EXPECT_EQ(tax::RoundToRupee(212'100.49), 212'100);
  EXPECT_EQ(tax::RoundToRupee(212'100.5), 212'101);
  EXPECT_EQ(tax::RoundToRupee(82'500.125), 82'500);
  EXPECT_EQ(tax::RoundToRupee(0.49999999999999994), 0);  // adding 0.5 would round it up
  // Halves go away from zero; adding 0.5 and rounding down would give 0 here.
  EXPECT_EQ(tax::RoundToRupee(-0.5), -1);
  EXPECT_EQ(tax::RoundToRupee(245'000.52499999997), 245'001);
}

}  // namespace
