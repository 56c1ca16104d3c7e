// The payroll batch over any bytes: never crashes, and its output is CSV that reads back as one
// header and one row for every input record, each row as wide as the header.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "batch/Batch.h"
#include "batch/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  batch::Options options;
  options.output = static_cast<batch::FigureForm>(data[0] % 3);
  options.windowInput = (data[0] & 0x80) != 0;
  options.symbols = FuzzSymbols(data[0] >> 2);
  const std::string_view csv(reinterpret_cast<const char*>(data) + 1, size - 1);

  char* outData = nullptr;
  std::size_t outSize = 0;
  std::FILE* out = open_memstream(&outData, &outSize);
  std::FILE* errors = std::fopen("/dev/null", "w");
  std::size_t records;
  {
    batch::Payroll payroll(options, out, errors);
    payroll.RunText(csv, "fuzz");
    records = payroll.Records();
  }
  std::fclose(out);
  std::fclose(errors);

  std::size_t rows = 0;
  std::size_t width = 0;
  batch::CsvReader reader([&](const batch::CsvRecord& record) {
    FUZZ_CHECK(!record.unterminatedQuote);
    if (rows++ == 0) {
      width = record.fieldCount;
      FUZZ_CHECK(width >= std::size(batch::kOutputColumns));
    } else {
      FUZZ_CHECK(record.fieldCount == width);
    }
  });
  reader.Feed({outData, outSize});
  reader.Finish();
  std::free(outData);
  FUZZ_CHECK(rows == (outSize == 0 ? 0 : records + 1));
  return 0;
}
