// The page's worker's view of the payroll batch: the options of the page's controls in, the
// file's bytes in pieces as the browser reads them, every byte written handed straight to the
// worker's writer, and what the summary shows. Every rule is the batch library's, the same that
// nvcalc-batch runs.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/XlsxReader.h"
#include "batch/XlsxWriter.h"
#include "form/FieldFormats.h"
#include "tax/TaxYears.h"

// Hands written bytes to the worker, which keeps them before it returns: 0 where it did, 1 where
// the storage is full, 2 where they could not be kept for another reason.
EM_JS(int, nvcalc_write_output, (const char* bytes, std::size_t size),
      { return Module["writeOutput"](HEAPU8.subarray(bytes, bytes + size)); });
// Tells the worker how many records are read.
EM_JS(void, nvcalc_progress, (double records), { Module["progress"](records); });

namespace {

constexpr std::size_t kListedFailures = 100;  // the summary lists these, and counts the rest
constexpr const char* kWorkbookPath = "/payroll-figures.xlsx";

ssize_t WriteToWorker(void*, const char* bytes, std::size_t size) {
  if (const int failure = nvcalc_write_output(bytes, size)) {
    errno = failure == 1 ? ENOSPC : EIO;
    return -1;
  }
  return static_cast<ssize_t>(size);
}

ssize_t Discard(void*, const char*, std::size_t size) {
  return static_cast<ssize_t>(size);
}

// A stream that hands `write` a megabyte at a time: the browser's file writes cost per call.
constexpr std::size_t kHandedOver = 1 << 20;
std::FILE* StreamTo(cookie_write_function_t* write) {
  std::FILE* stream = fopencookie(nullptr, "w", {nullptr, write, nullptr, nullptr});
  if (stream) std::setvbuf(stream, nullptr, _IOFBF, kHandedOver);
  return stream;
}

struct Closer {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

enum class PageForm { kMachine = 0, kExact = 1, kCalculator = 2 };

class WebPayroll {
 public:
  // `form`: 0 machine, 1 exact, 2 as the calculator shows (amounts read and figures written with
  // the page's grouping and decimal characters); `delimiter`: "" to let the header decide, or
  // the character; `taxYear`: "" for 2013-14 where the file has no TaxYear column, or the year
  // for every row without one, as nvcalc-batch's --tax-year (checked by taxYearError first);
  // `outputName` names the download in messages.
  // `compareYear`: "" for none, or a year every row is computed by as well, as nvcalc-batch's
  // --compare-tax-year (checked by taxYearError first).
  // `keptColumns`: the names of the columns passed through though they look like an input, as
  // nvcalc-batch's --keep-column, separated by ";".
  WebPayroll(int form, std::string delimiter, bool explain, std::string taxYear,
             std::string compareYear, std::string grouping, std::string decimal,
             int currencyDecimals, bool workbookOut, std::string outputName,
             std::string keptColumns)
      : output_(StreamTo(WriteToWorker)),
        errors_(StreamTo(Discard)),
        outputName_(std::move(outputName)),
        pageSymbols_{std::move(grouping), std::move(decimal), currencyDecimals} {
    batch::Options options;
    options.output = form == static_cast<int>(PageForm::kExact) ? batch::FigureForm::kExact
                                                                : batch::FigureForm::kMachine;
    if (form == static_cast<int>(PageForm::kCalculator)) {
      options.windowInput = true;
      options.output = batch::FigureForm::kWindow;
      options.symbols = pageSymbols_;
    }
    if (delimiter.size() == 1) options.delimiter = delimiter[0];
    options.explain = explain;
    for (std::size_t start = 0; start <= keptColumns.size();) {
      std::size_t end = keptColumns.find(';', start);
      if (end == std::string::npos) end = keptColumns.size();
      std::string name = keptColumns.substr(start, end - start);
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      if (!name.empty()) options.keptColumns.push_back(std::move(name));
      start = end + 1;
    }
    if (!taxYear.empty()) {
      if (const tax::Schedule* year = tax::FindTaxYear(taxYear).schedule) {
        options.schedule = year;
        options.yearChosen = true;
      }
    }
    if (!compareYear.empty()) options.compareWith = tax::FindTaxYear(compareYear).schedule;
    options.keptFailures = kListedFailures;
    options.controls = batch::kPageWords;
    options.totals = true;
    options.progress = [](std::size_t records) { nvcalc_progress(static_cast<double>(records)); };
    if (workbookOut) {
      std::vector<std::string> formats;
      for (const tax::Figure figure : batch::kOutputFigures)
        formats.emplace_back(form::DisplayFormat(figure));
      workbook_.emplace(kWorkbookPath, formats);
      payroll_ = std::make_unique<batch::Payroll>(options, *workbook_, errors_.get());
    } else {
      payroll_ = std::make_unique<batch::Payroll>(options, output_.get(), errors_.get());
    }
    options_ = options;
  }

