/*
 * Checks the editing of an amount field. TypedCharacter decides whether a typed character goes in,
 * possibly changed to the locale's decimal character, and Regroup then sets the grouping
 * characters anew and moves the caret to match. TypeInto chains the two key by key, while the
 * tables test each of them alone. Carets and selections are byte offsets into UTF-8 text, so a
 * narrow space counts as three.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Symbols.h"
#include "amount/Amount.h"

namespace amount {
// gtest finds this function through the namespace of its argument, so it has to stand in amount
// and not in the unnamed namespace below.
void PrintTo(const EditedText& e, std::ostream* os) {
  *os << '"' << e.text << "\" caret " << e.caret;
}
}  // namespace amount

namespace {

using amount::EditedText;
using amount::Regroup;
using amount::TypedCharacter;

struct TypingCase {
  std::string name;
  std::string text;
  // The range that the typed character replaces; equal offsets mean a bare caret.
  std::size_t selectionStart, selectionEnd;
  std::string typed;
  amount::NumberSymbols symbols;
  // What goes into the text, which may differ from the typed character.
  std::optional<std::string> inserted;  // nullopt: refused
};
void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.name;
}

class TypingTest : public testing::TestWithParam<TypingCase> {};

TEST_P(TypingTest, AcceptsMapsOrRefuses) {
  const TypingCase& c = GetParam();
  EXPECT_EQ(TypedCharacter(c.text, c.selectionStart, c.selectionEnd, c.typed, c.symbols),
            c.inserted);
}

const std::nullopt_t kRefused = std::nullopt;

// The text is judged as it would be after the edit: 9 typed over the last digit of 1.55 leaves two
// decimals and is taken, while 5 at its end would make three. Likewise 1e30 accepts 0 but not 9,
// as 1e309 is out of range. A text that is no number yet, such as a lone minus, takes any
// character of the allowed set, so that it can still be completed or corrected. A comma or point
// that is neither symbol of the locale stands for its decimal character.
INSTANTIATE_TEST_SUITE_P(
    Rules, TypingTest,
    testing::Values(
        TypingCase{"DigitIntoEmpty", "", 0, 0, "5", kEnglish, "5"},
        TypingCase{"Letter", "12", 2, 2, "a", kEnglish, kRefused},
        TypingCase{"SpaceIsRefused", "12", 2, 2, " ", kEnglish, kRefused},
        TypingCase{"PointIsTheDecimal", "12", 2, 2, ".", kEnglish, "."},
        TypingCase{"CommaIsTheEnglishGrouping", "12", 2, 2, ",", kEnglish, ","},
        TypingCase{"CommaBecomesTheGermanDecimal", "12", 2, 2, ",", kGerman, ","},
        TypingCase{"PointIsTheGermanGrouping", "12", 2, 2, ".", kGerman, "."},
        TypingCase{"CommaBecomesTheDecimalWithoutGrouping", "12", 2, 2, ",", kNoGrouping, "."},
        TypingCase{"PointBecomesTheNarrowSpaceLocaleDecimal", "12", 2, 2, ".", kNarrowSpace, ","},
        TypingCase{"NarrowSpaceGroupingTyped", "12", 2, 2, "\u202f", kNarrowSpace, "\u202f"},
        TypingCase{"SecondDecimalRefused", "1.5", 3, 3, ".", kEnglish, kRefused},
        TypingCase{"SecondDecimalAllowed", "1.5", 3, 3, "5", kEnglish, "5"},
        TypingCase{"ThirdDecimalRefused", "1.55", 4, 4, "5", kEnglish, kRefused},
        TypingCase{"ThirdDecimalOverSelection", "1.55", 3, 4, "9", kEnglish, "9"},
        TypingCase{"DecimalsLimitFollowsTheLocale", "1.5", 3, 3, "5", {",", ".", 1}, kRefused},
        TypingCase{"NoDecimalsInTheLocale", "1.", 2, 2, "5", {",", ".", 0}, kRefused},
        TypingCase{"ExponentDigitsAreNoDecimals", "1.55e", 5, 5, "3", kEnglish, "3"},
        TypingCase{"GroupingIsNotADecimal", "1.5", 3, 3, ",", kEnglish, ","},
        TypingCase{"LoneMinus", "", 0, 0, "-", kEnglish, "-"},
        TypingCase{"MinusOverTheWholeText", "123", 0, 3, "-", kEnglish, "-"},
        TypingCase{"LonePlusRefused", "", 0, 0, "+", kEnglish, kRefused},
        TypingCase{"PlusBeforeDigits", "12", 0, 0, "+", kEnglish, "+"},
        TypingCase{"MinusAfterDigitsRefused", "12", 2, 2, "-", kEnglish, kRefused},
        TypingCase{"AnythingAllowedGoesIntoNoNumber", "-", 1, 1, "+", kEnglish, "+"},
        TypingCase{"DigitAfterLoneMinus", "-", 1, 1, "7", kEnglish, "7"},
        TypingCase{"PastedLettersTakeAnyAllowedCharacter", "abc", 3, 3, "e", kEnglish, "e"},
        TypingCase{"PastedLettersStillRefuseLetters", "abc", 3, 3, "x", kEnglish, kRefused},
        TypingCase{"ExponentMark", "12", 2, 2, "e", kEnglish, "e"},
        TypingCase{"ExponentOutOfRangeRefused", "1e30", 4, 4, "9", kEnglish, kRefused},
        TypingCase{"ExponentInRange", "1e30", 4, 4, "0", kEnglish, "0"},
        TypingCase{"GroupingCharacterAnywhere", "1234", 1, 1, ",", kEnglish, ","},
        TypingCase{"SecondLeadingMinusRefused", "-12", 0, 0, "-", kEnglish, kRefused},
        TypingCase{"MinusBeforeALoneDecimal", ".", 0, 0, "-", kEnglish, "-"},
        TypingCase{"AfterALoneDecimalMinusRefused", ".", 1, 1, "-", kEnglish, kRefused},
        TypingCase{"AfterALoneDecimalPlusRefused", ".", 1, 1, "+", kEnglish, kRefused},
        TypingCase{"AfterALoneDecimalExponentTaken", ".", 1, 1, "e", kEnglish, "e"},
        TypingCase{"AfterALoneDecimalDecimalRefused", ".", 1, 1, ".", kEnglish, kRefused},
        // the examples in the header
        TypingCase{"HeaderThirdDecimal", "1.23", 4, 4, "4", kEnglish, kRefused},
        TypingCase{"HeaderGroupingStaysGrouping", "12", 2, 2, ".", kGerman, "."},
        TypingCase{"HeaderPointBecomesTheDecimal", "12", 2, 2, ".", {"", ",", 2}, ","}),
    [](const testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

// Types characters one at a time at the caret, regrouping after each, as the field does.
EditedText TypeInto(EditedText field, const std::string& keys, const amount::NumberSymbols& s,
                    std::vector<std::string>* shown = nullptr) {
  for (char key : keys) {
    // Each key is a single byte, so the keys have to be ASCII; a narrow space could not be typed
    // this way.
    const auto inserted = TypedCharacter(field.text, field.caret, field.caret, {&key, 1}, s);
    // A refused key leaves the field as it was and typing goes on with the next one.
    if (!inserted) continue;
    field.text.insert(field.caret, *inserted);
    // The caret moves by the size of what was inserted, not of the key, because a replacement may
    // be longer. Regroup needs the caret behind the new text to find its place again.
    field = Regroup(field.text, field.caret + inserted->size(), s);
    if (shown) shown->push_back(field.text);
  }
  return field;
}

TEST(Regrouping, Typing1234ShowsEachStep) {
  std::vector<std::string> shown;
  const EditedText end = TypeInto({"", 0}, "1234", kEnglish, &shown);
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "12", "123", "1,234"}));
  EXPECT_EQ(end.caret, end.text.size());
}

// The third decimal of the first text is refused, so the 1 at its end is missing. In the last one
// the typed point arrives as the comma of that locale.
TEST(Regrouping, TypingAMillionWithDecimalsInEachLocale) {
  EXPECT_EQ(TypeInto({"", 0}, "-1234567.891", kEnglish).text, "-1,234,567.89");
  EXPECT_EQ(TypeInto({"", 0}, "1234567,5", kGerman).text, "1.234.567,5");
  EXPECT_EQ(TypeInto({"", 0}, "1234567.5", kNarrowSpace).text, "1\u202f234\u202f567,5");
}

struct RegroupCase {
  std::string name;
  std::string text;
  // Counted before regrouping, with the grouping characters that the text still has.
  std::size_t caret;
  amount::NumberSymbols symbols;
  std::string regrouped;
  std::size_t caretAfter;
};
void PrintTo(const RegroupCase& c, std::ostream* os) {
  *os << c.name;
}

class RegroupTest : public testing::TestWithParam<RegroupCase> {};

TEST_P(RegroupTest, RegroupsAndKeepsTheCaret) {
  const RegroupCase& c = GetParam();
  EXPECT_EQ(Regroup(c.text, c.caret, c.symbols), (EditedText{c.regrouped, c.caretAfter}));
}

// After a forward deletion the caret goes past the grouping characters at its place, so that
// the next Delete removes a digit instead of the same grouping character again.
TEST(RegroupCaretSide, AfterAForwardDeletionTheCaretPassesTheGroupingCharacter) {
  using amount::CaretSide;
  // The state after Delete has removed the first comma of 1,234,567. Regrouping puts the comma
  // back, and the caret lands behind it, at 2.
  EXPECT_EQ(Regroup("1234,567", 1, kEnglish, CaretSide::AfterGrouping),
            (EditedText{"1,234,567", 2}));
  // The default side leaves the caret where it was, in front of the comma.
  EXPECT_EQ(Regroup("1234,567", 1, kEnglish, CaretSide::BeforeGrouping),
            (EditedText{"1,234,567", 1}));
  // The grouping character has three bytes, so the caret goes from 1 to 4.
  EXPECT_EQ(Regroup("1234567", 1, kNarrowSpace, CaretSide::AfterGrouping),
            (EditedText{"1\u202f234\u202f567", 4}));
  // At the end of the text there is no grouping character to pass, and the caret simply stays
  // behind the last digit.
  EXPECT_EQ(Regroup("1234", 4, kEnglish, CaretSide::AfterGrouping), (EditedText{"1,234", 5}));
}

// The caret keeps its place among the digits: in 1,2345 at offset 3 two digits stand before it, so
// in 12,345 it goes to 2, in front of the comma. Grouping is redone in the integer part; decimals
// are left ungrouped and the exponent stays as typed, even with a comma in it. A text that is no
// number, or is out of range, comes back unchanged together with its caret, so that half-typed
// input is not disturbed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegroupTest,
    testing::Values(
        RegroupCase{"AddsAGroup", "1234", 4, kEnglish, "1,234", 5},
        RegroupCase{"CaretBeforeAFollowingGroupingCharacter", "1234", 1, kEnglish, "1,234", 1},
        RegroupCase{"MovesGroupsAfterAnInsertion", "1,2345", 3, kEnglish, "12,345", 2},
        RegroupCase{"DropsAGroupAfterADeletion", "1,34", 1, kEnglish, "134", 1},
        RegroupCase{"StrayGroupingRemoved", "12,,3", 4, kEnglish, "123", 2},
        RegroupCase{"DecimalsNotGrouped", "1234.5678", 9, kEnglish, "1,234.5678", 10},
        RegroupCase{"SignKept", "-1234", 5, kEnglish, "-1,234", 6},
        RegroupCase{"BlanksStayInPlace", "  1234 ", 6, kEnglish, "  1,234 ", 7},
        RegroupCase{"ExponentSetAside", "1234e1,2", 8, kEnglish, "1,234e1,2", 9},
        RegroupCase{"GroupingAmongTrailingBlanksDropped", "1234 .", 6, kGerman, "1.234 ", 6},
        RegroupCase{"NoNumberUnchanged", "12a34", 5, kEnglish, "12a34", 5},
        RegroupCase{"LoneMinusUnchanged", "-", 1, kEnglish, "-", 1},
        RegroupCase{"OnlyGroupingUnchanged", ",", 1, kEnglish, ",", 1},
        RegroupCase{"OutOfRangeUnchanged", "1234e400", 8, kEnglish, "1234e400", 8},
        // stray bytes around two real narrow spaces join into a third once those are gone
        RegroupCase{"MalformedUtf8Unchanged", "\xe2\u202f\u202f\x80\xaf,", 10, kNarrowSpace,
                    "\xe2\u202f\u202f\x80\xaf,", 10},
        RegroupCase{"NoGroupingCharacter", "1234", 4, kNoGrouping, "1234", 4},
        RegroupCase{"MultiByteGrouping", "1234567", 7, kNarrowSpace, "1\u202f234\u202f567", 13},
        RegroupCase{"MultiByteCaretInTheMiddle", "1\u202f2345", 5, kNarrowSpace, "12\u202f345", 2},
        RegroupCase{"NoGroupingAfterTheSign", "-123", 4, kEnglish, "-123", 4},
        RegroupCase{"NoGroupingAfterThePlusSign", "+123456", 7, kEnglish, "+123,456", 8},
        RegroupCase{"HeaderExample", "1,2345", 1, kEnglish, "12,345", 1}),
    [](const testing::TestParamInfo<RegroupCase>& info) { return info.param.name; });

}  // namespace
