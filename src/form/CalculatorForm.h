#pragma once

// The calculator's twelve fields and how they hang together, apart from any toolkit: a change of
// an input's text recalculates the five results, and an overflow or a refused confirmation
// becomes the text of an error box. A front-end forwards each event to one field's model through
// Edit, shows the fields' texts, and shows the error box when the reaction carries one.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "amount/Amount.h"
#include "field/FieldModel.h"
#include "tax/SalaryFigures.h"

namespace form {

inline constexpr std::size_t kFieldCount = 12;

// The name of the field that shows a figure, as front-ends name their elements.
const char* FieldName(tax::Figure figure);
// The caption beside the field, with its colon; the total's asterisk points to the footnote.
std::string Label(tax::Figure figure);
// The seven inputs take typing; the total and the four results are read-only.
constexpr bool IsInput(tax::Figure figure) {
  return figure < tax::Figure::TotalTaxable;
}

// What a front-end does after an event: the field's outcome, and the text of an error box to
// show (with kApplicationName as its caption), empty for none.
struct Reaction {
  field::Outcome outcome;
  std::string error;
};

class CalculatorForm {
 public:
  // Every field starts at 0, as the window opens.
  explicit CalculatorForm(const amount::NumberSymbols& symbols);

  const field::FieldModel& Field(tax::Figure figure) const {
    return fields_[static_cast<std::size_t>(figure)];
  }

  // Runs one operation on a field's model, then reacts to its outcome:
  //   form.Edit(tax::Figure::Gratuity, [](field::FieldModel& f) { return f.Type("7"); });
  template <class Operation>
  Reaction Edit(tax::Figure figure, Operation operation) {
    return React(figure, operation(fields_[static_cast<std::size_t>(figure)]));
  }

  // New number symbols for every field.
  void ChangeSymbols(const amount::NumberSymbols& symbols);

  // The amounts as the calculation reads them: the text as typed for a field being edited.
  tax::SalaryFigures Shown() const;

 private:
  Reaction React(tax::Figure figure, field::Outcome outcome);
  // Recalculates the results; the error box text when the calculation fails.
  std::optional<std::string> Recalculate();

  std::vector<field::FieldModel> fields_;
};

}  // namespace form
