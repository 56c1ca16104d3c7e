#pragma once

// CSV in and out through libcsv in its strict mode: quoted fields with delimiters, quotes and
// line breaks inside, CRLF or LF line ends, blank lines skipped, every byte of a field kept (no
// blanks trimmed). A quote where none may stand makes that record faulty, and reading goes on
// with the next line, so that one stray quote never swallows the records after it.

#include <csv.h>

#include "batch/Record.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

class CsvReader {
 public:
  using RecordHandler = std::function<void(const Record&)>;

  // Without a delimiter, the first line decides it: the one of ",", ";" and tab that stands
  // most often outside quotes there, "," where none does.
  explicit CsvReader(RecordHandler handler, std::optional<char> delimiter = ',');
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Parses the next piece of the input; records are handed over as they complete.
  void Feed(std::string_view bytes);
  // The end of the input: hands over a last record that has no line end.
  void Finish();

  // The delimiter in use; before the first line is complete, the one asked for or ",".
  char Delimiter() const { return delimiter_.value_or(','); }

 private:
  void Parse(std::string_view bytes);
  bool ParseLine(std::string_view line);
  std::string Recover(std::string_view line);
  void Reset();
  static void OnField(void* data, std::size_t size, void* self);
  static void OnRecordEnd(int terminator, void* self);
  void EndRecord(CsvFault fault, std::size_t faultLine);

  csv_parser parser_;
  RecordHandler handler_;
  std::optional<char> delimiter_;
  // The first line while the delimiter is still to be decided, at most kFirstLineAtMost bytes of
  // it: no header is that long, and a file without a line end is not held whole for it.
  static constexpr std::size_t kFirstLineAtMost = 1 << 20;
  static constexpr std::size_t kFieldBufferStep = 1 << 16;
  std::string firstLine_;
  std::vector<std::string> fields_;  // reused from record to record
  std::size_t fieldCount_ = 0;
  std::size_t fieldsOnFirstLine_ = 0;  // fields complete before the record's first line ended
  std::size_t line_ = 1;               // the line the parser has reached
  std::size_t recordLine_ = 1;         // the line the current record started on
  std::string laterLines_;     // the current record's lines after its first, to read them again
  bool inLaterLines_ = false;  // the current record went on past its first line
  std::size_t recordsEnded_ = 0;
  std::size_t faultAt_ = 0;      // where in the line given to the parser it found a fault
  bool endedAtLineEnd_ = false;  // the last line given to the parser ended its record
  bool skipToLineEnd_ = false;   // the rest of a faulty line is still to come
  bool atStart_ = true;          // nothing of the input seen yet: a byte order mark may come
};

// Appends a field to a CSV line, quoted where it holds the delimiter, a quote, a CR or LF, or
// begins or ends with a blank (space or tab), so that any CSV reader gets it back unchanged.
//   AppendCsvField(line = "", "a b", ',') gives a b      AppendCsvField(.., " a", ',') gives " a"
//   AppendCsvField(line = "", "1,5", ';') gives 1,5      AppendCsvField(.., "x\"", ',') gives "x"""
void AppendCsvField(std::string& line, std::string_view field, char delimiter = ',');
// The same field written straight to a stream, for a field too long to gather in memory twice.
// False where writing failed.
bool WriteCsvField(std::FILE* out, std::string_view field, char delimiter);

}  // namespace batch
