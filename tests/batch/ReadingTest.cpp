// Reading a payroll strictly: the amounts in input cells, and the input columns in a header.
#include <gtest/gtest.h>

#include <string>

#include "Symbols.h"
#include "amount/CellAmount.h"
#include "batch/Columns.h"
#include "batch/SheetValues.h"
#include "batch/XlsxParts.h"
#include "batch/XlsxWriter.h"
#include "form/FieldFormats.h"

namespace {

// One row of the table below. The error field picks the branch the test takes: when it is empty
// the cell must be read as value, otherwise value is not looked at and the 0 in those rows means
// nothing.
struct CellCase {
  std::string name;
  std::string cell;
  amount::NumberSymbols symbols;
  double value;       // where it is read
  std::string error;  // where it is not: the start of the reason after the quoted cell
};
// GoogleTest finds this through the namespace of CellCase, so it has to stay beside the type.
// Without it a failure would print the parameter as raw bytes instead of the name of the case.
void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.name;
}

class CellAmountTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellAmountTest, ReadsOnlyWhatIsPlainlyAnAmount) {
  const CellCase& c = GetParam();
  const amount::CellAmount read = amount::ReadCellAmount(c.cell, c.symbols);
  if (c.error.empty()) {
    EXPECT_EQ(read.error, "");
    // The comparison is exact, with no tolerance. That holds because the expected amounts in the
    // table, such as 0.25 and 1234567.25, have exact binary forms; a new row with 0.1 would also
    // depend on both sides rounding alike.
    EXPECT_EQ(read.value, c.value);
    // the value is the window's for the same text
    EXPECT_EQ(read.value, amount::ReadAmount(c.cell, c.symbols));
  } else {
    // The text may stand anywhere in the message, so a row can give just a fragment, as LoneSign
    // does with "it has no digit". The whole message is streamed out because a failed find shows
    // only a position.
    EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
  }
}

// Shared by the English, German and narrow-space rows, so all of them expect the same reason
// whichever character does the grouping.
const std::string kGroupingOutOfPlace = "stands where no group of three digits ends";

