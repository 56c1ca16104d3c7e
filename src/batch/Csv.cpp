#include "batch/Csv.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace batch {
namespace {

// Strict quoting, every line end reported (so that blank lines and CRLF are seen), and a quote
// left open at the end of the input reported instead of handed over as a field.
constexpr unsigned char kOptions = CSV_STRICT | CSV_REPALL_NL | CSV_STRICT_FINI;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::size_t kKeptFieldRoom = 1 << 20;

// No character counts as a blank to trim: a field keeps every byte it has.
int NoBlanks(unsigned char) {
  return 0;
}

// The separator a first line "sep=;" declares, as spreadsheet programs write and read it.
std::optional<char> DeclaredDelimiter(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() != 5 || !line.starts_with("sep=")) return std::nullopt;
  return line[4];
}

char DetectDelimiter(std::string_view line) {
  constexpr char kCandidates[] = {',', ';', '\t'};
  std::size_t counts[std::size(kCandidates)] = {};
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    for (std::size_t k = 0; k < std::size(kCandidates) && !quoted; ++k)
      if (c == kCandidates[k]) ++counts[k];
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < std::size(kCandidates); ++k)
    if (counts[k] > counts[best]) best = k;
  return kCandidates[best];
}

}  // namespace

std::string_view FaultText(CsvFault fault) {
  switch (fault) {
    case CsvFault::kNone:
      return "";
    case CsvFault::kQuoteInUnquotedField:
      return "a quote inside a field that does not begin with one";
    case CsvFault::kTextAfterClosingQuote:
      return "text after a closing quote";
    case CsvFault::kUnclosedQuote:
      return "a quote that is never closed";
  }
  return "";
}

CsvReader::CsvReader(RecordHandler handler, std::optional<char> delimiter)
    : handler_(std::move(handler)), delimiter_(delimiter) {
  if (csv_init(&parser_, kOptions) != 0) throw std::bad_alloc();
  // libcsv grows a field's buffer by this much each time: by its default of 128 bytes, a field
  // of megabytes is copied tens of thousands of times over
  csv_set_blk_size(&parser_, kFieldBufferStep);
  csv_set_space_func(&parser_, NoBlanks);
  if (delimiter_) csv_set_delim(&parser_, static_cast<unsigned char>(*delimiter_));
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
  if (!delimiter_) {
    // the separator is decided on the first line, or on as much of it as any header needs
    const std::size_t room = kFirstLineAtMost - firstLine_.size();
    const std::size_t end = bytes.substr(0, room).find('\n');
    const std::size_t taken =
        end == std::string_view::npos ? std::min(bytes.size(), room) : end + 1;
    firstLine_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (end == std::string_view::npos && firstLine_.size() < kFirstLineAtMost) return;
    if (const std::optional<char> declared = DeclaredDelimiter(firstLine_)) {
      delimiter_ = declared;  // and the line is no record
      csv_set_delim(&parser_, static_cast<unsigned char>(*delimiter_));
      firstLine_.clear();
      recordLine_ = line_ = 2;
      Parse(bytes);
      return;
    }
    delimiter_ = DetectDelimiter(firstLine_);
    csv_set_delim(&parser_, static_cast<unsigned char>(*delimiter_));
    const std::string firstLine = std::move(firstLine_);
    Parse(firstLine);
  }
  Parse(bytes);
}

void CsvReader::Finish() {
  if (!delimiter_ && DeclaredDelimiter(firstLine_)) firstLine_.clear();  // all there is
  if (!delimiter_) {
    delimiter_ = DetectDelimiter(firstLine_);
    csv_set_delim(&parser_, static_cast<unsigned char>(*delimiter_));
    const std::string firstLine = std::move(firstLine_);
    Parse(firstLine);
  }
  while (!skipToLineEnd_) {
    if (csv_fini(&parser_, OnField, OnRecordEnd, this) == 0) return;
    // A quote left open: the record is faulty, and its later lines are read again.
    std::string later = inLaterLines_ ? std::move(laterLines_) : std::string();
    fieldCount_ = fieldsOnFirstLine_;
    EndRecord(CsvFault::kUnclosedQuote, line_);
    Reset();
    if (later.empty()) return;
    Parse(later);
  }
  skipToLineEnd_ = false;
  Reset();
}

// The input is given to the parser a line at a time, so that a faulty record's later lines can
// be read again and the line a record starts on is known without counting inside fields.
void CsvReader::Parse(std::string_view bytes) {
  std::string again;  // the lines read again after a fault, then the rest of `bytes`
  while (!bytes.empty()) {
    const void* lineEnd = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t length =
        lineEnd ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - bytes.data()) + 1
                : bytes.size();
    const std::string_view line = bytes.substr(0, length);
    bytes.remove_prefix(length);
    if (skipToLineEnd_) {
      if (lineEnd) {
        skipToLineEnd_ = false;
        recordLine_ = ++line_;
      }
      continue;
    }
    if (ParseLine(line)) continue;
    std::string later = Recover(line);
    if (later.empty()) continue;
    later.append(bytes);
    again = std::move(later);
    bytes = again;
  }
}

