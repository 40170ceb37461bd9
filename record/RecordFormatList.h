#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "record/RecordFormat.h"

namespace brisk {

// The ordered list of record formats: the seven built-ins first, then the
// custom formats in file order, at most 20 in all. Built-in formats cannot be
// replaced or removed.
class RecordFormatList {
 public:
  // The seven built-ins.
  RecordFormatList();

  const std::vector<RecordFormat>& formats() const { return formats_; }
  std::size_t size() const { return formats_.size(); }
  const RecordFormat& at(std::size_t index) const { return formats_.at(index); }
  bool IsFull() const { return formats_.size() >= kMaxRecordFormats; }

  // Drops every custom format.
  void ResetToBuiltIns();
  // Appends a format (its name cut to 259 bytes); false when the list is full.
  bool Add(RecordFormat format);
  // Stores a format in place of a custom one; false for a built-in or a bad index.
  bool Replace(std::size_t index, RecordFormat format);
  // Removes a custom format; false for a built-in or a bad index.
  bool Remove(std::size_t index);

  // The first format whose name equals name exactly; nullptr when none does.
  const RecordFormat* FindRecordFormat(std::string_view name) const;
  // Index of that format, -1 when none.
  int IndexOf(std::string_view name) const;
  // Index of the first format of a kind, -1 when none.
  int IndexOfKind(int32_t kind) const;

  // The first "Custom%d" no format carries, counting from where the last
  // search stopped (0 at first). The counter stays on the name returned, so
  // asking again before that name is used gives the same name.
  std::string NewCustomFormatName();

 private:
  bool IsCustomIndex(std::size_t index) const;

  std::vector<RecordFormat> formats_;
  int nameCounter_ = 0;
};

// name cut to at most 259 bytes, never inside a UTF-8 sequence.
std::string LimitFormatName(std::string name);

}  // namespace brisk
