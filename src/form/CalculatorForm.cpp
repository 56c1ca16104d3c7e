#include "form/CalculatorForm.h"

#include <exception>

#include "field/FieldFormats.h"
#include "form/Messages.h"

namespace form {
namespace {

// The fields as the set of amounts that tax::Calculate reads and writes.
class FieldFigures final : public tax::FigureSet {
 public:
  explicit FieldFigures(std::vector<field::FieldModel>& fields) : fields_(fields) {}
  double Read(tax::Figure figure) override { return At(figure).Value(); }
  void Write(tax::Figure figure, double amount) override { At(figure).SetValue(amount); }

 private:
  field::FieldModel& At(tax::Figure figure) { return fields_[static_cast<std::size_t>(figure)]; }
  std::vector<field::FieldModel>& fields_;
};

}  // namespace

const char* FieldName(tax::Figure figure) {
  constexpr const char* kNames[kFieldCount] = {
      "eMonthlySalary", "eEid",        "ePerformance",  "eLeave",
      "eOverTime",      "eOther",      "eGratuity",     "eTotalTaxable",
      "eAnnualTax",     "eMonthlyTax", "eAnnualIncome", "eNetMonthlySalary"};
  return kNames[static_cast<std::size_t>(figure)];
}

std::string Label(tax::Figure figure) {
  return std::string(field::Caption(figure)) + (figure == tax::Figure::TotalTaxable ? ":*" : ":");
}

CalculatorForm::CalculatorForm(const amount::NumberSymbols& symbols) {
  fields_.reserve(kFieldCount);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto figure = static_cast<tax::Figure>(i);
    fields_.emplace_back(field::DisplayFormat(figure), symbols, !IsInput(figure));
    fields_.back().SetValue(0);
  }
}

void CalculatorForm::ChangeSymbols(const amount::NumberSymbols& symbols) {
  for (field::FieldModel& field : fields_) field.ChangeSymbols(symbols);
}

tax::SalaryFigures CalculatorForm::Shown() const {
  tax::SalaryFigures figures{};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto figure = static_cast<tax::Figure>(i);
    tax::AmountOf(figures, figure) = Field(figure).Value();
  }
  return figures;
}

Reaction CalculatorForm::React(tax::Figure figure, field::Outcome outcome) {
  Reaction reaction{outcome, {}};
  if (outcome.changed && IsInput(figure)) {
    if (std::optional<std::string> error = Recalculate()) reaction.error = std::move(*error);
  }
  if (outcome.invalid) reaction.error = ErrorBoxText(InvalidInputError().what());
  return reaction;
}

std::optional<std::string> CalculatorForm::Recalculate() {
  FieldFigures figures(fields_);
  try {
    tax::Calculate(figures);
  } catch (const std::exception& error) {
    return ErrorBoxText(error.what());
  }
  return std::nullopt;
}

}  // namespace form