bool CsvReader::ParseLine(std::string_view line) {
  endedAtLineEnd_ = false;
  const std::size_t recordsBefore = recordsEnded_;
  const std::size_t parsed =
      csv_parse(&parser_, line.data(), line.size(), OnField, OnRecordEnd, this);
  if (parsed != line.size()) {
    if (csv_error(&parser_) != CSV_EPARSE) throw std::bad_alloc();
    faultAt_ = parsed;
    return false;
  }
  const bool completeLine = line.back() == '\n';
  if (recordsEnded_ != recordsBefore) {
    // A record that ended before the line did (at a lone CR) leaves the next one under way.
    inLaterLines_ = completeLine && !endedAtLineEnd_;
  } else if (inLaterLines_) {
    laterLines_.append(line);
  } else if (completeLine) {
    inLaterLines_ = true;  // the record goes on past its first line
  }
  if (completeLine) ++line_;
  return true;
}

// Hands over the record a fault was found in, with the fields complete on its first line, and
// gives back the lines after its first, to be read again as records of their own.
std::string CsvReader::Recover(std::string_view line) {
  const bool quote = line[faultAt_] == '"';
  std::string later;
  if (inLaterLines_) {
    later = std::move(laterLines_);
    later.append(line);
  }
  const bool completeLine = line.back() == '\n';
  const std::size_t faultLine = line_;
  const std::size_t firstLine = recordLine_;
  fieldCount_ = fieldsOnFirstLine_;
  EndRecord(quote ? CsvFault::kQuoteInUnquotedField : CsvFault::kTextAfterClosingQuote, faultLine);
  Reset();
  if (!later.empty()) {
    line_ = firstLine + 1;
  } else if (completeLine) {
    line_ = faultLine + 1;
  } else {
    skipToLineEnd_ = true;
  }
  recordLine_ = line_;
  return later;
}

// Back to the start of a record, whatever state the parser was left in.
void CsvReader::Reset() {
  csv_set_opts(&parser_, kOptions & ~CSV_STRICT_FINI);
  csv_fini(&parser_, nullptr, nullptr, nullptr);
  csv_set_opts(&parser_, kOptions);
  fieldCount_ = 0;
  fieldsOnFirstLine_ = 0;
  laterLines_.clear();
  inLaterLines_ = false;
}

void CsvReader::OnField(void* data, std::size_t size, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  if (reader.fieldCount_ == reader.fields_.size()) reader.fields_.emplace_back();
  reader.fields_[reader.fieldCount_++].assign(static_cast<const char*>(data), data ? size : 0);
  if (!reader.inLaterLines_) reader.fieldsOnFirstLine_ = reader.fieldCount_;
}

void CsvReader::OnRecordEnd(int terminator, void* self) {
  auto& reader = *static_cast<CsvReader*>(self);
  reader.EndRecord(CsvFault::kNone, 0);
  ++reader.recordsEnded_;
  reader.endedAtLineEnd_ = terminator == '\n';
  reader.recordLine_ = terminator == '\n' ? reader.line_ + 1 : reader.line_;
}

void CsvReader::EndRecord(CsvFault fault, std::size_t faultLine) {
  // A blank line (or the LF of a CRLF) is no record.
  const bool blank =
      fault == CsvFault::kNone && (fieldCount_ == 0 || (fieldCount_ == 1 && fields_[0].empty()));
  if (!blank) handler_({fields_, fieldCount_, recordLine_, fault, faultLine});
  // A huge field's room is given back, so that memory stays in proportion to one line.
  for (std::size_t i = 0; i < fieldCount_; ++i)
    if (fields_[i].capacity() > kKeptFieldRoom) std::string().swap(fields_[i]);
  fieldCount_ = 0;
  fieldsOnFirstLine_ = 0;
  laterLines_.clear();
  inLaterLines_ = false;
}

namespace {

// The bytes that make a field need quotes, one table per delimiter: each byte of every field
// written is looked up once.
struct QuotedBytes {
  explicit constexpr QuotedBytes(char delimiter) {
    for (const char c : {delimiter, '"', '\r', '\n'}) table[static_cast<unsigned char>(c)] = true;
  }
  bool table[256] = {};
};

const QuotedBytes& QuotedBytesFor(char delimiter) {
  static constexpr QuotedBytes kComma(','), kSemicolon(';'), kTab('\t');
  if (delimiter == ',') return kComma;
  if (delimiter == ';') return kSemicolon;
  if (delimiter == '\t') return kTab;
  static thread_local char other = 0;
  static thread_local QuotedBytes otherTable(0);
  if (other != delimiter) {
    other = delimiter;
    otherTable = QuotedBytes(delimiter);
  }
  return otherTable;
}

bool NeedsQuotes(std::string_view field, char delimiter) {
  if (field.empty()) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(field.front()) || blank(field.back())) return true;
  const bool* quoted = QuotedBytesFor(delimiter).table;
  for (const char c : field)
    if (quoted[static_cast<unsigned char>(c)]) return true;
  return false;
}

}  // namespace

bool WriteCsvField(std::FILE* out, std::string_view field, char delimiter) {
  if (!NeedsQuotes(field, delimiter))
    return std::fwrite(field.data(), 1, field.size(), out) == field.size();
  return csv_fwrite(out, field.data(), field.size()) == 0;
}

void AppendCsvField(std::string& line, std::string_view field, char delimiter) {
  if (!NeedsQuotes(field, delimiter)) {
    line.append(field);
    return;
  }
  // libcsv's writer: the field in quotes, every quote inside it doubled.
  const std::size_t at = line.size();
  const auto quotes = static_cast<std::size_t>(std::count(field.begin(), field.end(), '"'));
  line.resize(at + field.size() + quotes + 2);
  csv_write(line.data() + at, line.size() - at, field.data(), field.size());
}

}  // namespace batch
