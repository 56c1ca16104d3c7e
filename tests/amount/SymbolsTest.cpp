/*
 * Checks how the number symbols come about: MakeNumberSymbols cleans up raw separator settings,
 * and LocaleNumberSymbols takes them from a named locale. A setting that cannot be used is
 * replaced by a default of its own, without touching the others. The locale tests rely on the C
 * locale or on locales that may be absent, so they probe before they compare.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include <string>

#include "amount/Amount.h"

namespace {

struct SymbolsCase {
  std::string name;
  // The settings as they come in; the three fields after fractionDigits are what must result.
  std::string thousands, decimal;
  int fractionDigits;
  std::string grouping, decimalShown;
  int currencyDecimals;
};
void PrintTo(const SymbolsCase& c, std::ostream* os) {
  *os << c.name;
}

class SymbolsTest : public testing::TestWithParam<SymbolsCase> {};

TEST_P(SymbolsTest, TakesOneCharacterSettingsAndFallsBackOnEachAlone) {
  const SymbolsCase& c = GetParam();
  const amount::NumberSymbols s =
      amount::MakeNumberSymbols(c.thousands, c.decimal, c.fractionDigits);
  EXPECT_EQ(s.grouping, c.grouping);
  EXPECT_EQ(s.decimal, c.decimalShown);
  EXPECT_EQ(s.currencyDecimals, c.currencyDecimals);
}

// One character is meant, not one byte: the narrow space has three bytes and is kept, while two
// colons fall back to a comma. A lone byte such as 0xA0 is not valid UTF-8 and falls back as well.
// Empty settings differ: an empty grouping means no grouping, an empty decimal becomes a point. Of
// the currency decimals, 0 and 3 are taken as they are, while -1 and 127 give 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, SymbolsTest,
    testing::Values(SymbolsCase{"English", ",", ".", 2, ",", ".", 2},
                    SymbolsCase{"German", ".", ",", 2, ".", ",", 2},
                    SymbolsCase{"NarrowNoBreakSpace", "\u202f", ",", 2, "\u202f", ",", 2},
                    SymbolsCase{"EmptyGroupingPrintsNone", "", ".", 2, "", ".", 2},
                    SymbolsCase{"LongGroupingFallsBack", "::", ".", 2, ",", ".", 2},
                    SymbolsCase{"LongDecimalFallsBackAlone", "'", "<>", 2, "'", ".", 2},
                    SymbolsCase{"EmptyDecimalIsPoint", ",", "", 2, ",", ".", 2},
                    SymbolsCase{"UnspecifiedDecimals", ",", ".", 127, ",", ".", 2},
                    SymbolsCase{"NegativeDecimals", ",", ".", -1, ",", ".", 2},
                    SymbolsCase{"NoCurrencyDecimals", ",", ".", 0, ",", ".", 0},
                    SymbolsCase{"ThreeCurrencyDecimals", ",", ".", 3, ",", ".", 3},
                    SymbolsCase{"MultiByteDecimal", ".", "\u066b", 2, ".", "\u066b", 2},
                    SymbolsCase{"MultiByteBoth", "\u066c", "\u066b", 3, "\u066c", "\u066b", 3},
                    SymbolsCase{"RawLatin1GroupingByteFallsBack", "\xa0", ".", 2, ",", ".", 2},
                    SymbolsCase{"RawLatin1DecimalByteFallsBack", "'", "\xb7", 2, "'", ".", 2}),
    [](const testing::TestParamInfo<SymbolsCase>& info) { return info.param.name; });

// A grouping setting that falls back onto the locale's own decimal character would make every
// decimal character vanish on reading; that locale gets no grouping character instead.
TEST(SymbolsClash, FallbackGroupingEqualToTheDecimalIsDropped) {
  // Two characters are too long for a grouping, and the comma that would replace them is already
  // the decimal character.
  const amount::NumberSymbols s = amount::MakeNumberSymbols("\u00a0\u00a0", ",", 2);
  EXPECT_EQ(s.grouping, "");
  EXPECT_EQ(s.decimal, ",");
}

TEST(LocaleSymbols, TheCLocaleGroupsNothingAndHasTwoCurrencyDecimals) {
  const amount::NumberSymbols s = amount::LocaleNumberSymbols("C");
  EXPECT_EQ(s.grouping, "");
  EXPECT_EQ(s.decimal, ".");
  EXPECT_EQ(s.currencyDecimals, 2);
}

// Locales whose character set is not UTF-8 give their separators in that set: they are
// converted, not taken as UTF-8 bytes. These locales exist where the test command generated them.
TEST(LocaleSymbols, SeparatorsOfOtherCharacterSetsAreConverted) {
  struct {
    const char* locale;
    const char* grouping;
    const char* decimal;
  } const cases[] = {{"fr_FR.ISO-8859-1", "\u00a0", ","},
                     {"ru_RU.KOI8-R", "\u00a0", ","},
                     {"de_DE.UTF-8", ".", ","}};
  int checked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Asks whether the machine has the locale at all. An unknown one would give the symbols of the
    // C locale and fail the comparison for no fault of the conversion.
    locale_t probe = newlocale(LC_NUMERIC_MASK, c.locale, locale_t{});
    if (probe == locale_t{}) continue;
    // The probe is not needed any more, and a handle from newlocale has to be freed by its caller.
    freelocale(probe);
    const amount::NumberSymbols s = amount::LocaleNumberSymbols(c.locale);
    EXPECT_EQ(s.grouping, c.grouping);
    EXPECT_EQ(s.decimal, c.decimal);
    ++checked;
  }
  // Reports a skip when nothing was compared, so that an empty run does not pass for a success.
  if (checked == 0) GTEST_SKIP() << "none of the locales is generated on this machine";
}

// An unknown name is no error: the result is that of the C locale, with a point and no grouping.
TEST(LocaleSymbols, AnUnknownLocaleReadsAsC) {
  const amount::NumberSymbols s = amount::LocaleNumberSymbols("xx_NOWHERE.UTF-8");
  EXPECT_EQ(s.decimal, ".");
  EXPECT_EQ(s.grouping, "");
}

}  // namespace
