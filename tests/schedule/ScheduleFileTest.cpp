/*
 * Tests the text form of a tax schedule in both directions: shipped years are printed and read
 * back, and hand-written texts are accepted or refused. ReadScheduleText takes the text and a file
 * name, which it puts at the head of its errors as name:line:column. Its result carries either an
 * empty error and a schedule, or an error and a null schedule, so the tests look at the error
 * before they use the schedule. The last test feeds it oversized, deeply nested and binary input.
 */
#include "schedule/ScheduleFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tax/TaxYears.h"

namespace {

using schedule::ReadScheduleText;

// Every shipped year printed and read back is the same schedule, bit for bit, and computes the
// same monthly tax at every limit and a paisa either side.
TEST(ScheduleFile, EveryShippedYearPrintedReadsBackTheSame) {
  for (const tax::Schedule& year : tax::TaxYears()) {
    const std::string text = schedule::ScheduleFileText(year);
    const schedule::ScheduleRead read = ReadScheduleText(text, "year.toml");
    // Fatal, because the next line dereferences the schedule, which is null after a refusal. The
    // printed text is shown so that the place in the error can be looked up.
    ASSERT_EQ(read.error, "") << year.taxYear << "\n" << text;
    const tax::Schedule& back = read.schedule->View();
    // The reader puts this prefix before the label, so the name is the one field that differs from
    // the shipped year by design.
    EXPECT_EQ(back.taxYear, "schedule from file: " + std::string(year.taxYear));
    EXPECT_TRUE(back.fromFile);
    // act is a C string, so the characters are compared; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(back.act, year.act);
    EXPECT_EQ(back.salaryShareAbovePercent, year.salaryShareAbovePercent);
    // Fatal, because the loop below uses one index for both lists of bands.
    ASSERT_EQ(back.bands.size(), year.bands.size()) << year.taxYear;
    std::vector<double> monthly;
    for (std::size_t i = 0; i < year.bands.size(); ++i) {
      const tax::Band &a = year.bands[i], &b = back.bands[i];
      // The tuples compare with ==, so a number that lost its last bit in printing fails here.
      EXPECT_EQ(std::tie(a.above, a.upTo, a.ratePercent, a.fixed, a.step),
                std::tie(b.above, b.upTo, b.ratePercent, b.fixed, b.step))
          << year.taxYear << " row " << i + 1;
      // Limits are yearly and CalcMonthlyTax takes a monthly income. A limit of 600000 gives
      // 50000, so 49999.99, 50000 and 50000.01 are tried, which catches a band whose edge moved to
      // the wrong side.
      for (const double limit : {a.above, a.upTo})
        for (const double paisa : {-0.01, 0.0, 0.01}) monthly.push_back(limit / 12 + paisa);
    }
    EXPECT_EQ(back.minimum.has_value(), year.minimum.has_value());
    if (year.minimum) {
      EXPECT_EQ(back.minimum->amount, year.minimum->amount);
      EXPECT_EQ(back.minimum->above, year.minimum->above);
    }
    EXPECT_EQ(back.surcharge.has_value(), year.surcharge.has_value());
    if (year.surcharge) {
      EXPECT_EQ(back.surcharge->percent, year.surcharge->percent);
      EXPECT_EQ(back.surcharge->above, year.surcharge->above);
      // Only the side above the surcharge's threshold is added here: for 10000000 that is a
      // monthly 833333.34, or 10000000.08 a year.
      monthly.push_back(year.surcharge->above / 12 + 0.01);
    }
    for (const double income : monthly) {
      // An infinite limit stays infinite after the division and the added paisa, and has no tax to
      // compare.
      if (!std::isfinite(income)) continue;
      EXPECT_EQ(tax::CalcMonthlyTax(income, back), tax::CalcMonthlyTax(income, year))
          << year.taxYear << " " << income;
    }
  }
}

// A file that is not a sound schedule is refused with its place and what to write instead, and
// nothing is made of it.
TEST(ScheduleFile, RefusesFaultsWithTheirPlaceAndWhatToWrite) {
  const std::string head = "label = \"Bill\"\nact = \"Finance Bill 2027\"\n";
  // This row takes 1 % of the 600000 between its bounds, so the tax at its top is 6000. That is
  // why top("1200000", "6000") continues it, while 7000 needs step = true.
  const std::string low = "[[row]]\nabove = 600000\nup-to = 1200000\nrate-percent = 1\nfixed = 0\n";
  // Leaves out up-to, which makes this the open-ended top row; the same row placed before another
  // one is refused for having none.
  const auto top = [](const std::string& above, const std::string& fixed) {
    return "[[row]]\nabove = " + above + "\nrate-percent = 11\nfixed = " + fixed + "\n";
  };
  // An empty error marks a text that must be accepted. Columns count characters, not bytes: in the
  // fixed2 case the two-byte é comes before the ü, which is still reported at column 16. The text
  // with a zero byte is built with its length of 13, since a plain C string would end at that
  // byte.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {head + low + top("1200000", "6000"), ""},
      {"label = \"Bill é – 2027\" # ünï\nact = '''Act\n2027'''\n" + low + top("1200000", "6000"),
       ""},
      {"label = 'x'\nact = \"\"\"Act\n«2027»\"\"\"\n" + low,
       "bill.toml:3:1: a character beyond ASCII in a multi-line string"},
      {"label = 'Bill' é\n" + low,
       "bill.toml:1:16: this is not TOML: a character beyond ASCII outside quotes; put text in "
       "quotes on one line"},
      {head + low + "fixed2 = \"\\\"é\" ü\n",
       "bill.toml:8:16: this is not TOML: a character beyond ASCII"},
      {"label = \"x\"\nact = ", "bill.toml:2:7: this is not TOML"},
      {std::string("label = \"x\0\"\n", 13), "bill.toml:1:"},
      {head + low + top("1300000", "6000"),
       "bill.toml:9:9: row 2 starts at 1300000 but row 1 ends at 1200000: a gap no row taxes; "
       "write above = 1200000"},
      {head + low + top("1100000", "6000"),
       "bill.toml:9:9: row 2 starts at 1100000 but row 1 ends at 1200000: the rows overlap; "
       "write above = 1200000"},
      {head + low + top("1200000", "7000"),
       "bill.toml:11:9: row 2: fixed 7000 is not the tax at the top of the row below, 6000: "
       "write fixed = 6000, or add step = true where the step is meant"},
      {head + low + top("1200000", "7000") + "step = true\n", ""},
      {head + low + top("1200000", "6000") + "step = true\n",
       "bill.toml:12:8: row 2 is declared a step but continues the row below"},
      {head + "[[row]]\nabove = 600000\nup-to = 1200000\nrate-percent = 120\nfixed = 0\n" +
           top("1200000", "6000"),
       "bill.toml:6:16: row 1: the rate 120 lies beyond 0 to 100 %"},
      {head + "[[row]]\nabove = -5\nup-to = 1200000\nrate-percent = 1\nfixed = 0\n" +
           top("1200000", "6000"),
       "bill.toml:4:9: row 1: above cannot be negative"},
      {head + "[[row]]\nabove = 600000\nup-to = 1200000\nfixed = 0\n" + top("1200000", "6000"),
       "bill.toml:3:1: row 1 has no rate-percent: add a line such as rate-percent = 5"},
      {head + "[[row]]\nabove = 600000\nrate-percent = 1\nfixed = 0\n" + top("1200000", "6000"),
       "bill.toml:3:1: row 1 has no up-to"},
      {head + low + top("1200000", "6000") + "up-to = 9000000\n",
       "bill.toml:12:9: row 2 is the top row, so no income may lie above it"},
      {head + low + "rate = 5\n" + top("1200000", "6000"),
       "bill.toml:8:1: row 1 has no key 'rate': its keys are above, up-to, rate-percent, fixed, "
       "step"},
      {"act = \"x\"\n" + low, "bill.toml:1:1: the file has no label"},
      {head + low + "rate-percent = \"5\"\n", "bill.toml:8:16: this is not TOML"},  // twice
      {head + low + top("1200000", "6000") + "[surcharge]\npercent = 9\n",
       "bill.toml:12:1: [surcharge] has no above: add a line such as above = 10000000"},
      {head, "bill.toml:1:1: the file has no rows"},
      // each message names the real fault, and a fix that works
      {head + "[[row]]\nabove = 600000\nup-to = 1200000\nrate-percent = 'x'\nfixed = 0\n" +
           top("1200000", "6000"),
       "bill.toml:6:16: rate-percent must be a number, such as rate-percent = 12.5"},
      {"label = ''\nact = 'x'\n" + low,
       "bill.toml:1:9: label is empty: write a name between its "
       "quotes, such as label = \"Finance Bill 2027"},
      {head + "[[row]]\nabove = 600,000\nup-to = 1200000\nrate-percent = 1\nfixed = 0\n",
       "bill.toml:4:12: above is written with grouping, which a schedule file does not take: "
       "write above = 600000"},
      {head + top("1200000", "6000") + "up-to = 9000000\n" + low,
       "bill.toml:9:9: row 2 starts at 600000, below row 1's 1200000: the rows are out of order; "
       "list them from the lowest income up"},
      {"\xEF\xBB\xBF" + head + low + top("1200000", "6000"), ""},  // a byte order mark
  };
  for (const auto& c : cases) {
    const schedule::ScheduleRead read = ReadScheduleText(c.text, "bill.toml");
    // Accepted texts are settled here, because the checks after this block expect a null schedule.
    if (*c.error == '\0') {
      EXPECT_EQ(read.error, "") << c.text;
      EXPECT_NE(read.schedule, nullptr);
      continue;
    }
    EXPECT_EQ(read.schedule, nullptr) << c.text;
    // Position 0 means the message starts with the expected text, so a case may give just the
    // beginning, as "bill.toml:1:" does, and leave the rest of the wording free.
    EXPECT_EQ(read.error.find(c.error), 0u) << c.text << "\n" << read.error;
  }
}