// The same characters change their meaning with the symbols: "1,234.5" fits the English pattern,
// yet under kGerman the comma is the decimal sign and the point after it cannot group, so it is
// refused rather than guessed at. The Latin1Byte literal is split because a hex escape takes in
// every hex digit that follows, so "\xA0000" would be one oversized escape; its odd byte is the
// third, as the message counts from 1. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellAmountTest,
    testing::Values(
        CellCase{"EmptyIsZero", "", kNoGrouping, 0, ""},
        CellCase{"Plain", "150000", kNoGrouping, 150000, ""},
        CellCase{"SignDecimalsAndBlanks", " -1234.5 ", kNoGrouping, -1234.5, ""},
        CellCase{"DigitsOnOneSideOfThePoint", "5.", kNoGrouping, 5, ""},
        CellCase{"LeadingPoint", ".25", kNoGrouping, 0.25, ""},
        CellCase{"Exponent", "1.5E+4", kNoGrouping, 15000, ""},
        CellCase{"LonePointHasNoDigit", ".", kNoGrouping, 0, "is not an amount: it has no digit"},
        CellCase{"LoneSign", "-", kNoGrouping, 0, "it has no digit"},
        CellCase{"ExponentWithoutDigits", "1e", kNoGrouping, 0, "the exponent has no digits"},
        CellCase{"ExponentSignWithoutDigits", "1e-", kNoGrouping, 0, "the exponent has no digits"},
        CellCase{"MachineFormHasNoGrouping", "1,000", kNoGrouping, 0,
                 "\",\" stands where amounts in machine form have only digits and one \".\""},
        CellCase{"Letters", "12x", kNoGrouping, 0, "other characters"},
        CellCase{"BeyondTheRange", "1e400", kNoGrouping, 0, "beyond the range"},
        CellCase{"EnglishGrouped", "1,234,567.25", kEnglish, 1234567.25, ""},
        CellCase{"EnglishUngrouped", "1234567.25", kEnglish, 1234567.25, ""},
        CellCase{"EnglishCommaDecimal", "1,5", kEnglish, 0, kGroupingOutOfPlace},
        CellCase{"EnglishGermanNumber", "1.234,56", kEnglish, 0, kGroupingOutOfPlace},
        CellCase{"EnglishGroupOfFour", "1,2345", kEnglish, 0, kGroupingOutOfPlace},
        CellCase{"EnglishFirstGroupOfFour", "1234,567", kEnglish, 0, kGroupingOutOfPlace},
        CellCase{"EnglishLeadingGrouping", ",123", kEnglish, 0, kGroupingOutOfPlace},
        CellCase{"EnglishTrailingGrouping", "123,", kEnglish, 0, kGroupingOutOfPlace},
        CellCase{"GermanGrouped", "1.234.567,5", kGerman, 1234567.5, ""},
        CellCase{"GermanEnglishDecimal", "150000.50", kGerman, 0, kGroupingOutOfPlace},
        CellCase{"GermanGroupingAfterDecimal", "1,234.5", kGerman, 0, kGroupingOutOfPlace},
        CellCase{"NarrowSpaceGroups", "1\u202f234,5", kNarrowSpace, 1234.5, ""},
        CellCase{"NarrowSpaceMisplaced", "12\u202f34", kNarrowSpace, 0, kGroupingOutOfPlace},
        CellCase{"SpaceForNarrowSpace", "150 000,50", kNarrowSpace, 0,
                 "is not an amount: it groups digits with a space, where the locale groups them "
                 "with a narrow no-break space (U+202F)"},
        CellCase{"NoBreakSpaceForNarrowSpace", "150\u00a0000", kNarrowSpace, 0,
                 "with a no-break space (U+00A0), where the locale groups them with a narrow"},
        CellCase{"NarrowSpaceForNoBreakSpace",
                 "1\u202f500",
                 {"\u00a0", ",", 2},
                 0,
                 "with a narrow no-break space (U+202F), where the locale groups them with a "
                 "no-break space (U+00A0)"},
        CellCase{"Latin1Byte",
                 "15\xA0"
                 "000",
                 kNoGrouping, 0, "\"15\\xA0000\" is not UTF-8 text (the byte 0xA0 at byte 3)"},
        CellCase{"TooLong", std::string(5000, '1'), kNoGrouping, 0,
                 "a cell of 5000 bytes, beginning \"1111111111111111111111111111111111111111...\""
                 ", is longer than the 4096 bytes"}),
    [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

TEST(QuoteCell, ShowsTheStartOfACellWithItsOddBytesEscaped) {
  EXPECT_EQ(amount::QuoteCell("12\xA0"
                              "000"),
            "\"12\\xA0000\"");
  // A carriage return is valid text but would break up the message it is quoted in, so it is
  // escaped just like a byte that is not UTF-8.
  EXPECT_EQ(amount::QuoteCell("a\rb"), "\"a\\x0Db\"");
  // One character over the limit is the smallest input that gets cut: 41 come in, 40 are kept and
  // the dots mark the loss.
  EXPECT_EQ(amount::QuoteCell(std::string(41, 'x')), "\"" + std::string(40, 'x') + "...\"");
  EXPECT_EQ(amount::QuoteCell("\u20ac1"), "\"\u20ac1\"");  // a character, not a byte, counts
}

// One header row and what must be found in it. An empty refusal means columns is compared;
// otherwise only the refusal text is.
struct HeaderCase {
  std::string name;
  std::vector<std::string> header;
  // Indexed by input, in the order MonthlySalary, Eid, Performance, Leave, OverTime, Other,
  // Gratuity. Each entry is the column's position counted from 0, or -1 where the header lacks
  // that input.
  std::array<int, tax::kInputCount> columns;  // where the table has none, a refusal
  std::string refusal;                        // a part of it
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

// The table's tests run under the suite name Headers/HeaderTest, while the plain tests further
// down that reuse this name run as HeaderTest. A filter of HeaderTest.* therefore selects only the
// plain ones.
class HeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, FindsInputsByNameOrCaption) {
  const HeaderCase& c = GetParam();
  const batch::InputColumns found = batch::FindInputColumns(c.header);
  if (c.refusal.empty()) {
    EXPECT_EQ(found.refusal, "");
    // The whole array is compared at once, so an input that is absent from the header must come
    // back as -1 and not merely be ignored.
    EXPECT_EQ(found.column, c.columns);
  } else {
    EXPECT_NE(found.refusal.find(c.refusal), std::string::npos) << found.refusal;
  }
}

// The size is written out, so a change of tax::kInputCount stops this from compiling as
// HeaderCase::columns until the list is brought into line.
constexpr std::array<int, 7> kNone = {-1, -1, -1, -1, -1, -1, -1};

// In AsPeopleWriteThem case, spaces, underscores, hyphens and a trailing blank do not matter:
// "monthly_salary" at position 2 fills entry 0 and "Over Time" at position 1 fills entry 4.
// Positions in the arrays count from 0 but those in refusals count from 1, so "Monthy Salary" at
// position 1 is reported as column 2.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    testing::Values(
        HeaderCase{
            "FieldNames",
            {"Id", "MonthlySalary", "Eid", "Performance", "Leave", "OverTime", "Other", "Gratuity"},
            {1, 2, 3, 4, 5, 6, 7},
            ""},
        HeaderCase{"Captions",
                   {"Gratuity", "Other", "Overtime", "Leave Encashment", "Performance Bonus",
                    "Eid/Christmas Bonus", "Monthly Salary"},
                   {6, 5, 4, 3, 2, 1, 0},
                   ""},
        HeaderCase{
            "AsPeopleWriteThem",
            {"Id", "Over Time", "monthly_salary", "Leave Encashment ", "EID-CHRISTMAS-BONUS"},
            {2, 4, -1, 3, 1, -1, -1},
            ""},
        HeaderCase{"NoInput", {"Id", "Name"}, kNone, "names no input column"},
        HeaderCase{"NearlyAName",
                   {"Id", "Monthy Salary"},
                   kNone,
                   "Column 2, \"Monthy Salary\", is close to MonthlySalary."},
        HeaderCase{
            "DataForAHeader", {"1", "Ali", "150000"}, kNone, "does the file lack its header line?"},
        HeaderCase{"OneInputTwice",
                   {"MonthlySalary", "Name", "Monthly Salary"},
                   kNone,
                   "columns 1 (\"MonthlySalary\") and 3 (\"Monthly Salary\") both name the input "
                   "MonthlySalary"}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

// A column that looks like an input but names none would leave its amounts out of every figure
// without a word: it refuses the header, naming the input it resembles, unless it is kept as an
// ordinary column. Columns that look like no input pass through.
TEST(HeaderTest, AColumnThatLooksLikeAnInputRefusesTheHeader) {
  // Each header also holds a proper input column, so the refusal can come only from the lookalike
  // and not from a header that names no input. The lookalike need not be second: "Gratuity Amount"
  // comes first.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"Name", "Monthly Salary (PKR)", "Eid"},
       "its column 2, \"Monthly Salary (PKR)\", looks like the input MonthlySalary but is not its "
       "name"},
      {{"Monthly Salary", "Eid Bonus"}, "column 2, \"Eid Bonus\", looks like the input Eid but"},
      {{"Monthly Salary", "Bonus"}, "\"Bonus\", looks like the input Eid or Performance but"},
      {{"Monthly Salary", "Overtime Pay"}, "looks like the input OverTime"},
      {{"Gratuity Amount", "Monthly Salary"}, "looks like the input Gratuity"},
      {{"Monthly Salary", "Gratuty"}, "looks like the input Gratuity"},
      {{"MonthlySalary", "BasicSalary"}, "looks like the input MonthlySalary"},
      {{"Monthly Salary", "Leave Encashmnt"}, "looks like the input Leave"},
  };
  for (const auto& [header, refusal] : refused) {
    // Labels a failure with the header's second column, which tells the rows apart even where the
    // lookalike is the first one.
    SCOPED_TRACE(header[1]);
    const batch::InputColumns found = batch::FindInputColumns(header);
    EXPECT_NE(found.refusal.find(refusal), std::string::npos) << found.refusal;
    // This must be an ASSERT, because the position is used as an index just below: a negative one
    // cast to std::size_t would reach far outside the header. A failure here ends the whole test,
    // including the ordinary columns after the loop.
    ASSERT_GE(found.lookalike, 0);
    // named as an ordinary column, it passes through
    const std::string kept[] = {header[static_cast<std::size_t>(found.lookalike)]};
    // With the lookalike kept, the remaining input column is enough for the header to be accepted,
    // so the refusal must be empty.
    EXPECT_EQ(batch::FindInputColumns(header, header.size(), kept).refusal, "");
  }
  // ordinary columns, the program's own and the year pass through
  const std::vector<std::string> ordinary = {"Name",
                                             "CNIC",
                                             "Emp Code",
                                             "Department",
                                             "Joined",
                                             "Bank Account",
                                             "Id",
                                             "Monthly Salary",
                                             "TaxYear",
                                             "Tax year",
                                             "TotalTaxable",
                                             "Error",
                                             "Working",
                                             "Note",
                                             "AnnualTax 2025-26",
                                             "NetMonthlySalary change (2026-27 minus 2025-26)",
                                             "TargetNetMonthlySalary",
                                             "Designation",
                                             "Email",
                                             "Phone"};
  // Some of these contain an input's name, such as TargetNetMonthlySalary and the column of
  // changes in NetMonthlySalary, so containing the name cannot by itself make a column a
  // lookalike.
  const batch::InputColumns found = batch::FindInputColumns(ordinary);
  EXPECT_EQ(found.refusal, "");
  // Entry 0 is MonthlySalary, and "Monthly Salary" is the eighth name in the list. The other
  // columns with similar names must not take its place.
  EXPECT_EQ(found.column[0], 7);
}