  void begin(const std::string& name) {
    name_ = name;
    payroll_->Begin(name);
  }
  // The next piece of a CSV file, at `address` in the module's memory; false once the rest is
  // not needed.
  bool feed(std::uintptr_t address, std::size_t size) {
    return payroll_->Feed({reinterpret_cast<const char*>(address), size});
  }
  // A whole workbook at `address`.
  void runWorkbook(std::uintptr_t address, std::size_t size, const std::string& name) {
    name_ = name;
    outcome_ = payroll_->RunWorkbookBytes({reinterpret_cast<const char*>(address), size}, name);
  }
  // Why a year's name cannot be used, "" where it can: a page's choice is checked before a run.
  static std::string taxYearError(const std::string& name) {
    return name.empty() ? "" : tax::FindTaxYear(name).error;
  }
  static bool looksLikeLegacyWorkbook(std::uintptr_t address, std::size_t size) {
    return batch::LooksLikeCompoundDocument({reinterpret_cast<const char*>(address), size});
  }
  static std::string legacyWorkbookMessage(const std::string& name) {
    return batch::CompoundDocumentMessage(name);
  }
  // Whether a file is read as a workbook, by its name or its first bytes at `address`; the
  // page's result is a workbook then too.
  static bool isWorkbook(const std::string& name, std::uintptr_t address, std::size_t size) {
    return batch::IsWorkbook(name, {reinterpret_cast<const char*>(address), size});
  }
  // The download's name: "payroll.csv" gives "payroll-figures.csv".
  static std::string outputNameFor(const std::string& name, bool workbook) {
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return (stem.empty() ? "payroll" : stem) + (workbook ? "-figures.xlsx" : "-figures.csv");
  }

  // Ends the run: what is gathered written out, a workbook closed and handed over. The
  // command's message where the run failed, "" where every record has its row.
  std::string finish() {
    if (!outcome_) outcome_ = payroll_->Finish();
    std::string message;
    if (*outcome_ != batch::Outcome::kRead) {
      message = batch::OutcomeMessage(*outcome_, name_, outputName_, payroll_->Problem());
    } else if (!payroll_->Flush()) {
      message = batch::OutcomeMessage(batch::Outcome::kWriteFailed, name_, outputName_,
                                      payroll_->Problem());
    } else if (std::string error; !CloseWorkbook(error) || !FlushOutput(error)) {
      message = batch::OutcomeMessage(batch::Outcome::kWriteFailed, name_, outputName_, error);
    }
    std::remove(kWorkbookPath);
    return message;
  }

  double records() const { return static_cast<double>(payroll_->Records()); }
  double computed() const { return static_cast<double>(payroll_->Computed()); }
  double failures() const { return static_cast<double>(payroll_->Failures()); }
  emscripten::val listedFailures() const {
    emscripten::val list = emscripten::val::array();
    for (const batch::Failure& failure : payroll_->KeptFailures()) {
      emscripten::val item = emscripten::val::object();
      item.set("line", static_cast<double>(failure.line));
      item.set("message", failure.message);
      list.call<void>("push", item);
    }
    return list;
  }
  // What the run did, a line each, in the page's characters.
  std::string summary() const { return batch::RunSummary(*payroll_, options_, pageSymbols_); }

 private:
  // A workbook, where one is written, closed and its bytes handed over.
  bool CloseWorkbook(std::string& error) {
    return !workbook_ || (workbook_->Close(error) && HandOverWorkbook(error));
  }
  // The last of the buffered bytes handed over.
  bool FlushOutput(std::string& error) {
    if (std::fflush(output_.get()) == 0) return true;
    error = std::strerror(errno);
    return false;
  }

  // The closed workbook's bytes to the worker, in pieces.
  bool HandOverWorkbook(std::string& error) {
    Stream in(std::fopen(kWorkbookPath, "rb"));
    if (!in) {
      error = std::strerror(errno);
      return false;
    }
    std::vector<char> buffer(1 << 16);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;) {
      if (std::fwrite(buffer.data(), 1, got, output_.get()) != got) {
        error = std::strerror(errno);
        return false;
      }
    }
    return true;
  }

  Stream output_;
  Stream errors_;
  std::string outputName_;
  std::string name_;
  amount::NumberSymbols pageSymbols_;
  std::optional<batch::XlsxWriter> workbook_;
  std::unique_ptr<batch::Payroll> payroll_;
  std::optional<batch::Outcome> outcome_;
  batch::Options options_;  // as the payroll was given them
};

}  // namespace

EMSCRIPTEN_BINDINGS(nvcalc_payroll) {
  emscripten::class_<WebPayroll>("WebPayroll")
      .constructor<int, std::string, bool, std::string, std::string, std::string, std::string, int,
                   bool, std::string, std::string>()
      .function("begin", &WebPayroll::begin)
      .function("feed", &WebPayroll::feed)
      .function("runWorkbook", &WebPayroll::runWorkbook)
      .class_function("taxYearError", &WebPayroll::taxYearError)
      .class_function("looksLikeLegacyWorkbook", &WebPayroll::looksLikeLegacyWorkbook)
      .class_function("legacyWorkbookMessage", &WebPayroll::legacyWorkbookMessage)
      .class_function("isWorkbook", &WebPayroll::isWorkbook)
      .class_function("outputNameFor", &WebPayroll::outputNameFor)
      .function("finish", &WebPayroll::finish)
      .function("records", &WebPayroll::records)
      .function("computed", &WebPayroll::computed)
      .function("failures", &WebPayroll::failures)
      .function("listedFailures", &WebPayroll::listedFailures)
      .function("summary", &WebPayroll::summary);
}
