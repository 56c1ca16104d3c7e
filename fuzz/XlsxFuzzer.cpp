// The payroll batch over workbooks: never crashes, and every row the worksheet holds has its row
// in the output when the run succeeds. The input is mostly a worksheet's XML and its shared
// strings, packed with fixed parts into a valid archive by libzip, so that the fuzzer reaches
// the XML rather than stopping at the archive's checksums; an input whose second byte is odd is
// taken as a whole archive instead.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "PayrollRun.h"
#include "batch/Batch.h"
#include "batch/Csv.h"
#include "batch/XlsxReader.h"

namespace {

constexpr const char* kPackage =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
constexpr const char* kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Pay" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr const char* kWorkbookParts =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/styles" Target="styles.xml"/></Relationships>)";
constexpr const char* kStyles =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="&quot;Rs &quot;#,##0"/></numFmts>)"
    R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs>)"
    R"(</styleSheet>)";

// An archive of the given parts, stored without compression.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(memory);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  FUZZ_CHECK(archive != nullptr);
  for (const auto& [name, data] : parts) {
    zip_source_t* part = zip_source_buffer(archive, data.data(), data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), part, ZIP_FL_OVERWRITE);
    FUZZ_CHECK(index >= 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  FUZZ_CHECK(zip_close(archive) == 0);
  zip_stat_t stat;
  zip_stat_init(&stat);
  zip_source_stat(memory, &stat);
  std::string bytes(stat.size, '\0');
  zip_source_open(memory);
  zip_source_read(memory, bytes.data(), bytes.size());
  zip_source_close(memory);
  zip_source_free(memory);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  batch::Options options = FuzzOptions(data[0]);
  options.explain = (data[1] & 2) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::string workbook;
  if (data[1] & 1) {
    workbook = input;
  } else {
    const std::size_t split = input.find('\0');
    const std::string_view strings = input.substr(0, split);
    const std::string_view sheet =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    workbook = Archive({{"_rels/.rels", kPackage},
                        {"xl/workbook.xml", kWorkbook},
                        {"xl/_rels/workbook.xml.rels", kWorkbookParts},
                        {"xl/styles.xml", kStyles},
                        {"xl/sharedStrings.xml", std::string(strings)},
                        {"xl/worksheets/sheet1.xml", std::string(sheet)}});
  }

  // The rows the worksheet holds, as the reader hands them over on its own.
  std::size_t rowsIn = 0;
  batch::XlsxReader reader([&](const batch::Record&) { ++rowsIn; });
  std::string error;
  const bool readable = reader.ReadBytes(workbook, "", error);

  const PayrollRun run = RunPayroll(
      options, [&](batch::Payroll& payroll) { return payroll.RunWorkbookBytes(workbook, "fuzz"); });
  const batch::Outcome outcome = run.outcome;
  const std::size_t records = run.records;
  const std::size_t failures = run.failures;
  const std::string& output = run.output;

  FUZZ_CHECK(outcome != batch::Outcome::kWriteFailed);
  if (outcome != batch::Outcome::kRead) return 0;
  FUZZ_CHECK(readable);
  std::size_t rowsOut = 0;
  std::size_t width = 0;
  batch::CsvReader written(
      [&](const batch::Record& record) {
        FUZZ_CHECK(record.fault == batch::CsvFault::kNone);
        if (rowsOut++ == 0) width = record.fieldCount;
        FUZZ_CHECK(record.fieldCount == width);
      },
      ',');
  written.Feed(output);
  written.Finish();
  FUZZ_CHECK(rowsOut == records + 1);
  // the header, then every row: none lost or merged, blank ones and titles counted
  FUZZ_CHECK(records + 1 + run.blankRows + run.titleRows == rowsIn);
  (void)failures;
  return 0;
}
