/*
 * Keeps the built-in formats followed by custom ones and guards the list's rules: every name that
 * enters is cut by LimitFormatName, and Replace and Remove refuse any index that is not a custom
 * format, so the built-ins stay in place.
 */
#include "record/RecordFormatList.h"

#include "record/RecordFormatDefaults.h"

namespace brisk {

RecordFormatList::RecordFormatList() : formats_(BuiltInRecordFormats()) {}

void RecordFormatList::ResetToBuiltIns() {
  formats_ = BuiltInRecordFormats();
}

bool RecordFormatList::Add(RecordFormat format) {
  if (IsFull()) {
    return false;
  }
  format.FormatName = LimitFormatName(std::move(format.FormatName));
  formats_.push_back(std::move(format));
  return true;
}

bool RecordFormatList::Replace(std::size_t index, RecordFormat format) {
  if (!IsCustomIndex(index)) {
    return false;
  }
  format.FormatName = LimitFormatName(std::move(format.FormatName));
  formats_[index] = std::move(format);
  return true;
}

bool RecordFormatList::Remove(std::size_t index) {
  if (!IsCustomIndex(index)) {
    return false;
  }
  // Later entries move down one place; callers holding indices, such as RecordFormatPage, shift
  // theirs.
  formats_.erase(formats_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

const RecordFormat* RecordFormatList::FindRecordFormat(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : &formats_[static_cast<std::size_t>(index)];
}

int RecordFormatList::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    if (formats_[i].FormatName == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int RecordFormatList::IndexOfKind(int32_t kind) const {
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    if (formats_[i].FormatKind == kind) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string RecordFormatList::NewCustomFormatName() {
  constexpr int kLast = 9999;
  // From the counter to the end first, then wrap round to the numbers below
  // it, so that a counter near the end never leaves the editor without a name.
  for (int step = 0; step <= kLast; ++step) {
    // With the counter at 9998 and Custom9998 and Custom9999 taken, step 2 wraps to Custom0.
    const int i = (nameCounter_ + step) % (kLast + 1);
    std::string name = "Custom" + std::to_string(i);
    if (IndexOf(name) < 0) {
      nameCounter_ = i;
      return name;
    }
  }
  // Empty only when all 10000 names Custom0 to Custom9999 are taken.
  return {};
}

bool RecordFormatList::IsCustomIndex(std::size_t index) const {
  return index < formats_.size() && formats_[index].FormatKind == kKindCustom;
}

std::string LimitFormatName(std::string name) {
  if (name.size() <= kMaxFormatNameLength) {
    return name;
  }
  std::size_t cut = kMaxFormatNameLength;
  // Step back over continuation bytes so a multibyte character is not split.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  name.resize(cut);
  return name;
}

}  // namespace brisk
