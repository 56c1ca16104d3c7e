// The floor for nvcalc-batch on workbooks: the same worksheet read and written again with the
// same libraries, computing nothing.
//   xlsx_passthrough IN.xlsx OUT.xlsx     (or IN.csv, to make a workbook of a CSV payroll)
#include <cstdio>
#include <string>

#include "batch/Csv.h"
#include "batch/XlsxReader.h"
#include "batch/XlsxWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string in = argv[1];
  batch::XlsxWriter writer(argv[2], {});
  std::size_t width = 0;
  const auto copy = [&](const batch::Record& record) {
    if (width == 0) {
      width = record.fieldCount;
      (void)writer.Header(record, width, {});
    } else {
      const batch::XlsxWriter::Trailing error[] = {{""}};
      (void)writer.Row(record, width, nullptr, 0, error);
    }
  };
  std::string error;
  if (in.ends_with(".csv")) {
    batch::CsvReader reader(copy);
    std::FILE* file = std::fopen(in.c_str(), "rb");
    if (!file) return 2;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      reader.Feed({buffer, got});
    reader.Finish();
    std::fclose(file);
  } else {
    batch::XlsxReader reader(copy);
    if (!reader.ReadFile(in, "", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  if (!writer.Close(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return 0;
}