// Text in quotes keeps every character, in basic and literal strings alike.
TEST(ScheduleFile, KeepsTheLabelsAndActsTextAsWritten) {
  // A single row without up-to is already a complete schedule, which keeps these texts down to the
  // label and act under test.
  const std::string rows = "[[row]]\nabove = 600000\nrate-percent = 1\nfixed = 0\n";
  const schedule::ScheduleRead basic = ReadScheduleText(
      "label = \"Bill é – 2027 \\u00e9 😀\"\nact = 'C:\\x \"quoted\" «Act»'\n" + rows, "b.toml");
  ASSERT_EQ(basic.error, "");
  EXPECT_STREQ(basic.schedule->View().taxYear, "schedule from file: Bill é – 2027 é 😀");
  EXPECT_STREQ(basic.schedule->View().act, "C:\\x \"quoted\" «Act»");
  // The byte 0xff occurs nowhere in UTF-8. It follows the nine characters of label = and the
  // opening quote, hence column 10.
  EXPECT_NE(ReadScheduleText("label = \"\xff\"\nact = 'x'\n" + rows, "b.toml")
                .error.find("b.toml:1:10: this is not UTF-8 text"),
            std::string::npos);
}

// Files made to hurt are refused at once, never crash or hang.
TEST(ScheduleFile, RefusesHugeDeepAndBinaryFiles) {
  // One character over the limit, so this also fails if the limit is compared one off.
  EXPECT_NE(ReadScheduleText(std::string(schedule::kLargestFile + 1, ' '), "big.toml")
                .error.find("no schedule file"),
            std::string::npos);
  const std::string deep = "a = " + std::string(100000, '[') + std::string(100000, ']');
  EXPECT_NE(ReadScheduleText(deep, "deep.toml").error.find("deep.toml:1:"), std::string::npos);
  std::string binary(4096, '\0');
  // 37 is odd, so its multiples run through all 256 byte values before they repeat: 0, 37, 74 and
  // so on. The 4096 bytes hold each value 16 times, control bytes and invalid UTF-8 included.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37);
  EXPECT_NE(ReadScheduleText(binary, "random.bin").error.find("random.bin:"), std::string::npos);
}

}  // namespace
