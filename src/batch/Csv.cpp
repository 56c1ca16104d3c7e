#include "batch/Csv.h"

#include <algorithm>
#include <new>

namespace batch {
namespace {

// The state libcsv is in while a field is under way (its FIELD_BEGUN): with `quoted` set, the
// quote that opened the field has not been closed.
constexpr int kFieldBegun = 2;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(RecordHandler handler) : handler_(std::move(handler)) {
  // Every line end is reported, so that lines can be counted; blank lines become empty records.
  if (csv_init(&parser_, CSV_REPALL_NL) != 0) throw std::bad_alloc();
}

CsvReader::~CsvReader() {
  csv_free(&parser_);
}

void CsvReader::Feed(std::string_view bytes) {
  if (atStart_ && !bytes.empty()) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
      bytes.remove_prefix(kByteOrderMark.size());
    atStart_ = false;
  }
  if (csv_parse(&parser_, bytes.data(), bytes.size(), OnField, OnRecordEnd, this) != bytes.size())
    throw std::bad_alloc();  // without strict checking, only a failed allocation stops it
}

void CsvReader::Finish() {
  const bool unterminated = parser_.pstate == kFieldBegun && parser_.quoted;
  if (unterminated) {
    // libcsv hands over the open field as it stands; the record is reported with the fault.
    csv_fini(&parser_, OnField, nullptr, this);
    EndRecord(true);
  } else {
    csv_fini(&parser_, OnField, OnRecordEnd, this);
  }
}

void CsvReader::OnField(void* data, std::size_t size, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  if (reader.fieldCount_ == reader.fields_.size()) reader.fields_.emplace_back();
  std::string& field = reader.fields_[reader.fieldCount_++];
  field.assign(static_cast<const char*>(data), data ? size : 0);
  reader.line_ += static_cast<std::size_t>(std::count(field.begin(), field.end(), '\n'));
}

void CsvReader::OnRecordEnd(int terminator, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  reader.EndRecord(false);
  if (terminator == '\n') ++reader.line_;
  reader.recordLine_ = reader.line_;
}

void CsvReader::EndRecord(bool unterminatedQuote) {
  // A blank line (or the LF of a CRLF) is no record.
  const bool blank = fieldCount_ == 0 || (fieldCount_ == 1 && fields_[0].empty());
  if (!blank) handler_({fields_, fieldCount_, recordLine_, unterminatedQuote});
  fieldCount_ = 0;
}

void AppendCsvField(std::string& line, std::string_view field) {
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) {
    line.append(field);
    return;
  }
  // libcsv's writer: the field in quotes, every quote inside it doubled.
  const std::size_t at = line.size();
  line.resize(at + 2 * field.size() + 2);
  const std::size_t written =
      csv_write(line.data() + at, line.size() - at, field.data(), field.size());
  line.resize(at + written);
}

}  // namespace batch
