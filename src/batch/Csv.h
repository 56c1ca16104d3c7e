#pragma once

// CSV in and out through libcsv: quoted fields with delimiters, quotes and line breaks inside,
// CRLF or LF line ends, blank lines skipped.

#include <csv.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// One record of the input: its fields, the line it starts on, and whether its last field opened
// a quote that the input never closed.
struct CsvRecord {
  const std::vector<std::string>& fields;
  std::size_t fieldCount;  // the first fieldCount entries of `fields` belong to this record
  std::size_t line;
  bool unterminatedQuote;
};

class CsvReader {
 public:
  using RecordHandler = std::function<void(const CsvRecord&)>;

  explicit CsvReader(RecordHandler handler);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Parses the next piece of the input; records are handed over as they complete.
  void Feed(std::string_view bytes);
  // The end of the input: hands over a last record that has no line end.
  void Finish();

 private:
  static void OnField(void* data, std::size_t size, void* self);
  static void OnRecordEnd(int terminator, void* self);
  void EndRecord(bool unterminatedQuote);

  csv_parser parser_;
  RecordHandler handler_;
  std::vector<std::string> fields_;  // reused from record to record
  std::size_t fieldCount_ = 0;
  std::size_t line_ = 1;        // the line the parser has reached
  std::size_t recordLine_ = 1;  // the line the current record started on
  bool atStart_ = true;         // nothing of the input seen yet: a byte order mark may come
};

// Appends a field to a CSV line, quoted only where it holds a delimiter, quote or line break, or
// begins or ends with a space.
void AppendCsvField(std::string& line, std::string_view field);

}  // namespace batch