TEST(HeaderTest, TheRefusalListsTheNamesLookedFor) {
  // A header without any input or lookalike brings out the full list. A caption appears beside the
  // name only where it differs by more than case and spacing, so Eid has one and OverTime does
  // not.
  const std::string refusal = batch::FindInputColumns({"Name"}).refusal;
  EXPECT_NE(refusal.find("MonthlySalary, Eid or \"Eid/Christmas Bonus\", Performance or "
                         "\"Performance Bonus\", Leave or \"Leave Encashment\", OverTime, Other, "
                         "Gratuity."),
            std::string::npos)
      << refusal;
}

// The figures' formats in a workbook: the window's, in a spreadsheet's syntax.
TEST(SpreadsheetFormat, IsTheWindowsFormatInASpreadsheetsSyntax) {
  // A leading comma in the window's format asks for grouping and becomes "#,##0". Each section is
  // converted separately, here the positive one and the one in brackets for negatives.
  EXPECT_EQ(batch::SpreadsheetFormat(",0.00;(,0.00)"), "#,##0.00;(#,##0.00)");
  // A format that already uses the spreadsheet's syntax must come through unchanged, with its
  // three sections, and not have its commas expanded a second time.
  EXPECT_EQ(batch::SpreadsheetFormat("#,##0;-#,##0;0"), "#,##0;-#,##0;0");
  // Ties the real constant to the workbook's output, so a change to the money format shows up
  // here.
  EXPECT_EQ(batch::SpreadsheetFormat(form::kMoneyFormat), "#,##0.00;(#,##0.00)");
  EXPECT_EQ(batch::SpreadsheetFormat("0.00"), "0.00");  // no grouping, nothing to change
}

}  // namespace

