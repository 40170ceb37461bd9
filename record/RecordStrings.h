#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace brisk {

// Numbers of the string-table entries the recording code shows.
inline constexpr int kStrFormatDescription = 18;
inline constexpr int kStrStereo = 19;
inline constexpr int kStrDual = 20;
inline constexpr int kStrMono = 21;
inline constexpr int kStrRepetitiveRecordName = 22;
inline constexpr int kStrRecordFailed = 7;
inline constexpr int kStrRecord = 8;
inline constexpr int kStrNoDiskSelected = 50;
inline constexpr int kStrNoEnoughDisk = 51;

// The message the prefilter page shows when the encoder refuses a block
// (not a string-table entry; spelled as the program always has).
inline constexpr std::string_view kSetPrefilterFailedText = "Set PreFilterInfo Failled";

// The editor's answer to a format name the formats file cannot keep.
inline constexpr std::string_view kBadFormatNameText =
    "A format name cannot contain \";\" or a line break.";

// The text of a string-table entry, from the resource module; empty for a
// number the table does not hold.
std::string_view RecordString(int id);

// Fills the "%s" and "%d" markers of a string-table text, in order, with
// arguments already turned into text ("%%" gives "%"). Unlike printf it cannot
// be misled by a text that has more markers than arguments: those stay empty.
std::string FillStringTemplate(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace brisk
