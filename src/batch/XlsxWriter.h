#pragma once

// Writing the payroll as an .xlsx workbook through libxlsxwriter in its constant-memory mode: one
// worksheet, the header in bold and frozen, the columns as wide as their contents, the five
// figures as numeric cells holding the exact doubles with the number formats that show them as
// the window does, and every other cell as it came: text as text, numbers as numbers.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Record.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace batch {

// The window's display format in a spreadsheet's syntax, which groups by "#,##0".
//   SpreadsheetFormat(",0.00;(,0.00)") == "#,##0.00;(#,##0.00)"
//   SpreadsheetFormat("#,##0;-#,##0;0") == "#,##0;-#,##0;0"
std::string SpreadsheetFormat(std::string_view windowFormat);

class XlsxWriter {
 public:
  // Writes to `path` when closed; `figureFormats` are the window's formats of the figures.
  XlsxWriter(const std::string& path, std::span<const std::string> figureFormats);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // The header's cells, then the appended columns' names. Each of these writes nothing and says
  // why where the row goes beyond a worksheet's limits (SheetValues.h):
  //   "it would be the worksheet's row 1,048,577, beyond the 1,048,576 rows a worksheet holds"
  [[nodiscard]] std::string Header(const Record& header, std::size_t columns,
                                   std::span<const std::string_view> appended);
  // A row: its `columns` cells, then the figures (none for an error row), then `after`: the
  // error and the further columns the header appended after it (the tax year, a comparison's
  // figures, the note, the working).
  // `amounts` holds, for a row read from CSV, the amount each input cell was read as, by column,
  // written as numbers in place of their text.
  // A salary found for a target (`found`) is written whatever the cell held, to the paisa, and
  // may stand in a column the row itself does not reach (one added after the inputs).
  struct Amount {
    std::size_t column;
    double value;
    bool found = false;
  };
  // A cell after the figures: a text, or a number shown by the format of figure `format`.
  struct Trailing {
    std::string_view text;
    std::optional<double> number = std::nullopt;
    std::size_t format = 0;
  };
  [[nodiscard]] std::string Row(const Record& row, std::size_t columns, const double* figures,
                                std::size_t figureCount, std::span<const Trailing> after,
                                std::span<const Amount> amounts = {});
  // Writes the workbook out; false with the reason where anything could not be written.
  bool Close(std::string& error);

 private:
  void Text(std::size_t column, std::string_view text, lxw_format* format = nullptr);
  void Number(std::size_t column, double value, lxw_format* format, std::size_t shownWidth);
  void Cell(std::size_t column, const std::string& text, const SheetCell* cell);
  lxw_format* FormatOf(const SheetCell& cell);
  void Check(int result);
  std::string Beyond(const Record& row, std::size_t columns, std::size_t width,
                     std::span<const std::string_view> texts) const;
  void Widen(std::size_t column, std::size_t width);

  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* paisa_ = nullptr;  // a salary found
  std::vector<lxw_format*> figureFormats_;
  std::vector<std::string> figureFormatTexts_;
  std::vector<std::pair<std::string, lxw_format*>> cellFormats_;  // by the source's format
  std::vector<std::size_t> widths_;
  std::size_t row_ = 0;
  int firstError_ = 0;
  bool closed_ = false;
};

}  // namespace batch
