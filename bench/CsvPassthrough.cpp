// The floor for nvcalc-batch: the same CSV parsed and written again with the same library and the
// same output buffering, computing nothing.
#include <cstdio>
#include <string>

#include "batch/Csv.h"

int main(int argc, char** argv) {
  std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (!in) return 2;
  std::string out;
  batch::CsvReader reader([&](const batch::Record& record) {
    for (std::size_t i = 0; i < record.fieldCount; ++i) {
      if (i > 0) out += ',';
      batch::AppendCsvField(out, record.fields[i]);
    }
    out += '\n';
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  });
  std::string buffer(1 << 16, '\0');
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
    reader.Feed({buffer.data(), got});
  reader.Finish();
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
