// The payroll batch over any bytes: never crashes; its output is CSV that reads back as one
// header and one row for every record it took, each row as wide as the header; and where it
// reports success (every row computed), no record of the input is missing from the output, as
// counted by libcsv reading the input without strict quoting.
#include <csv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "PayrollRun.h"
#include "batch/Batch.h"
#include "batch/Csv.h"
#include "batch/Utf16.h"

namespace {

int NoBlanks(unsigned char) {
  return 0;
}

// The records a lenient reading of the input finds, blank lines not counted.
std::size_t LenientRecords(std::string_view csv, char delimiter) {
  batch::Utf16Decoder decoder;
  std::string text(decoder.Decode(csv));
  text += decoder.Finish();
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  // a first line "sep=;" declares the separator and is no record
  if (text.starts_with("sep=")) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::size_t length = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
    if (length == 5) text.erase(0, std::min(end + 1, text.size()));
  }
  struct Count {
    std::size_t fields = 0, firstSize = 0, records = 0;
  } count;
  csv_parser parser;
  csv_init(&parser, CSV_REPALL_NL);
  csv_set_space_func(&parser, NoBlanks);
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  auto onField = [](void*, std::size_t size, void* data) {
    auto& c = *static_cast<Count*>(data);
    if (c.fields++ == 0) c.firstSize = size;
  };
  auto onRecord = [](int, void* data) {
    auto& c = *static_cast<Count*>(data);
    if (c.fields > 1 || (c.fields == 1 && c.firstSize > 0)) ++c.records;
    c.fields = 0;
  };
  csv_parse(&parser, text.data(), text.size(), onField, onRecord, &count);
  csv_fini(&parser, onField, onRecord, &count);
  csv_free(&parser);
  return count.records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  batch::Options options = FuzzOptions(data[0]);
  options.explain = (data[1] & 4) != 0;
  constexpr char kDelimiters[] = {0, ',', ';', '\t'};
  if (const char delimiter = kDelimiters[data[1] % 4]) options.delimiter = delimiter;
  const std::string_view csv(reinterpret_cast<const char*>(data) + 2, size - 2);

  const PayrollRun run =
      RunPayroll(options, [&](batch::Payroll& payroll) { return payroll.RunText(csv, "fuzz"); });
  const batch::Outcome outcome = run.outcome;
  const std::size_t records = run.records;
  const std::size_t failures = run.failures;
  const std::string& output = run.output;

  FUZZ_CHECK(outcome == batch::Outcome::kRead || outcome == batch::Outcome::kRefused);
  if (outcome == batch::Outcome::kRefused) {
    FUZZ_CHECK(output.empty());
    return 0;
  }
  // The output's delimiter is the one that makes its header end with the last column's name:
  // Working where asked for, else TaxYear, or Error where the input has a TaxYear of its own.
  const auto isLast = [&](std::string_view name) {
    return options.explain ? name == batch::kWorkingColumn
                           : name == batch::kTaxYearColumn || name == batch::kErrorColumn;
  };
  char delimiter = 0;
  for (const char candidate : {',', ';', '\t'}) {
    bool first = true;
    batch::CsvReader header(
        [&](const batch::Record& record) {
          if (first && record.fieldCount > 0 && isLast(record.fields[record.fieldCount - 1]))
            delimiter = candidate;
          first = false;
        },
        candidate);
    header.Feed(output);
    header.Finish();
    if (delimiter) break;
  }
  FUZZ_CHECK(delimiter != 0);

  std::size_t rows = 0;
  std::size_t width = 0;
  batch::CsvReader reader(
      [&](const batch::Record& record) {
        FUZZ_CHECK(record.fault == batch::CsvFault::kNone);
        if (rows++ == 0) {
          width = record.fieldCount;
          FUZZ_CHECK(width >= std::size(batch::kOutputFigures) + 1);
        } else {
          FUZZ_CHECK(record.fieldCount == width);
        }
      },
      delimiter);
  reader.Feed(output);
  reader.Finish();
  FUZZ_CHECK(rows == records + 1);
  // every record has its row, but blank ones and titles above the header, which are counted
  if (failures == 0)
    FUZZ_CHECK(records + 1 + run.blankRows + run.titleRows >= LenientRecords(csv, delimiter));
  return 0;
}
