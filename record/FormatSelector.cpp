/*
 * Maps the main panel's format selector to a record format. A position picks a kind, the first
 * list entry of that kind is made current, and "Record Format" and the current kind are written
 * through the caller's references.
 */
#include "record/FormatSelector.h"

namespace brisk {

void MakeFormatCurrent(const RecordFormat& format, std::string& recordFormat,
                       int32_t& currentFormatKind) {
  recordFormat = format.FormatName;
  currentFormatKind = format.FormatKind;
}

int32_t FormatKindAtPosition(int position) {
  if (position < 10) {
    return kKindDvd;
  }
  // Each band is ten positions wide, so position 25 fails the first two checks and gives SVCD.
  if (position < 20) {
    return kKindVcd;
  }
  if (position < 30) {
    return kKindSvcd;
  }
  if (position < 40) {
    return kKindAvi;
  }
  return kKindCustom;
}

bool SelectFormatByKind(const RecordFormatList& list, int32_t kind, std::string& recordFormat,
                        int32_t& currentFormatKind) {
  const int index = list.IndexOfKind(kind);
  if (index < 0) {
    return false;
  }
  MakeFormatCurrent(list.at(static_cast<std::size_t>(index)), recordFormat, currentFormatKind);
  return true;
}

int32_t MoveFormatSelector(const RecordFormatList& list, int position, std::string& recordFormat,
                           int32_t& currentFormatKind) {
  const int32_t kind = FormatKindAtPosition(position);
  // The MPEG-4 position selects nothing, and a failed lookup also leaves both references
  // untouched, so the answer can be the kind that was current before.
  if (kind != kKindAvi) {
    SelectFormatByKind(list, kind, recordFormat, currentFormatKind);
  }
  return currentFormatKind;
}

}  // namespace brisk
