/*
 * Stores text changes as small byte replacements and replays them in either direction. An edit
 * moves between the two stacks as it is undone and redone, while `cost_` counts the bytes of both.
 * Undo and Redo need a non-empty stack and the very text the edit left behind, since offsets are
 * applied unchecked.
 */
#include "field/EditHistory.h"

#include <algorithm>
#include <utility>

namespace field {

Edit Difference(std::string_view before, std::string_view after, std::size_t changeFrom) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  // Repeated digits make the place ambiguous: for "11" to "111" with `changeFrom` 0, the inserted
  // "1" is put at 0, not 2.
  const std::size_t prefixLimit = std::min(shorter, changeFrom);
  while (prefix < prefixLimit && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix may not overlap the prefix, or the lengths below would wrap around: "11" to "1" has
  // prefix 1, so suffix stays 0.
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  Edit edit;
  edit.at = prefix;
  edit.removed = before.substr(prefix, before.size() - prefix - suffix);
  edit.inserted = after.substr(prefix, after.size() - prefix - suffix);
  return edit;
}

void EditHistory::Record(Edit edit) {
  // Must precede the clear, as the total includes these edits.
  for (const Edit& dropped : redo_) cost_ -= dropped.Cost();
  redo_.clear();
  cost_ += edit.Cost();
  undo_.push_back(std::move(edit));
  Trim();
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  cost_ = 0;
}

const Edit& EditHistory::Undo(std::string& text) {
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  const Edit& edit = redo_.back();
  text.replace(edit.at, edit.inserted.size(), edit.removed);
  return edit;
}

const Edit& EditHistory::Redo(std::string& text) {
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  const Edit& edit = undo_.back();
  text.replace(edit.at, edit.removed.size(), edit.inserted);
  return edit;
}

void EditHistory::Trim() {
  // Called after a new edit, when nothing can be redone: the oldest steps go first.
  while (cost_ > budget_ && undo_.size() > kKeptSteps) {
    cost_ -= undo_.front().Cost();
    undo_.pop_front();
  }
}

}  // namespace field