// A worksheet's values apart from any file format, the header's examples among them.
TEST(SheetValues, NamesTextsDatesAndEscapes) {
  // Columns count from 0 and rows from 1. Letters work as base 26 without a zero: XFD is 24*676 +
  // 6*26 + 4 = 16384, which gives column 16383.
  const struct {
    std::size_t column, row;
    std::string name;
  } cells[] = {{0, 3, "A3"}, {25, 1, "Z1"}, {26, 12, "AA12"}, {16383, 1048576, "XFD1048576"}};
  for (const auto& c : cells) {
    EXPECT_EQ(batch::CellName(c.column, c.row), c.name);
    EXPECT_EQ(batch::ColumnOf(c.name), c.column) << c.name;
  }
  EXPECT_EQ(batch::ColumnOf("AB12"), 27u);
  // A name past the sheet's edge gives kSheetColumns, one more than the last valid index, instead
  // of its own much larger number. Callers can detect it by comparing with that limit.
  EXPECT_EQ(batch::ColumnOf("ZZZZ1"), batch::kSheetColumns);  // beyond the last column
  // The whole part of a value counts days and the fraction is the time of day: 0.75 is 18:00:00. A
  // value below 1 shows only a time, a whole one only a date, and 40183.5 shows both.
  const struct {
    double value;
    std::string number, date;
  } values[] = {
      {150000, "150000", "2310-09-07"},
      {0.1, "0.1", "02:24:00"},
      {40183, "40183", "2010-01-05"},
      {0.75, "0.75", "18:00:00"},
      {59, "59", "1900-02-28"},  // spreadsheets count a 29 February 1900 between these two
      {61, "61", "1900-03-01"},
      {40183.5, "40183.5", "2010-01-05 12:00:00"},
      {-1, "-1", "-1"},  // no date: its number
  };
  for (const auto& v : values) {
    EXPECT_EQ(batch::NumberText(v.value), v.number);
    EXPECT_EQ(batch::DateText(v.value, false), v.date) << v.value;
  }
  // With the second argument true, days count from 1 January 1904, so 0 is itself a date there.
  EXPECT_EQ(batch::DateText(0, true), "1904-01-01");
  // An id given with an empty code is judged by the id alone; 164 comes with a code, and then the
  // code's text decides.
  EXPECT_TRUE(batch::IsPercentFormat(9, "") && batch::IsPercentFormat(164, "0.0%"));
  // Joined with "or" so that both must be false: a percent sign in quotes is only text, and id 3
  // is a number format without percent.
  EXPECT_FALSE(batch::IsPercentFormat(164, "\"%\"0") || batch::IsPercentFormat(3, ""));
  EXPECT_TRUE(batch::IsDateFormat(14, ""));
  EXPECT_TRUE(batch::IsDateFormat(164, "dd/mm/yyyy"));
  EXPECT_TRUE(batch::IsDateFormat(164, "[h]:mm"));
  EXPECT_FALSE(batch::IsDateFormat(164, "#,##0"));
  EXPECT_FALSE(batch::IsDateFormat(164, "\"days\" 0"));  // letters in quotes are text
  // Brackets need telling apart: the "d" in a colour name must not count as a day, while the
  // bracketed "h" above does mark a time.
  EXPECT_FALSE(batch::IsDateFormat(164, "[Red]0.00"));
  EXPECT_FALSE(batch::IsDateFormat(2, ""));
  // The two escapes D83D and DE00 are halves of one character and must be joined before encoding:
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. Anything that cannot be decoded stays as it was
  // written, so no text is lost.
  const struct {
    std::string written, decoded;
  } texts[] = {
      {"a_x000D_b", "a\rb"},      {"_xD83D__xDE00_", "\U0001F600"},
      {"x_x0000_y", "x_x0000_y"},  // NUL is no character of a text: kept as written
      {"_xD83D_", "_xD83D_"},      // a lone surrogate likewise
      {"_x00e9", "_x00e9"},        // no escape without its closing "_"
  };
  for (const auto& t : texts) EXPECT_EQ(batch::DecodeEscapes(t.written), t.decoded) << t.written;
}

