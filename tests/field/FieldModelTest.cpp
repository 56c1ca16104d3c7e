/*
 * Drives a field model through scripted user and program actions and checks the text, caret,
 * amount and events that come out. Most scenarios are tables of steps: each case gets a new model
 * focused by keyboard, Perform plays the steps in order and adds up the reported outcomes, and the
 * final state is compared as one Result. Plain tests after the tables cover what a table can't
 * show well, such as read-only fields, focus by mouse, the cost of the history and the longest
 * text. Carets and selection ends are byte offsets into UTF-8 text, so a narrow space counts
 * three.
 */
#include "field/FieldModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Symbols.h"

namespace {

using field::FieldModel;
using field::Outcome;

// One user or program action on a field.
struct Step {
  // Perform has one case for each kind, and the fields a kind doesn't use keep their defaults. A
  // new kind needs a case there, or its steps pass without doing anything.
  enum Kind {
    kType,
    kPaste,   // Replace(a, b, text)
    kSelect,  // Select(a, b): anchor, caret
    kBackspace,
    kDelete,
    kUndo,
    kRedo,
    kConfirm,
    kEscape,
    kFocusByKeyboard,
    kSetValue,  // SetValue(value)
    kSymbols,   // ChangeSymbols(*symbols)
  } kind;
  std::string text = {};
  std::size_t a = 0, b = 0;
  double value = 0;
  // Read only for kSymbols, where it must not be null, because Perform dereferences it.
  const amount::NumberSymbols* symbols = nullptr;
};

Step Type(std::string text) {
  return {Step::kType, std::move(text)};
}
// Start and end are offsets into the text as the earlier steps left it, not into the text at the
// beginning.
Step Paste(std::size_t start, std::size_t end, std::string text) {
  return {Step::kPaste, std::move(text), start, end};
}
Step Select(std::size_t anchor, std::size_t caret) {
  return {Step::kSelect, {}, anchor, caret};
}
Step Caret(std::size_t at) {
  return Select(at, at);
}
const Step kBackspace{Step::kBackspace};
const Step kDelete{Step::kDelete};
const Step kUndo{Step::kUndo};
const Step kRedo{Step::kRedo};
const Step kConfirm{Step::kConfirm};
const Step kEscape{Step::kEscape};
const Step kFocus{Step::kFocusByKeyboard};
Step SetValue(double value) {
  return {Step::kSetValue, {}, 0, 0, value};
}
// Keeps only the address, so the symbols must outlive the step; the cases pass named constants,
// never a temporary.
Step Symbols(const amount::NumberSymbols& symbols) {
  return {Step::kSymbols, {}, 0, 0, 0, &symbols};
}

// What the steps left, and what the front-end was told along the way.
struct Result {
  // The counts are totals over all steps of a case, while text, caret, value and editing are read
  // once, after the last step.
  std::string text;
  std::size_t caret;
  double value;  // what the field reads
  bool editing;
  int changes;
  int beeps;
  int invalids;
  bool operator==(const Result&) const = default;
};
// GoogleTest finds this by the argument's type and prints both results in words when a comparison
// fails.
void PrintTo(const Result& r, std::ostream* os) {
  *os << '"' << r.text << "\" caret " << r.caret << " value " << r.value << " editing " << r.editing
      << " changes " << r.changes << " beeps " << r.beeps << " invalids " << r.invalids;
}

Result Perform(FieldModel& model, const std::vector<Step>& steps) {
  int changes = 0, beeps = 0, invalids = 0;
  for (const Step& step : steps) {
    // A fresh outcome for each step, so that Select and FocusIn, which assign none here, add
    // nothing to the counts.
    Outcome outcome;
    switch (step.kind) {
      case Step::kType:
        outcome = model.Type(step.text);
        break;
      case Step::kPaste:
        outcome = model.Replace(step.a, step.b, step.text);
        break;
      case Step::kSelect:
        model.Select(step.a, step.b);
        break;
      case Step::kBackspace:
        outcome = model.DeleteBackward();
        break;
      case Step::kDelete:
        outcome = model.DeleteForward();
        break;
      case Step::kUndo:
        outcome = model.Undo();
        break;
      case Step::kRedo:
        outcome = model.Redo();
        break;
      case Step::kConfirm:
        outcome = model.Confirm();
        break;
      case Step::kEscape:
        outcome = model.Abandon();
        break;
      case Step::kFocusByKeyboard:
        model.FocusIn(true);
        break;
      case Step::kSetValue:
        outcome = model.SetValue(step.value);
        break;
      case Step::kSymbols:
        outcome = model.ChangeSymbols(*step.symbols);
        break;
    }
    // Each flag adds at most one per step, however long the text: typing "12x3" in one step gives
    // one change and one beep.
    changes += outcome.changed;
    beeps += outcome.beep;
    invalids += outcome.invalid;
  }
  return {model.Text(), model.Caret(), model.Value(), model.IsEditing(), changes, beeps, invalids};
}

struct SequenceCase {
  std::string name;
  std::vector<Step> steps;  // on an input showing 0, focused by keyboard (all selected)
  Result expected;
  // A pointer, so that a case can name other symbols as its last member; the model is built with
  // them before the first step.
  const amount::NumberSymbols* symbols = &kEnglish;
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

class FieldSequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(FieldSequenceTest, EndsWithTheTextCaretAmountAndEvents) {
  const SequenceCase& c = GetParam();
  FieldModel model(kInteger, *c.symbols);
  // Selects the "0" that a new field shows, which is why the first key typed in a case replaces it
  // instead of joining it.
  model.FocusIn(true);
  EXPECT_EQ(Perform(model, c.steps), c.expected);
}

// Typed text is filtered character by character and regrouped after each step. A refused character
// beeps and ends the commit, but what came before it stays: "12x3" leaves "12". Over a selection,
// a commit refused at its first character leaves the selected text in place too. The format shows
// no decimals, yet typing takes two, so "1.234" stops at "1.23" with a beep. A comma typed at 1 in
// "1,234" vanishes in the regrouping; since the text ends up the same, it is neither a change nor
// a beep.
INSTANTIATE_TEST_SUITE_P(
    Typing, FieldSequenceTest,
    testing::Values(
        SequenceCase{"DigitsRegroupEachKey",
                     {Type("1"), Type("2"), Type("3"), Type("4")},
                     {"1,234", 5, 1234, true, 4, 0, 0}},
        SequenceCase{"RefusedLetterBeepsAndChangesNothing",
                     {Type("12"), Type("x")},
                     {"12", 2, 12, true, 1, 1, 0}},
        SequenceCase{"ZeroWidthJoinerIsRefused",
                     {Type("1234"), Type("\u200c")},
                     {"1,234", 5, 1234, true, 1, 1, 0}},
        SequenceCase{"RightToLeftMarkIsRefused",
                     {Type("1234"), Type("\u200f")},
                     {"1,234", 5, 1234, true, 1, 1, 0}},
        SequenceCase{"CharacterOutsideTheBasicPlaneIsRefused",
                     {Type("12"), Type("\U0001D7D9")},
                     {"12", 2, 12, true, 1, 1, 0}},
        SequenceCase{
            "CommitStopsAtTheFirstRefusedCharacter", {Type("12x3")}, {"12", 2, 12, true, 1, 1, 0}},
        SequenceCase{"CommitOverASelectionIsFiltered",  // an input method replacing the "2"
                     {Type("12"), Select(1, 2), Type("x")},
                     {"12", 2, 12, true, 1, 1, 0}},
        SequenceCase{"DecimalsLimit", {Type("1.234")}, {"1.23", 4, 1.23, true, 1, 1, 0}},
        SequenceCase{
            "LeadingDecimalThenMinusIsRefused", {Type("."), Type("-")}, {".", 1, 0, true, 1, 1, 0}},
        SequenceCase{"LeadingDecimalThenSecondDecimalIsRefused",
                     {Type("."), Type(".")},
                     {".", 1, 0, true, 1, 1, 0}},
        SequenceCase{
            "LoneMinusThenDigits", {Type("-"), Type("1234")}, {"-1,234", 6, -1234, true, 2, 0, 0}},
        SequenceCase{"GroupingTypedAndPutBackIsNoChange",
                     {Type("1234"), Caret(1), Type(",")},
                     {"1,234", 1, 1234, true, 1, 0, 0}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// A grouping character can't be deleted, as regrouping would put it back; the key only moves the
// caret across it and counts as no change. In "1,234,567" with the caret at 1, the first Delete
// moves to 2, the second removes the 2 and gives "134,567" with the caret at 1, and the third
// removes the 3 and gives "14,567". That makes three changes with the typing, not four. With the
// narrow space the same step goes from 1 to 4, past all three bytes.
INSTANTIATE_TEST_SUITE_P(
    Deleting, FieldSequenceTest,
    testing::Values(
        // "1|,234,567": Delete walks through the digits as Backspace does
        SequenceCase{"DeleteGetsPastAGroupingCharacter",
                     {Type("1234567"), Caret(1), kDelete},
                     {"1,234,567", 2, 1234567, true, 1, 0, 0}},
        SequenceCase{"RepeatedDeleteRemovesTheDigits",
                     {Type("1234567"), Caret(1), kDelete, kDelete, kDelete},
                     {"14,567", 1, 14567, true, 3, 0, 0}},
        SequenceCase{"BackspaceOverAGroupingCharacter",
                     {Type("1234567"), Caret(2), kBackspace, kBackspace},
                     {"234,567", 0, 234567, true, 2, 0, 0}},
        SequenceCase{
            "DeleteAtTheEndDoesNothing", {Type("12"), kDelete}, {"12", 2, 12, true, 1, 0, 0}},
        // Backspace right after the three-byte grouping character of "1 234" removes it whole
        SequenceCase{"BackspaceOverAMultiByteGroupingCharacter",
                     {Type("1234"), Caret(4), kBackspace, kBackspace},
                     {"234", 0, 234, true, 2, 0, 0},
                     &kNarrowSpace},
        // "1| 234" in fr_FR: Delete steps over the three-byte narrow space, never into it
        SequenceCase{"DeleteBeforeAMultiByteGroupingCharacter",
                     {Type("1234"), Caret(1), kDelete},
                     {"1\u202f234", 4, 1234, true, 1, 0, 0},
                     &kNarrowSpace},
        SequenceCase{"RepeatedDeleteBeforeAMultiByteGroupingCharacter",
                     {Type("1234"), Caret(1), kDelete, kDelete},
                     {"134", 1, 134, true, 2, 0, 0},
                     &kNarrowSpace},
        SequenceCase{"BackspaceBeforeAMultiByteGroupingCharacter",
                     {Type("1234"), Caret(1), kBackspace},
                     {"234", 0, 234, true, 2, 0, 0},
                     &kNarrowSpace},
        SequenceCase{"DeletingEverythingReadsZero",
                     {Type("12"), Select(0, 2), kDelete},
                     {"", 0, 0, true, 2, 0, 0}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// Replace, unlike Type, takes letters without a beep; a text that is no number reads as 0 and is
// left ungrouped or grouped as it came. A number loses its own grouping and gets the right one.
// The caret lands after the inserted text as regrouped: "12345" put before "0" gives "123,450"
// with the caret at 6, before the old 0. Offsets past the end are cut to the length, so replacing
// 5 to 9 in "0" appends, and the leading zero of "07" stays.
INSTANTIATE_TEST_SUITE_P(
    Replacing, FieldSequenceTest,
    testing::Values(
        // An accessibility edit inserting at the start of "0"
        SequenceCase{"InsertionIsRegroupedAndFires",
                     {Caret(0), Paste(0, 0, "12345")},
                     {"123,450", 6, 123450, true, 1, 0, 0}},
        SequenceCase{
            "PastedLettersAreTakenAndReadZero", {Paste(0, 1, "abc")}, {"abc", 3, 0, true, 1, 0, 0}},
        SequenceCase{"PastedGroupedTextIsRegrouped",
                     {Paste(0, 1, "1,2345,67.5")},
                     {"1,234,567.5", 11, 1234567.5, true, 1, 0, 0}},
        SequenceCase{"PastedNoNumberKeepsItsGrouping",
                     {Paste(0, 1, "-.x1,234,567")},
                     {"-.x1,234,567", 12, 0, true, 1, 0, 0}},
        SequenceCase{
            "ReplacingBeyondTheTextIsClamped", {Paste(5, 9, "7")}, {"07", 2, 7, true, 1, 0, 0}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// Confirming stores the amount as typed and shows it through the format: 1234.5 is kept while the
// text becomes "1,235", and that new text is the second change. Text that can't be read reports
// invalid and keeps the edit open, but a lone decimal counts as 0 and an empty field stays empty.
// Escape goes back to the last stored amount, which a confirm moves forward even if focus never
// left. A program write counts as a change only if the shown text differs: 1000.4 after 1000.3 is
// stored silently, as both show "1,000".
INSTANTIATE_TEST_SUITE_P(
    Confirming, FieldSequenceTest,
    testing::Values(
        SequenceCase{"NumberIsStoredAndShownByTheFormat",
                     {Type("1234.5"), kConfirm},
                     {"1,235", 5, 1234.5, false, 2, 0, 0}},
        SequenceCase{
            "ConfirmingAnUnchangedFieldDoesNothing", {kConfirm}, {"0", 1, 0, false, 0, 0, 0}},
        SequenceCase{
            "LoneMinusIsInvalidAndSelected", {Type("-"), kConfirm}, {"-", 1, 0, true, 1, 0, 1}},
        SequenceCase{"LeadingDecimalThenLettersIsInvalid",
                     {Paste(0, 1, ".x745"), kConfirm},
                     {".x745", 5, 0, true, 1, 0, 1}},
        SequenceCase{"LoneDecimalIsZero", {Type("."), kConfirm}, {"0", 1, 0, false, 2, 0, 0}},
        SequenceCase{"EmptiedFieldHasNoAmount", {kDelete, kConfirm}, {"", 0, 0, false, 1, 0, 0}},
        SequenceCase{
            "EscapeReturnsToTheAmountAtFocus", {Type("99"), kEscape}, {"0", 1, 0, false, 2, 0, 0}},
        SequenceCase{"EscapeAfterAConfirmReturnsToTheConfirmed",
                     {Type("5"), kConfirm, kFocus, Type("6"), kEscape},
                     {"5", 1, 5, false, 3, 0, 0}},
        // Enter, more typing, Escape, all without leaving the field
        SequenceCase{"EscapeAfterEnterWithoutLeavingReturnsToTheConfirmed",
                     {Type("5"), kConfirm, Type("6"), kEscape},
                     {"5", 1, 5, false, 3, 0, 0}},
        // back from another window in the middle of an edit: the next key adds to it
        SequenceCase{"FocusBackMidEditKeepsTheCaret",
                     {Type("12"), kFocus, Type("3")},
                     {"123", 3, 123, true, 2, 0, 0}},
        SequenceCase{"ProgramWriteEndsTheEdit",
                     {Type("5"), SetValue(1000.4)},
                     {"1,000", 5, 1000.4, false, 2, 0, 0}},
        SequenceCase{"ProgramWriteOfTheSameTextFiresNothing",
                     {SetValue(1000.3), SetValue(1000.4)},
                     {"1,000", 5, 1000.4, false, 1, 0, 0}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// One Type call is one undo step, so "1234" typed at once goes back to "0" in a single undo, while
// four keys take four. Undoing the first step also ends the edit, and a redo opens it again. After
// such an undo the next key replaces the "0": 7, undo, 8 gives "8", and the 7 can no longer be
// redone. Confirm, Escape and a change of symbols each empty the history, so an undo after them
// does nothing and adds no change.
INSTANTIATE_TEST_SUITE_P(
    UndoAndRedo, FieldSequenceTest,
    testing::Values(
        SequenceCase{"UndoStepsBackThroughRegrouping",
                     {Type("1"), Type("2"), Type("3"), Type("4"), kUndo},
                     {"123", 3, 123, true, 5, 0, 0}},
        SequenceCase{"OneCommitIsOneStep", {Type("1234"), kUndo}, {"0", 1, 0, false, 2, 0, 0}},
        SequenceCase{"UndoToTheStartEndsTheEdit", {Type("7"), kUndo}, {"0", 1, 0, false, 2, 0, 0}},
        SequenceCase{"RedoAfterUndo",
                     {Type("7"), Type("8"), kUndo, kUndo, kRedo},
                     {"7", 1, 7, true, 5, 0, 0}},
        SequenceCase{"TypingAfterUndoForgetsRedo",
                     {Type("7"), kUndo, Type("8"), kRedo},
                     {"8", 1, 8, true, 3, 0, 0}},
        SequenceCase{"NothingToUndo", {kUndo, kRedo}, {"0", 1, 0, false, 0, 0, 0}},
        SequenceCase{
            "ConfirmForgetsTheHistory", {Type("7"), kConfirm, kUndo}, {"7", 1, 7, false, 1, 0, 0}},
        SequenceCase{"EscapeForgetsTheHistory",
                     {Type("123"), Select(0, 3), Type("123456"), kEscape, kUndo, kUndo},
                     {"0", 1, 0, false, 3, 0, 0}},
        // the history's texts are written with the old characters
        SequenceCase{"ALocaleChangeForgetsTheHistory",
                     {Type("1234"), Type("5"), Symbols(kGerman), kUndo},
                     {"12.345", 6, 12345, true, 2, 0, 0}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// A change of symbols rewrites the text but is not reported as a change, since the amount is the
// same. The caret keeps its place among the characters, not its offset: at 3 in "1,234,567.5" it
// follows the 2, and with three-byte spaces that place is 5. Text that was no number is left
// alone, but it is read anew: "1.2.3" becomes 123 once the dot is the grouping character.
INSTANTIATE_TEST_SUITE_P(
    SymbolsChange, FieldSequenceTest,
    testing::Values(SequenceCase{"TextBeingTypedKeepsItsAmount",
                                 {Type("1234.5"), Symbols(kGerman)},
                                 {"1.234,5", 7, 1234.5, true, 1, 0, 0}},
                    SequenceCase{"ConfirmedAfterTheChangeStoresTheSameAmount",
                                 {Type("1234.5"), Symbols(kGerman), kConfirm},
                                 {"1.235", 5, 1234.5, false, 2, 0, 0}},
                    SequenceCase{"CaretStaysAfterTheSameCharacters",
                                 {Type("1234567.5"), Caret(3), Symbols(kNarrowSpace)},
                                 {"1\u202f234\u202f567,5", 5, 1234567.5, true, 1, 0, 0}},
                    SequenceCase{"ToNoGrouping",
                                 {Type("1234"), Symbols(kNoGrouping)},
                                 {"1234", 4, 1234, true, 1, 0, 0}},
                    SequenceCase{"NoNumberStaysAsTyped",
                                 {Paste(0, 1, "1.2.3"), Symbols(kGerman)},
                                 {"1.2.3", 5, 123, true, 1, 0, 0}},
                    SequenceCase{"StoredAmountIsShownAgain",
                                 {SetValue(1234), Symbols(kGerman)},
                                 {"1.234", 5, 1234, false, 1, 0, 0}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

TEST(FieldModelReadOnly, RefusesEveryEditAndStillShowsWrites) {
  FieldModel model(kMoney, kEnglish, true);
  model.FocusIn(true);
  // Refused edits are silent here: no beep, no change and no start of an edit, where an editable
  // field would beep at a bad key.
  const Result result =
      Perform(model, {Type("1"), Paste(0, 4, "999"), kBackspace, kDelete, kUndo, kConfirm});
  EXPECT_EQ(result, (Result{"0.00", 4, 0, false, 0, 0, 0}));
  // A write by the program is not an edit, so it passes the read-only rule and leaves nothing to
  // undo.
  EXPECT_TRUE(model.SetValue(-1234.5).changed);
  EXPECT_EQ(model.Text(), "(1,234.50)");
  EXPECT_FALSE(model.CanUndo());
}

TEST(FieldModel, HeaderExample) {
  FieldModel field("#,##0;-#,##0;0", {",", ".", 2});
  EXPECT_EQ(field.Text(), "0");
  field.FocusIn(true);
  EXPECT_EQ(field.SelectionEnd() - field.SelectionStart(), 1u);
  // Outcomes are compared whole, so this also checks that the key neither beeped nor was invalid.
  EXPECT_EQ(field.Type("1234"), Outcome{.changed = true});
  EXPECT_EQ(field.Text(), "1,234");
  EXPECT_EQ(field.Caret(), 5u);
  EXPECT_EQ(field.Type("x"), Outcome{.beep = true});
  EXPECT_EQ(field.Text(), "1,234");
  field.Undo();
  EXPECT_EQ(field.Text(), "0");
  field.Redo();
  EXPECT_EQ(field.Text(), "1,234");
  field.Confirm();
  EXPECT_EQ(field.Value(), 1234);
  EXPECT_FALSE(field.IsEditing());
}

TEST(FieldModelFocus, ArrivingByMouseKeepsTheCaretWhereItIs) {
  FieldModel model(kInteger, kEnglish);
  model.SetValue(1234);
  model.Select(2, 2);
  model.FocusIn(false);
  EXPECT_EQ(model.SelectionStart(), 2u);
  EXPECT_EQ(model.SelectionEnd(), 2u);
  // The whole text is selected even without leaving the field first, because no edit is under way;
  // in the middle of an edit the caret would stay.
  model.FocusIn(true);
  EXPECT_EQ(model.SelectionStart(), 0u);
  EXPECT_EQ(model.SelectionEnd(), 5u);
}

// Typing key by key and pasting the same text must come out alike.
TEST(FieldModelPaths, TypingAndPastingAgree) {
  // Only agreement is checked, not what either path should give. The texts must be such that
  // typing refuses nothing that pasting takes: a letter like x would differ by design.
  for (const char* text : {"1234567.89", "-98765", "1e5", "12,34"}) {
    SCOPED_TRACE(text);
    FieldModel typed(kInteger, kEnglish), pasted(kInteger, kEnglish);
    typed.FocusIn(true);
    pasted.FocusIn(true);
    // One byte at a time is one character at a time only because these texts are ASCII.
    for (const char* c = text; *c; ++c) typed.Type(std::string_view(c, 1));
    pasted.Replace(0, 1, text);
    EXPECT_EQ(typed.Text(), pasted.Text());
    EXPECT_EQ(typed.Value(), pasted.Value());
  }
}

// The history holds edits, not copies: a long text costs what each edit changes, and the whole
// history stays within its budget however long the typing goes on.
TEST(FieldModelHistory, MemoryIsBounded) {
  FieldModel model(kInteger, kEnglish);
  model.FocusIn(true);
  // One large edit, which accounts for the 60,000 in the limit below. Each of the 500 deletions
  // then may cost two Edit objects; a copy of the text for each would come to about 30 million
  // characters.
  model.Replace(0, 1, std::string(60'000, 'x'));  // no number: nothing is regrouped
  model.Select(30'000, 30'000);
  for (int i = 0; i < 500; ++i) model.DeleteForward();
  EXPECT_LT(model.HistoryCost(), 60'000u + 500 * sizeof(field::Edit) * 2);  // no copies

  // 48,000 digits need 15,999 grouping characters. A digit added at the end shifts every one of
  // them, so nearly the whole text is replaced at each key, the costliest case for a history of
  // differences.
  const std::string digits(48'000, '1');  // 63,999 characters once grouped
  model.Replace(0, model.Text().size(), digits);
  for (int i = 0; i < 200; ++i) model.Type("1");  // each regroups the whole number
  // A generous bound for one edit, 288,000: the removed and the inserted text are each below
  // 65,000 characters. The newest kKeptSteps edits stay even when they exceed the budget, so the
  // limit has to allow for them on top of it.
  const std::size_t largestStep = 2 * 3 * digits.size();
  EXPECT_LE(model.HistoryCost(),
            field::EditHistory::kDefaultBudget + field::EditHistory::kKeptSteps * largestStep);
  EXPECT_TRUE(model.CanUndo());
}

// An edit that would leave more than kMaxCharacters is refused whole; the field keeps its text.
TEST(FieldModelLimit, AnEditBeyondTheLongestTextIsRefusedWhole) {
  constexpr std::size_t kMax = FieldModel::kMaxCharacters;
  const struct {
    const char* name;
    std::string pasted;
    bool taken;
  } cases[] = {
      {"AtTheLimit", std::string(kMax, 'x'), true},
      {"OneBeyond", std::string(kMax + 1, 'x'), false},
      {"MultiByteAtTheLimit",
       [] {
         // Three bytes each in UTF-8, so this text is three times kMax bytes long and still taken:
         // the limit counts characters, not bytes.
         std::string s;
         for (std::size_t i = 0; i < kMax; ++i) s += "\u0915";
         return s;
       }(),
       true},
      {"MultiByteBeyond",
       [] {
         std::string s;
         for (std::size_t i = 0; i <= kMax; ++i) s += "\u0915";
         return s;
       }(),
       false},
      // in range, so grouped: 50,000 digits take 16,666 grouping characters
      {"AstralCharactersCountTwo",
       [] {
         std::string s;
         // Just over half of kMax in number, but each counts two, which puts the total past the
         // limit.
         for (std::size_t i = 0; i <= kMax / 2; ++i) s += "\U0001F600";
         return s;
       }(),
       false},
      {"DigitsThatGroupingTakesBeyond",
       [] {
         // The exponent keeps the amount finite, 1 with 49,999 zeros times 10^-49990, or 10^9.
         // Without it the number would be beyond a double; with it the digits are grouped and grow
         // to 66,666 characters, so the length has to be judged after regrouping.
         std::string digits(50'000, '0');
         digits[0] = '1';
         return digits + "e-49990";
       }(),
       false},
      {"AMegabyte", std::string(1 << 20, '7'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldModel model(kInteger, kEnglish);
    model.FocusIn(true);
    // Gives the field a text and amount other than the initial "0", so that a refused paste can be
    // told from a reset.
    model.Type("12");
    const Outcome outcome = model.Replace(0, model.Text().size(), c.pasted);
    EXPECT_EQ(outcome.changed, c.taken);
    EXPECT_EQ(outcome.beep, !c.taken);
    if (!c.taken) {
      // A plain true or false check, so a failure does not print a text that may be very long.
      EXPECT_TRUE(model.Text() == "12");
      EXPECT_EQ(model.Value(), 12);
    }
  }
  // typing at the limit beeps as any refused key does; deleting is always taken
  FieldModel full(kInteger, kEnglish);
  full.FocusIn(true);
  // Fills the field to exactly kMax, so one more character is too many and the beep below comes
  // from the length.
  full.Replace(0, 1, std::string(kMax, 'x'));
  EXPECT_EQ(full.Type("1"), Outcome{.beep = true});
  EXPECT_EQ(full.DeleteBackward(), Outcome{.changed = true});
}

}  // namespace
