#pragma once

#include <cstdint>
#include <string>

#include "record/RecordFormatList.h"

namespace brisk {

// Makes a format the one manual recordings use: "Record Format" takes its
// name and the view's current format kind its kind.
void MakeFormatCurrent(const RecordFormat& format, std::string& recordFormat,
                       int32_t& currentFormatKind);

// The kind the main panel's format selector stands for at a position:
// below 10 "DVD" (7), 10 to 19 "VCD" (4), 20 to 29 "SVCD" (6), 30 to 39 the
// MPEG-4 kind (9), 40 and above custom (12).
int32_t FormatKindAtPosition(int position);

// Makes the first format of a kind current; false, and nothing changed, when
// the list holds no format of that kind.
bool SelectFormatByKind(const RecordFormatList& list, int32_t kind, std::string& recordFormat,
                        int32_t& currentFormatKind);

// What the panel does when its format selector reports a position: select
// the first format of the position's kind (nothing for the MPEG-4 position).
// Answers the current kind afterwards, which the panel shows.
int32_t MoveFormatSelector(const RecordFormatList& list, int position, std::string& recordFormat,
                           int32_t& currentFormatKind);

}  // namespace brisk