// A row's cells placed by column, as both workbook readers place them (the header's example).
TEST(SheetValues, ARowsCellsStandByColumnWithGapsEmpty) {
  const auto cell = [](batch::CellType type, double number = 0) {
    batch::SheetCell made;
    made.type = type;
    made.number = number;
    return made;
  };
  batch::SheetRow row;
  // Leaves text in column 0 that the next row does not overwrite, so the check of fields[0] below
  // fails if Clear lets it through.
  row.Place(0, "stale", cell(batch::CellType::kText));
  row.Clear();  // the next row
  row.Place(2, "7", cell(batch::CellType::kNumber, 7));
  // The width is the last placed column plus one, so a single cell in column 2 gives 3, with
  // columns 0 and 1 as gaps.
  EXPECT_EQ(row.Width(), 3u);
  const batch::Record record = row.AsRecord(5);
  EXPECT_EQ(record.fieldCount, 3u);
  EXPECT_EQ(record.line, 5u);
  EXPECT_EQ(record.fields[0], "");  // nothing of the row before
  EXPECT_EQ((*record.cells)[0].type, batch::CellType::kEmpty);
  EXPECT_EQ((*record.cells)[2].number, 7);
  row.Place(1, "x", cell(batch::CellType::kText));  // before the last: the width stays
  // Placing a cell in a column that is already filled replaces it, both text and typed value, and
  // does not widen the row.
  row.Place(2, "8", cell(batch::CellType::kNumber, 8));
  EXPECT_EQ(row.Width(), 3u);
  EXPECT_EQ(row.AsRecord(5).fields[2], "8");
}

// Where a workbook's parts are, from the relationships that name them (the header's examples).
TEST(XlsxParts, PathsFromRelationships) {
  // "_rels/" goes in front of the file name, not of the whole path, and ".rels" is added at the
  // end. A part without a folder, as in the next check, gets "_rels/" at the very start.
  EXPECT_EQ(batch::xlsx::RelationshipsOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(batch::xlsx::RelationshipsOf("workbook.xml"), "_rels/workbook.xml.rels");
  EXPECT_EQ(batch::xlsx::Resolve("xl/", "worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
  // Each ".." removes one folder from the base, here "worksheets/", before the rest is added.
  EXPECT_EQ(batch::xlsx::Resolve("xl/worksheets/", "../sharedStrings.xml"), "xl/sharedStrings.xml");
  EXPECT_EQ(batch::xlsx::Resolve("xl/", "/xl/styles.xml"), "xl/styles.xml");    // from the root
  // The first ".." uses up "xl/" and the two left over are dropped, so the result remains a path
  // inside the workbook.
  EXPECT_EQ(batch::xlsx::Resolve("xl/", "../../../etc/passwd"), "etc/passwd");  // never above it
}
