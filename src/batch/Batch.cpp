#include "batch/Batch.h"

#include <charconv>
#include <cstring>
#include <optional>

#include "extended/Extended.h"
#include "field/FieldFormats.h"
#include "tax/SalaryFigures.h"

namespace batch {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;
const amount::NumberSymbols kMachineSymbols{"", ".", 2};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The window's rounding with machine characters: no grouping, "." and a plain "-".
const char* MachineFormat(tax::Figure figure) {
  return field::DisplayFormat(figure) == field::kIntegerFormat ? "0;-0;0" : "0.00;-0.00";
}

void AppendShortest(std::string& line, double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  line.append(digits, result.ptr);
}

}  // namespace

Payroll::Payroll(const Options& options, std::FILE* out, std::FILE* errors)
    : options_(options), out_(out), errors_(errors) {
  line_.reserve(kFlushAt * 2);
}

Payroll::~Payroll() {
  Flush();
}

bool Payroll::Run(std::FILE* in, std::string_view name) {
  name_ = name;
  inHeader_ = true;
  CsvReader reader([this](const CsvRecord& record) { OnRecord(record); });
  std::string buffer(1 << 16, '\0');
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    reader.Feed({buffer.data(), got});
  if (std::ferror(in)) return false;
  reader.Finish();
  Flush();
  return true;
}

void Payroll::RunText(std::string_view csv, std::string_view name) {
  name_ = name;
  inHeader_ = true;
  CsvReader reader([this](const CsvRecord& record) { OnRecord(record); });
  reader.Feed(csv);
  reader.Finish();
  Flush();
}

void Payroll::OnRecord(const CsvRecord& record) {
  if (inHeader_) {
    TakeHeader(record);
    return;
  }
  ++records_;
  if (record.unterminatedQuote) {
    Fail(record, "a quote opened on line " + std::to_string(record.line) +
                     " is never closed; the record runs to the end of the input");
  } else if (record.fieldCount > columnCount_) {
    Fail(record, std::to_string(record.fieldCount) + " fields where the header has " +
                     std::to_string(columnCount_) + "; the extra fields are left out");
  } else {
    Compute(record);
  }
  if (line_.size() >= kFlushAt) Flush();
}

void Payroll::TakeHeader(const CsvRecord& record) {
  inHeader_ = false;
  columnCount_ = record.fieldCount;
  for (int& column : inputColumn_) column = -1;
  for (std::size_t i = 0; i < record.fieldCount; ++i)
    for (std::size_t k = 0; k < std::size(kInputColumns); ++k)
      if (inputColumn_[k] < 0 && EqualIgnoringCase(record.fields[i], kInputColumns[k]))
        inputColumn_[k] = static_cast<int>(i);

  std::string header;
  for (std::size_t i = 0; i < record.fieldCount; ++i) {
    if (i > 0) header += ',';
    AppendCsvField(header, record.fields[i]);
  }
  if (!wroteHeader_) {
    wroteHeader_ = true;
    firstHeader_ = header;
    line_ += header;
    for (std::string_view column : kOutputColumns) line_.append(",").append(column);
    EndLine();
  } else if (header != firstHeader_ && headerMismatch_.empty()) {
    headerMismatch_ = std::string(name_) + ": its header differs from the first input's";
  }
}

void Payroll::AppendFields(const CsvRecord& record) {
  for (std::size_t i = 0; i < columnCount_; ++i) {
    if (i > 0) line_ += ',';
    if (i < record.fieldCount) AppendCsvField(line_, record.fields[i]);
  }
}

void Payroll::Compute(const CsvRecord& record) {
  const amount::NumberSymbols& reading = options_.windowInput ? options_.symbols : kMachineSymbols;
  double inputs[7] = {};
  for (std::size_t k = 0; k < std::size(kInputColumns); ++k) {
    const int column = inputColumn_[k];
    if (column < 0 || static_cast<std::size_t>(column) >= record.fieldCount) continue;
    const std::string& text = record.fields[static_cast<std::size_t>(column)];
    if (text.empty()) continue;
    const std::optional<double> amount = amount::ParseAmount(text, reading);
    if (!amount) {
      Fail(record, std::string(kInputColumns[k]) + ": \"" + text + "\" is not an amount");
      return;
    }
    inputs[k] = *amount;
  }
  tax::SalaryFigures figures{inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5],
                             inputs[6], 0,         0,         0,         0,         0};
  try {
    tax::Calculate(figures);
  } catch (const ext::FloatingPointOverflow& overflow) {
    Fail(record, std::string("the total taxable income is too large: ") + overflow.what());
    return;
  }

  AppendFields(record);
  for (const tax::Figure figure :
       {tax::Figure::TotalTaxable, tax::Figure::AnnualTax, tax::Figure::MonthlyTax,
        tax::Figure::AnnualIncome, tax::Figure::NetMonthlySalary}) {
    const double value = tax::AmountOf(figures, figure);
    line_ += ',';
    switch (options_.output) {
      case FigureForm::kMachine:
        amount::AppendAmount(line_, value, MachineFormat(figure), kMachineSymbols);
        break;
      case FigureForm::kExact:
        AppendShortest(line_, value);
        break;
      case FigureForm::kWindow:
        AppendCsvField(line_,
                       amount::FormatAmount(value, field::DisplayFormat(figure), options_.symbols));
        break;
    }
  }
  line_ += ',';  // no error
  EndLine();
}

void Payroll::Fail(const CsvRecord& record, const std::string& message) {
  ++failures_;
  std::fprintf(errors_, "%.*s:%zu: %s\n", static_cast<int>(name_.size()), name_.data(), record.line,
               message.c_str());
  AppendFields(record);
  line_ += ",,,,,,";  // the five figures left empty, then the error
  AppendCsvField(line_, message);
  EndLine();
}

void Payroll::EndLine() {
  line_ += '\n';
}

void Payroll::Flush() {
  if (line_.empty()) return;
  std::fwrite(line_.data(), 1, line_.size(), out_);
  line_.clear();
}

}  // namespace batch
