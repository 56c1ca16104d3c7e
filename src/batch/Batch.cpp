// The payroll's flow: inputs read record by record, headers taken, rows computed or failed.
#include "batch/Batch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "amount/CellAmount.h"
#include "amount/Shown.h"
#include "amount/Utf8.h"
#include "batch/MachineForm.h"
#include "batch/Utf16.h"
#include "batch/XlsxReader.h"
#include "explain/ExplainText.h"
#include "extended/Extended.h"
#include "form/FieldFormats.h"
#include "solve/SalaryFor.h"
#include "tax/Compare.h"
#include "tax/Explanation.h"

namespace batch {
namespace {

// Takes payroll rows from CSV bytes or a worksheet, computes each row's figures and writes the row
// with them or with an error message. CSV goes through Begin, Feed and Finish in that order, a
// worksheet through RunSheet; both deliver their records to OnRecord, which offers them to
// TakeHeader until a header is accepted and then passes rows to OnRow, which ends in Compute or
// Fail. While it is unclear how an input writes its decimals, rows wait in held_ and are replayed
// in order by Release, at the latest from End. Stop moves outcome_ off kRead, after which further
// records are ignored. One Payroll can take several inputs: the first accepted header and the
// running totals outlive an input, while Start and End reset what belongs to one.
constexpr std::size_t kReadSize = 1 << 16;

// The second name is what the plain C locale calls ASCII, a subset of UTF-8, so text in it already
// is UTF-8.
bool NeedsRecoding(const std::string& codeset) {
  return codeset != "UTF-8" && codeset != "ANSI_X3.4-1968";
}

// A tab between quotes would be invisible in a message, so it is named in words.
std::string DelimiterName(char delimiter) {
  return delimiter == '\t' ? "tabs" : fmt::format("'{}'", delimiter);
}

}  // namespace

// A row held while its input's number form is undecided, with all it holds.
struct Payroll::HeldRow {
  // Copies of just the first fieldCount fields, so that size() can serve as the field count when
  // the row is replayed.
  std::vector<std::string> fields;
  std::size_t line;
  CsvFault fault;
  std::size_t faultLine;
  // None for a CSV row. Release turns that into a null pointer, which the row code takes to mean
  // plain text rather than typed worksheet cells.
  std::optional<std::vector<SheetCell>> cells;
  std::string problem;
};

// The text for a finished input. `output` matters for a failed write alone; the other failures
// name the input.
std::string OutcomeMessage(Outcome outcome, std::string_view input, std::string_view output,
                           std::string_view problem) {
  switch (outcome) {
    case Outcome::kRead:
      return "";
    case Outcome::kUnreadable:
      return fmt::format("{}: cannot be read: {}", input, problem);
    case Outcome::kRefused:
      return fmt::format("{}: {}", input, problem);
    case Outcome::kWriteFailed:
      return fmt::format("writing {} failed: {}", output, problem);
  }
  // Reached just by a value that none of the cases names.
  return "";
}

std::string CompoundDocumentMessage(std::string_view input) {
  return fmt::format(
      "{}: it is a legacy .xls workbook or an encrypted one; save it as .xlsx "
      "without a password, or as CSV",
      input);
}

// Delegates with no output stream, then sets sheet_. A non-null sheet_ is how the rest of the code
// knows that a workbook is written.
Payroll::Payroll(const Options& options, XlsxWriter& sheet, std::FILE* errors)
    : Payroll(options, nullptr, errors) {
  sheet_ = &sheet;
}

Payroll::Payroll(const Options& options, std::FILE* out, std::FILE* errors)
    : options_(options), out_(out), errors_(errors), salaryFormat_(SalaryFormat(options)) {
  // The recoders stay null unless text in the user's own form is read or written in another
  // codeset. Compute tests toUtf8_ to choose its fast path, so null has a meaning there.
  if (NeedsRecoding(options_.codeset) &&
      (options_.windowInput || options_.output == FigureForm::kWindow)) {
    toUtf8_ = std::make_unique<Recoder>("UTF-8", options_.codeset.c_str());
    // The suffix asks iconv to approximate characters the codeset lacks instead of failing on
    // them. It belongs to the target codeset, hence to this direction alone.
    fromUtf8_ = std::make_unique<Recoder>((options_.codeset + "//TRANSLIT").c_str(), "UTF-8");
  }
  // One format per output figure, in the order of kOutputFigures, so that the same index serves
  // both.
  for (const tax::Figure figure : kOutputFigures)
    formats_.emplace_back(options_.output == FigureForm::kWindow ? form::DisplayFormat(figure)
                                                                 : MachineFormat(figure));
  // OnRow flushes after the row that takes the buffer to kFlushAt, so the buffer overshoots by up
  // to a row; the spare half absorbs that without reallocating.
  line_.reserve(kFlushAt * 2);
}

// Writes what has gathered since the last flush, for an input that never reached End.
Payroll::~Payroll() {
  Flush();
}

// Sets the state for a new input. `reader` is null for a worksheet, where a comma then stands in
// as the delimiter. titleRows_, blankRowsOfInput_ and form_ are not touched here: End clears them,
// and RunSheet clears the two counts itself when it moves on without End.
void Payroll::Start(std::string_view name, CsvReader* reader) {
  name_.assign(name);
  reader_ = reader;
  inHeader_ = true;
  outcome_ = Outcome::kRead;
  problem_.clear();
  headerMissing_ = false;
  start_.clear();
}

Outcome Payroll::End() {
  // The input ended before a cell decided its number form, so the fallback form is taken. This
  // comes first because the replayed rows still need form_, name_ and reader_, which are reported
  // or cleared below. It runs after a read error too, so rows already received are not lost.
  if (!held_.empty()) {
    form_ = evidence_.Undecided();
    Release();
  }
  if (form_ == NumberForm::kDecimalComma && !options_.windowInput) {
    decimalCommaWhy_ = evidence_.Why();
    ++decimalCommaInputs_;
    std::fprintf(errors_, "%.*s: amounts read with %s, as %s\n", static_cast<int>(name_.size()),
                 name_.data(), std::string(FormName(form_)).c_str(), decimalCommaWhy_.c_str());
  }
  // Cleared after the held rows and the message have used it, so that the next input is judged by
  // its own cells.
  form_ = NumberForm::kUndecided;
  reader_ = nullptr;
  // Still in the header with nothing refused means that the records were blank or title-like. With
  // title rows passed, the first one's refusal is the most telling reason; with none, no record
  // with content came.
  if (outcome_ == Outcome::kRead && inHeader_)
    Stop(Outcome::kRefused, titleRows_ > 0 ? firstRefusal_ + " Nor does any line after it."
                                           : "it is empty: it has no header line");
  titleRows_ = 0;
  // a header refused for bytes that are no text this reader reads says so
  if (outcome_ == Outcome::kRefused)
    if (std::string encoding = UnreadableEncoding(start_); !encoding.empty())
      problem_ = std::move(encoding);
  // Counted per input for this message, then added to the total of the run.
  if (blankRowsOfInput_ > 0) {
    std::fprintf(errors_, "%.*s: %zu blank %s skipped: no employee, no figures\n",
                 static_cast<int>(name_.size()), name_.data(), blankRowsOfInput_,
                 blankRowsOfInput_ == 1 ? "row" : "rows");
    blankRows_ += blankRowsOfInput_;
    blankRowsOfInput_ = 0;
  }
  Flush();
  return outcome_;
}

// `start` is fed before the stream is read, so bytes a caller has already taken from `in` keep
// their place at the front.
Outcome Payroll::Run(std::FILE* in, std::string_view name, std::string_view start) {
  Begin(name);
  Feed(start);
  std::string buffer(kReadSize, '\0');
  std::size_t got;
  // outcome_ is tested before fread, so a refused input is read no further.
  while (outcome_ == Outcome::kRead && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    Feed({buffer.data(), got});
  // fread returns 0 both at the end and on an error; ferror tells them apart. Rows read before the
  // error stay in the output, and Finish still runs to close the input.
  if (outcome_ == Outcome::kRead && std::ferror(in))
    Stop(Outcome::kUnreadable, std::strerror(errno));
  return Finish();
}

Outcome Payroll::RunText(std::string_view csv, std::string_view name) {
  Begin(name);
  Feed(csv);
  return Finish();
}

// Parser and decoder are made anew, so an open quote or half a character left by one input cannot
// reach the next. The parser must exist before Start, which keeps a pointer to it.
void Payroll::Begin(std::string_view name) {
  pieces_ = std::make_unique<CsvReader>([this](const Record& record) { OnRecord(record); },
                                        options_.delimiter);
  piecesDecoder_ = Utf16Decoder();
  headerBytes_ = 0;
  Start(name, pieces_.get());
}

// Returns false once no more bytes are wanted, and also outside Begin and Finish. Bytes may be cut
// anywhere, since the decoder and the parser are kept from call to call.
bool Payroll::Feed(std::string_view bytes) {
  // Until the header has ended, a piece at a time, so that an input without one is refused
  // after kHeaderAtMost bytes however much of it is given at once.
  constexpr std::size_t kPiece = 1 << 16;
  // With 200,000 bytes and no header yet, three pieces of 65,536 go first and 3,392 bytes are left
  // for the code below. Once a header is accepted the loop ends and the rest goes in one go. A
  // piece is never larger than kPiece, so the recursion is one level deep.
  while (outcome_ == Outcome::kRead && pieces_ && inHeader_ && bytes.size() > kPiece) {
    Feed(bytes.substr(0, kPiece));
    bytes.remove_prefix(kPiece);
  }
  if (outcome_ != Outcome::kRead || !pieces_) return false;
  // The raw bytes, before decoding, kept so that End can recognise an encoding this reader cannot
  // read and name it as the reason for a refusal.
  if (start_.size() < kStartKept) start_.append(bytes.substr(0, kStartKept - start_.size()));
  pieces_->Feed(piecesDecoder_.Decode(bytes));
  // Checked after the piece has been parsed, so a header that ends within it is accepted whatever
  // the size. Title rows count towards the limit too, because inHeader_ stays set while they are
  // skipped.
  if (inHeader_ && outcome_ == Outcome::kRead && (headerBytes_ += bytes.size()) > kHeaderAtMost)
    Stop(Outcome::kRefused,
         fmt::format("no header line ends within its first {} MiB: it is no payroll (a file "
                     "without line ends, or not text at all?)",
                     kHeaderAtMost >> 20));
  return outcome_ == Outcome::kRead;
}

// Ends a CSV input. The decoder's remainder must go in before the parser is told of the end, or
// the last record would miss it. outcome_ is tested again at the second step because the first may
// have stopped the input.
Outcome Payroll::Finish() {
  if (outcome_ == Outcome::kRead && pieces_) pieces_->Feed(piecesDecoder_.Finish());
  if (outcome_ == Outcome::kRead && pieces_) pieces_->Finish();
  // Must come before pieces_ is reset: End may replay held rows, whose messages ask the parser
  // through reader_ for its delimiter.
  const Outcome outcome = End();
  pieces_.reset();
  return outcome;
}

Outcome Payroll::RunWorkbook(const std::string& path, std::string_view name) {
  return RunSheet(name, [&](XlsxReader& reader, const std::string& sheet, std::string& error) {
    return reader.ReadFile(path, sheet, error);
  });
}

Outcome Payroll::RunWorkbookBytes(std::string_view bytes, std::string_view name) {
  return RunSheet(name, [&](XlsxReader& reader, const std::string& sheet, std::string& error) {
    return reader.ReadBytes(bytes, sheet, error);
  });
}

// Reads a worksheet by `read`; a workbook that cannot be read before its header is refused. With
// no worksheet named, a worksheet without a header gives way to the next.
Outcome Payroll::RunSheet(
    std::string_view name,
    const std::function<bool(XlsxReader&, const std::string&, std::string&)>& read) {
  std::string sheet = options_.sheet;
  std::vector<std::string> passed;  // worksheets before it without a header
  std::string firstProblem;
  // One turn per worksheet tried, with a new reader each time. The loop goes round again only
  // where no worksheet was asked for, this one has no header and another follows it.
  for (;;) {
    Start(name, nullptr);
    // OnRecord can only ignore further records, so the reader itself is told to stop here;
    // otherwise a refused worksheet would be read to its end.
    XlsxReader reader([&](const Record& record) {
      OnRecord(record);
      if (outcome_ != Outcome::kRead) reader.Stop();
    });
    std::string error;
    // Stop keeps the first reason, so an error that follows a refusal made in OnRecord does not
    // replace it.
    if (!read(reader, sheet, error))
      Stop(inHeader_ ? Outcome::kRefused : Outcome::kUnreadable, error);
    // Taken before End, which turns an input still waiting for its header into a refusal. A header
    // that was found but refused for another reason, such as two target columns, does not count as
    // missing, so no other worksheet is tried then.
    const bool noHeader = headerMissing_ || (outcome_ == Outcome::kRead && inHeader_);
    const std::vector<std::string>& sheets = reader.SheetNames();
    const auto here = std::find(sheets.begin(), sheets.end(), reader.SheetName());
    if (noHeader && options_.sheet.empty() && here != sheets.end() && here + 1 != sheets.end()) {
      // Empty where the first worksheet simply ran out of rows, as no refusal text exists at this
      // point.
      if (passed.empty()) firstProblem = outcome_ == Outcome::kRead ? "" : problem_;
      passed.push_back(reader.SheetName());
      // This path skips End, which would otherwise report and clear the counts, so they are
      // cleared by hand before the next worksheet.
      blankRowsOfInput_ = 0;  // no payroll's rows
      titleRows_ = 0;
      // Copied as a string, since the reader that owns the list of names is destroyed when the
      // loop goes round.
      sheet = *(here + 1);
      continue;
    }
    const Outcome outcome = End();
    if (outcome == Outcome::kRefused && noHeader && !passed.empty()) {
      // none has a header: the first worksheet's reason, and the others' names
      std::string others;
      for (const std::string& each : sheets)
        if (each != passed.front())
          others += (others.empty() ? "" : ", ") + amount::QuoteCell(each);
      problem_ = fmt::format("its worksheet {}: {} Nor do its other worksheets ({}): {}",
                             amount::QuoteCell(passed.front()),
                             firstProblem.empty() ? problem_ : firstProblem, others,
                             options_.controls.sheet);
    } else if (outcome == Outcome::kRefused && !wroteHeader_ && !reader.SheetName().empty() &&
               sheets.size() > 1) {
      // a header not found may be on another worksheet
      std::string others;
      for (const std::string& each : sheets)
        if (each != reader.SheetName())
          others += (others.empty() ? "" : ", ") + amount::QuoteCell(each);
      problem_ +=
          fmt::format(" (read from its worksheet {}; it also has {}: {})",
                      amount::QuoteCell(reader.SheetName()), others, options_.controls.sheet);
    } else if (!passed.empty() && outcome != Outcome::kRefused) {
      // A later worksheet was used although an earlier one came first, which a reader might not
      // expect, so the passed ones are named on the error stream and in sheetNote_.
      std::string before;
      for (const std::string& each : passed)
        before += (before.empty() ? "" : ", ") + amount::QuoteCell(each);
      sheetNote_ = fmt::format("worksheet {} read: {} before it {} no header",
                               amount::QuoteCell(reader.SheetName()), before,
                               passed.size() == 1 ? "has" : "have");
      std::fprintf(errors_, "%.*s: %s\n", static_cast<int>(name_.size()), name_.data(),
                   sheetNote_.c_str());
    }
    return outcome;
  }
}

// The first reason wins: later calls change nothing, so callers may report follow-up errors
// without checking whether the input has already stopped.
void Payroll::Stop(Outcome outcome, std::string problem) {
  if (outcome_ != Outcome::kRead) return;
  outcome_ = outcome;
  problem_ = std::move(problem);
}

// A record with a fault or a problem is never blank, even with no text in it, so that it is
// reported rather than skipped. A field holding a single space counts as content.
bool IsBlank(const Record& record) {
  if (record.fault != CsvFault::kNone || !record.problem.empty()) return false;
  for (std::size_t i = 0; i < record.fieldCount; ++i)
    if (!record.fields[i].empty()) return false;
  return true;
}

void Payroll::OnRecord(const Record& record) {
  if (outcome_ != Outcome::kRead) return;  // the parser cannot be stopped from in here
  if (IsBlank(record)) {                   // above the header too
    ++blankRowsOfInput_;
    return;
  }
  if (inHeader_) {
    if (!record.problem.empty())
      Stop(Outcome::kRefused, fmt::format("its header row: {}", record.problem));
    else
      TakeHeader(record);
    // A title row sets inHeader_ again, so this runs once the header is settled. The evidence
    // starts empty, so cells of an earlier input cannot decide the form of this one.
    if (!inHeader_) evidence_ = FormEvidence();
    return;
  }
  // No locale given, the rows wait from the first whose amounts read two ways until a cell
  // decides which way the input writes them.
  if (!options_.windowInput && form_ == NumberForm::kUndecided) {
    const bool ambiguous = SeeAmounts(record);
    // The row that decides is not held: the waiting rows go out first, then this one through OnRow
    // below, which keeps the input's order.
    if (evidence_.Decided() != NumberForm::kUndecided) {
      form_ = evidence_.Decided();
      Release();
    } else if (ambiguous || !held_.empty()) {
      // Once a row waits, those after it wait too, even if they read one way only, or they would
      // overtake it in the output.
      Hold(record);
      // Bounds the memory an undecided input can take. At either limit the fallback form is
      // settled for the rest of the input. The current row is already among those released, hence
      // the return below.
      if (held_.size() >= kHeldRowsAtMost || heldBytes_ >= kHeldBytesAtMost) {
        form_ = evidence_.Undecided();
        Release();
      }
      return;
    }
  }
  OnRow(record);
}

// Feeds the record's amount cells to the evidence; true where one reads two ways.
bool Payroll::SeeAmounts(const Record& record) {
  bool ambiguous = false;
  // Skips what says nothing about the form: a column the header or the row lacks, a worksheet cell
  // that is not text, and text without a point or comma. The rest goes to the evidence even after
  // an ambiguous cell was seen, as a later cell in the row may decide.
  const auto see = [&](int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= record.fieldCount) return;
    const auto i = static_cast<std::size_t>(column);
    if (record.cells && (*record.cells)[i].type != CellType::kText) return;
    const std::string& cell = record.fields[i];
    if (cell.find_first_of(".,") == std::string::npos) return;
    evidence_.See(cell, record.line);
    ambiguous = ambiguous || ClassifyCell(cell) == CellForm::kAmbiguous;
  };
  // When solving for the salary its column is never read, so it must not influence the form; the
  // target column is looked at instead.
  for (std::size_t k = 0; k < tax::kInputCount; ++k)
    if (!(options_.solveSalary && tax::kInputs[k] == tax::Figure::MonthlySalary))
      see(inputs_.column[k]);
  if (options_.solveSalary) see(targetColumn_);
  return ambiguous;
}

void Payroll::Hold(const Record& record) {
  HeldRow row{{record.fields.begin(),
               record.fields.begin() + static_cast<std::ptrdiff_t>(record.fieldCount)},
              record.line,
              record.fault,
              record.faultLine,
              std::nullopt,
              std::string(record.problem)};
  if (record.cells)
    row.cells.emplace(record.cells->begin(),
                      record.cells->begin() + static_cast<std::ptrdiff_t>(record.fieldCount));
  // An estimate for the limit in OnRecord: the text plus the string object. Where that object
  // takes 32 bytes, ten fields of 8 characters count as 400.
  for (const std::string& field : row.fields) heldBytes_ += field.size() + sizeof field;
  held_.push_back(std::move(row));
}

// The rows held, in order, now that the form is decided.
void Payroll::Release() {
  // Callers set form_ first, since the rows are read by it. The swap leaves held_ empty before the
  // first row is replayed, and the records built below borrow from `held`, which outlives the
  // loop.
  std::vector<HeldRow> held;
  held.swap(held_);
  heldBytes_ = 0;
  for (const HeldRow& row : held)
    OnRow({row.fields, row.fields.size(), row.line, row.fault, row.faultLine,
           row.cells ? &*row.cells : nullptr, row.problem});
}

// An undecided form reads as the machine form. That is the case for rows that came before any
// ambiguous one.
const amount::NumberSymbols& Payroll::Reading() const {
  return options_.windowInput                 ? options_.symbols
         : form_ == NumberForm::kDecimalComma ? kDecimalCommaSymbols
                                              : kMachineSymbols;
}

void Payroll::OnRow(const Record& record) {
  // Failed rows count as well, so progress advances at a steady pace through a bad stretch of
  // input.
  if (++records_ % kProgressEvery == 0 && options_.progress) options_.progress(records_);
  // The first cause that applies is the one reported. Parser faults come first because the field
  // counts checked further down mean little when the record was cut short.
  if (record.fault == CsvFault::kUnclosedQuote) {
    Fail(record, fmt::format("{} in this record: its row keeps the cells before it, and its "
                             "lines after line {} are read again as records of their own",
                             FaultText(record.fault), record.line));
  } else if (record.fault != CsvFault::kNone) {
    Fail(record, fmt::format("{} on line {}: the row keeps the cells before it{}",
                             FaultText(record.fault), record.faultLine,
                             record.faultLine == record.line ? ""
                             : record.faultLine == record.line + 1
                                 ? fmt::format(", and line {} is read again as a record of its own",
                                               record.faultLine)
                                 : fmt::format(", and lines {} to {} are read again as records "
                                               "of their own",
                                               record.line + 1, record.faultLine)));
  } else if (!record.problem.empty()) {
    Fail(record, std::string(record.problem));
  } else if (const std::optional<std::size_t> column = NotUnicodeForWorkbook(record)) {
    Fail(record, fmt::format("column {} holds {}, which is not UTF-8 text: {}", *column + 1,
                             amount::QuoteCell(record.fields[*column]), kUnicodeOnly));
  } else if (record.fieldCount > headerCount_) {
    // Kept in a variable because it does two jobs: it ends the message, and by being non-empty it
    // selects the pointer to the delimiter setting.
    const std::string hint = DelimiterHint(record);
    Fail(record,
         fmt::format("{} fields where the header has {}; the extra fields are left out{}",
                     record.fieldCount, headerCount_, hint),
         hint.empty() ? Hint::kNone : Hint::kDelimiter);
  } else if (const std::string problem = record.cells ? "" : ShortRowProblem(record);
             !problem.empty()) {
    // The ending is how a delimiter guess is recognised inside the finished message. It matches
    // the end of the text DelimiterHint builds, so the two must change together.
    Fail(record, problem, problem.ends_with("?)") ? Hint::kDelimiter : Hint::kNone);
  } else {
    Compute(record);
  }
  // Checked between rows, so the buffer holds whole rows when it is written.
  if (line_.size() >= kFlushAt) Flush();
}

// Decides whether a record is the header. Leaving through Stop refuses the input, and the title
// branch alone returns with inHeader_ set again to wait for the next record. Reaching the end
// means the columns are known and the output header is written or matches the first.
void Payroll::TakeHeader(const Record& record) {
  inHeader_ = false;
  if (record.fault != CsvFault::kNone) {
    Stop(Outcome::kRefused,
         fmt::format("its header cannot be read: {} on line {}", FaultText(record.fault),
                     record.faultLine ? record.faultLine : record.line));
    return;
  }
  inputs_ = FindInputColumns(record.fields, record.fieldCount, options_.keptColumns);
  targetColumn_ = -1;
  if (options_.solveSalary) {
    for (std::size_t i = 0; i < record.fieldCount; ++i)
      for (std::size_t t = 0; t < std::size(kTargetColumns); ++t) {
        // Names are compared in normalized form on both sides. A second match refuses the header,
        // even if it is the same name twice, since it would be unclear which figure to solve for.
        if (NormalizedName(record.fields[i]) != NormalizedName(kTargetColumns[t].name)) continue;
        if (targetColumn_ >= 0) {
          Stop(
              Outcome::kRefused,
              fmt::format("columns {} ({}) and {} ({}) both name a figure to solve for; keep "
                          "one of them",
                          targetColumn_ + 1,
                          amount::QuoteCell(record.fields[static_cast<std::size_t>(targetColumn_)]),
                          i + 1, amount::QuoteCell(record.fields[i])));
          return;
        }
        targetColumn_ = static_cast<int>(i);
        target_ = kTargetColumns[t];
      }
    const bool noInput = std::all_of(inputs_.column.begin(), inputs_.column.end(),
                                     [](int column) { return column < 0; });
    // When solving, a target column alone makes a usable header, so the complaint about missing
    // inputs is dropped. What remains is the complaint about a lookalike column, if there is one.
    if (targetColumn_ >= 0 && noInput) inputs_.refusal = inputs_.lookalikeRefusal;  // enough
    // Waits until the header is otherwise acceptable. A row that is refused anyway may be just a
    // title, and must reach the title branch below instead of ending the input here.
    if (targetColumn_ < 0 && inputs_.refusal.empty()) {
      Stop(Outcome::kRefused,
           fmt::format("it has no column of the figure each row wants: {} (\"Target net "
                       "monthly salary\"), {} or {}",
                       kTargetColumns[0].name, kTargetColumns[1].name, kTargetColumns[2].name));
      return;
    }
    addsSalary_ = inputs_.column[0] < 0;
  }
  // Such a row is taken for the real header, not a title, so it is refused at once together with
  // the setting that keeps the column. The wording comes from the options, so fmt cannot check it
  // at compile time and needs fmt::runtime.
  if (inputs_.lookalike >= 0 && inputs_.refusal == inputs_.lookalikeRefusal) {
    Stop(Outcome::kRefused,
         fmt::format("{} ({})", inputs_.refusal,
                     fmt::format(fmt::runtime(options_.controls.keepColumn),
                                 amount::QuoteCell(
                                     record.fields[static_cast<std::size_t>(inputs_.lookalike)]))));
    return;
  }
  if (!inputs_.refusal.empty()) {
    // rows of titles above the header are skipped, so far down as any title goes
    if (titleRows_ == 0) firstRefusal_ = inputs_.refusal;
    // With a limit of 3, two title rows may be skipped and the third record must be the header or
    // the input is refused.
    if (inputs_.titleLike && titleRows_ + 1 < kHeaderWithinRows) {
      if (titleRows_++ == 0) firstTitleLine_ = record.line;
      inHeader_ = true;
      return;
    }
    // Tells RunSheet that no header was found, as opposed to one found and refused, so that it may
    // try the next worksheet.
    headerMissing_ = true;
    Stop(Outcome::kRefused, titleRows_ == 0
                                ? inputs_.refusal
                                : fmt::format("{} Nor does any line after it up to line {}.",
                                              firstRefusal_, record.line));
    return;
  }
  if (titleRows_ > 0) {
    std::fprintf(errors_, "%.*s: %s above the header skipped, as titles\n",
                 static_cast<int>(name_.size()), name_.data(),
                 titleRows_ == 1
                     ? fmt::format("line {}", firstTitleLine_).c_str()
                     : fmt::format("lines {} to {}", firstTitleLine_, record.line - 1).c_str());
    titleRowsSkipped_ += titleRows_;
    titleRows_ = 0;
  }
  // headerCount_ keeps the full width, against which long rows are judged. columnCount_ shrinks
  // below to the columns before an earlier run's figures, so a row may lack those without being
  // short.
  headerCount_ = record.fieldCount;
  columnCount_ = record.fieldCount;
  if (const std::optional<std::size_t> column = NotUnicodeForWorkbook(record)) {
    Stop(Outcome::kRefused,
         fmt::format("its header cell {}, {}, is not UTF-8 text: {}", *column + 1,
                     amount::QuoteCell(record.fields[*column]), kUnicodeOnly));
    return;
  }
  const std::optional<std::size_t> earlier = EarlierFiguresStart(record);
  // The call returns nothing both when there are no earlier figures and when it refused the
  // header; outcome_ tells the two apart.
  if (outcome_ != Outcome::kRead) return;
  if (earlier) columnCount_ = *earlier;
  yearColumn_ = -1;
  // The search stops at columnCount_, so a year column among the dropped figures is not taken for
  // the input's own.
  for (std::size_t i = 0; i < columnCount_; ++i)
    if (NormalizedName(record.fields[i]) == NormalizedName(kTaxYearColumn)) {
      yearColumn_ = static_cast<int>(i);
      rowYears_ = true;
      break;
    }
  const std::vector<std::string> header(
      record.fields.begin(),
      record.fields.begin() + static_cast<std::ptrdiff_t>(record.fieldCount));
  // Years named in rows would pick other schedules than the one loaded from a file, so the two
  // together are refused.
  if (yearColumn_ >= 0 && options_.schedule->fromFile) {
    Stop(Outcome::kRefused,
         fmt::format("it has a {} column, whose years would overrule the {}: remove the column, "
                     "or compute without the file",
                     kTaxYearColumn, options_.schedule->taxYear));
    return;
  }
  // The first accepted header fixes the delimiter, the columns and whether a year column is added
  // for all inputs. Later inputs get no header of their own and must match this one.
  if (!wroteHeader_) {
    delimiter_ = reader_ ? reader_->Delimiter() : ',';
    firstHeader_ = header;
    writesYear_ = yearColumn_ < 0;
    WriteHeader(record);
    return;
  }
  if (header != firstHeader_) {
    // Finds the first difference. For A,B against A,B,C it stops at 2, past the shorter header, so
    // the message gives the two widths instead of naming a column.
    std::size_t i = 0;
    while (i < header.size() && i < firstHeader_.size() && header[i] == firstHeader_[i]) ++i;
    Stop(Outcome::kRefused,
         i < header.size() && i < firstHeader_.size()
             ? fmt::format("its header differs from the first input's: column {} is {} there "
                           "and {} here",
                           i + 1, amount::QuoteCell(firstHeader_[i]), amount::QuoteCell(header[i]))
             : fmt::format("its header has {} columns where the first input's has {}",
                           header.size(), firstHeader_.size()));
  }
}

// Where a header holds the columns this program appends (its own output read again), where they
// start: they are dropped and computed again, and the input says so. Columns of those names
// anywhere but together at the end refuse the header. None where the header has none.
std::optional<std::size_t> Payroll::EarlierFiguresStart(const Record& header) {
  const auto is = [](std::string_view name, std::string_view column) {
    return NormalizedName(name) == NormalizedName(column);
  };
  const auto computed = [&](std::string_view name) {
    for (const tax::Figure figure : kOutputFigures)
      if (is(name, ColumnName(figure))) return true;
    return is(name, kErrorColumn) || is(name, kWorkingColumn);
  };
  // the figures, Error, then TaxYear where a year was chosen and Working where asked for; a
  // TaxYear column before the figures is the input's own
  std::size_t start = header.fieldCount;
  // For Name, TaxYear, a figure and Error, this walks back from 4 to 1, and the loop after it
  // steps forward over TaxYear to 2. The input's own year column is kept and the last two are
  // dropped. A header that merely ends in TaxYear comes out at fieldCount, which means nothing to
  // drop.
  while (start > 0 &&
         (computed(header.fields[start - 1]) || is(header.fields[start - 1], kTaxYearColumn)))
    --start;
  while (start < header.fieldCount && !computed(header.fields[start])) ++start;
  // A computed name left of the trailing block would appear twice in the output, so the header is
  // refused.
  for (std::size_t i = 0; i < start; ++i) {
    if (!computed(header.fields[i])) continue;
    Stop(Outcome::kRefused,
         fmt::format("its column {}, {}, has the name of a column this program appends; rename "
                     "it, or remove it with the figures of an earlier run",
                     i + 1, amount::QuoteCell(header.fields[i])));
    return std::nullopt;
  }
  if (start == header.fieldCount) return std::nullopt;
  std::fprintf(errors_,
               "%.*s: columns %zu to %zu, %s to %s, hold figures of an earlier run: they are "
               "left out and computed again\n",
               static_cast<int>(name_.size()), name_.data(), start + 1, header.fieldCount,
               amount::QuoteCell(header.fields[start]).c_str(),
               amount::QuoteCell(header.fields[header.fieldCount - 1]).c_str());
  return start;
}

// Where a workbook is written from CSV, the first cell that is not UTF-8, which the workbook
// could not hold; none where there is none or the output is CSV, which keeps every byte.
std::optional<std::size_t> Payroll::NotUnicodeForWorkbook(const Record& record) const {
  if (!sheet_ || record.cells) return std::nullopt;
  for (std::size_t i = 0; i < record.fieldCount; ++i)
    if (!amount::utf8::IsValid(record.fields[i])) return i;
  return std::nullopt;
}

// Why a row with fewer cells than the header cannot be computed: it lacks an input's cell.
std::string Payroll::ShortRowProblem(const Record& record) const {
  // Missing cells matter only where an input's column is among them; a row that lacks just columns
  // not read for the figures is computed.
  if (record.fieldCount >= columnCount_) return "";
  for (std::size_t k = 0; k < tax::kInputCount; ++k) {
    const int column = inputs_.column[k];
    if (column >= 0 && static_cast<std::size_t>(column) >= record.fieldCount)
      return fmt::format("{} {} where the header has {}: there is no cell for {}{}",
                         record.fieldCount, record.fieldCount == 1 ? "field" : "fields",
                         headerCount_, ColumnName(static_cast<tax::Figure>(k)),
                         DelimiterHint(record));
  }
  return "";
}

// A guess at why a row has another number of fields than the header.
std::string Payroll::DelimiterHint(const Record& record) const {
  // Looks in the fields for a delimiter not in use, in the order of the list. In a file split at
  // commas, a field "1;2" suggests semicolons. It is a guess that goes into messages and never
  // changes how the file is read.
  const char current = reader_ ? reader_->Delimiter() : ',';
  for (const char other : {';', ',', '\t'}) {
    if (other == current) continue;
    for (std::size_t i = 0; i < record.fieldCount; ++i)
      if (record.fields[i].find(other) != std::string::npos)
        return fmt::format(" (is the file separated by {}?)", DelimiterName(other));
  }
  return "";
}

void Payroll::Compute(const Record& record) {
  const tax::Schedule* const year = RowYear(record);
  if (!year) return;
  // An input without a column keeps its initial value from here.
  tax::SalaryFigures figures{};
  // Text cells read as they stand take the plainest amounts, nearly all a payroll holds, as
  // ReadCellAmount would read them first; the others by ReadInput.
  const bool plainText = !record.cells && !(toUtf8_ && options_.windowInput);
  const std::string_view decimal = Reading().decimal;
  for (std::size_t k = 0; k < tax::kInputCount; ++k) {
    const int column = inputs_.column[k];
    if (column < 0) continue;
    if (options_.solveSalary && tax::kInputs[k] == tax::Figure::MonthlySalary) continue;
    double& value = tax::AmountOf(figures, tax::kInputs[k]);
    if (plainText && static_cast<std::size_t>(column) < record.fieldCount) {
      // "150.000" has its point fourth from the end and goes to ReadInput, while "1234.50" does
      // not and is read right here. Five characters, as in "1.000", is the shortest text with a
      // digit before such a group.
      const std::string& text = record.fields[static_cast<std::size_t>(column)];
      // "150.000" may be thousands grouped: ReadInput says so
      const bool maybeGrouped = !options_.windowInput && form_ != NumberForm::kDecimalComma &&
                                text.size() >= 5 && text[text.size() - 4] == '.';
      if (const std::optional<double> plain =
              maybeGrouped ? std::nullopt : amount::ReadPlainAmount(text, decimal)) {
        value = *plain;
        continue;
      }
    }
    if (!ReadInput(record, k, value)) return;
  }
  // a negative salary or extra is computed as given, but never silently: a negative bonus
  // cancels the salary it stands beside
  for (std::size_t k = 0; k < tax::kInputCount; ++k)
    if (inputs_.column[k] >= 0 && tax::AmountOf(figures, tax::kInputs[k]) < 0) {
      // Counted and reported once per row, naming the first negative input, however many there
      // are.
      ++negativeRows_;
      std::fprintf(errors_, "%.*s:%zu: %s is negative (%s): computed as it is; check it\n",
                   static_cast<int>(name_.size()), name_.data(), record.line,
                   std::string(ColumnName(tax::kInputs[k])).c_str(),
                   amount::ShortestText(tax::AmountOf(figures, tax::kInputs[k])).c_str());
      break;
    }
  std::optional<double> solved;
  double target = 0;
  std::string note;
  if (options_.solveSalary) {
    if (!Solve(record, *year, figures, target, note)) return;
    solved = figures.MonthlySalary;
  } else {
    // An overflow fails this row alone; the rows after it are still computed.
    try {
      tax::Calculate(figures, *year);
    } catch (const ext::FloatingPointOverflow& overflow) {
      Fail(record, std::string("the total taxable income is too large: ") + overflow.what());
      return;
    }
  }
  // Comparing years: the same inputs (the salary found included) by the other year too.
  double compared[kComparedColumns];
  if (options_.compareWith) {
    tax::Comparison comparison;
    try {
      comparison = tax::Compare(figures, *year, *options_.compareWith);
    } catch (const ext::FloatingPointOverflow& overflow) {
      Fail(record, fmt::format("the total taxable income is too large in {}: {}",
                               options_.compareWith->taxYear, overflow.what()));
      return;
    }
    constexpr std::size_t n = std::size(kComparedFigures);
    // The first n places hold the other year's figures and the next n the changes, in the same
    // order of figures.
    for (std::size_t k = 0; k < n; ++k) {
      compared[k] = tax::AmountOf(comparison.other, kComparedFigures[k]);
      // the change of the figures as written, so that subtracting the two cells gives it; the
      // exact doubles' difference where the doubles themselves are written (--exact, and a
      // workbook's number cells)
      compared[n + k] =
          options_.output == FigureForm::kExact || sheet_
              ? tax::ChangeOf(comparison, kComparedFigures[k])
              : amount::ShownDifference(tax::AmountOf(comparison.figures, kComparedFigures[k]),
                                        compared[k]);
    }
    if (options_.totals) {
      comparedTaxTotal_.Add(comparison.other.AnnualTax);
      static_assert(kComparedFigures[0] == tax::Figure::AnnualTax);
      // Adds the change of the first compared figure as it is written in the row. The assertion
      // guards the index: reordering kComparedFigures would otherwise total another figure under
      // this name.
      taxChangeTotal_.Add(compared[n]);
    }
  }
  std::string working;
  if (options_.explain) {
    const amount::NumberSymbols& shown =
        options_.output == FigureForm::kWindow ? options_.symbols : kMachineSymbols;
    // The working's lines, one after the other in the one cell.
    for (const char c :
         explain::FigureWorking(tax::Explain(figures, *year), tax::Figure::AnnualTax, shown))
      c == '\n' ? working.append("; ") : working.append(1, c);
  }
  double values[std::size(kOutputFigures)];
  for (std::size_t k = 0; k < std::size(kOutputFigures); ++k)
    values[k] = tax::AmountOf(figures, kOutputFigures[k]);
  // Failed rows have returned by now, so they add nothing to the totals.
  if (options_.totals) {
    annualTaxTotal_.Add(figures.AnnualTax);
    annualIncomeTotal_.Add(figures.AnnualIncome);
  }
  // From CSV to a workbook, the inputs as the numbers they were read as
  if (sheet_ && !record.cells) {
    // Pairs of a column and its number. When solving, a salary column takes the salary found, and
    // the target column takes the target as read.
    amounts_.clear();
    for (std::size_t k = 0; k < tax::kInputCount; ++k)
      if (inputs_.column[k] >= 0)
        amounts_.push_back(
            {static_cast<std::size_t>(inputs_.column[k]), tax::AmountOf(figures, tax::kInputs[k])});
    if (solved) amounts_.push_back({static_cast<std::size_t>(targetColumn_), target});
  }
  if (yearFilled_) {
    // the empty TaxYear cell says which year computed the row
    std::vector<std::string> fields(
        record.fields.begin(),
        record.fields.begin() + static_cast<std::ptrdiff_t>(record.fieldCount));
    const auto column = static_cast<std::size_t>(yearColumn_);
    // A row may end before its year column. With the column at index 5 and four fields, it grows
    // to six so that the year has a place.
    if (fields.size() <= column) fields.resize(column + 1);
    fields[column] = std::string(year->taxYear) + std::string(kFilledYearSuffix);
    std::vector<SheetCell> cells;
    if (record.cells) {
      cells.assign(record.cells->begin(),
                   record.cells->begin() + static_cast<std::ptrdiff_t>(record.fieldCount));
      // Kept as long as the fields, since both are indexed by column. The year's cell is replaced
      // by a text cell because its old type no longer fits what it holds.
      cells.resize(fields.size());
      cells[column] = SheetCell{};
      cells[column].type = CellType::kText;
    }
    // This record borrows the local copies above, which last until the call returns.
    WriteRow({fields, fields.size(), record.line, record.fault, record.faultLine,
              record.cells ? &cells : nullptr, record.problem},
             values, "", working, year, solved, note, options_.compareWith ? compared : nullptr);
  } else {
    WriteRow(record, values, "", working, year, solved, note,
             options_.compareWith ? compared : nullptr);
  }
  // Cleared so that a later row that fails, and is written without figures, does not carry this
  // row's numbers.
  amounts_.clear();
}

// The salary for the row's target figure (read into `target`) with the row's extras; false where
// the row failed.
bool Payroll::Solve(const Record& record, const tax::Schedule& year, tax::SalaryFigures& figures,
                    double& target, std::string& note) {
  // TakeHeader refuses an input without a target column when solving, so the index is not negative
  // here.
  const auto column = static_cast<std::size_t>(targetColumn_);
  // An empty target is an error rather than zero, which would be solved as if it had been asked
  // for.
  if (column >= record.fieldCount || record.fields[column].empty()) {
    Fail(record, fmt::format("{}: the cell is empty: give {}", target_.name, target_.wanted));
    return false;
  }
  if (!ReadAmount(record, column, target_.name, target)) return false;
  const solve::Answer answer = solve::SalaryFor(target_.target, target, figures, year);
  if (!answer.error.empty()) {
    Fail(record, fmt::format("{}: {}", target_.name, answer.error));
    return false;
  }
  // Brings the full set of figures for the salary found, so Compute does not calculate again after
  // solving.
  figures = answer.figures;
  // Shortfalls do not fail the row: they are joined by "; " into the note that is written with it.
  for (const solve::Shortfall& shortfall : answer.shortfalls) {
    if (!note.empty()) note += "; ";
    note +=
        solve::ShortfallText(target_.target, SalaryText(shortfall.from), SalaryText(shortfall.to));
  }
  return true;
}

void Payroll::Fail(const Record& record, const std::string& message, Hint hint) {
  ++failures_;
  // The last branch makes a temporary, so the whole expression yields one, and binding it to the
  // const reference keeps it alive to the end of the function.
  const std::string& pointer = hint == Hint::kLocale      ? options_.controls.locale
                               : hint == Hint::kDelimiter ? options_.controls.delimiter
                                                          : std::string();
  const std::string told = pointer.empty() ? message : message + " " + pointer;
  // Past the limit a failure is still counted, printed and written, but no longer kept in the
  // list.
  if (keptFailures_.size() < options_.keptFailures) keptFailures_.push_back({record.line, told});
  std::fprintf(errors_, "%.*s:%zu: %s\n", static_cast<int>(name_.size()), name_.data(), record.line,
               told.c_str());
  // The row is written without figures instead of being dropped, so the output still accounts for
  // it. Its cell gets the bare message; the pointer to a setting goes to the error stream and the
  // kept list.
  WriteRow(record, nullptr, message, "", nullptr);
}

}  // namespace batch
