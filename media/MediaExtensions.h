#pragma once

#include <string>
#include <string_view>

namespace brisk {

// The browser's picture and video extension sets, over the file-type codes
// of MediaFileKind: pictures bmp, jpg, gif, ico; videos avi, mpg. A leading
// "." is dropped and letter case is ignored.
std::string_view StripLeadingDot(std::string_view extension);
bool IsPictureExtension(std::string_view extension);
bool IsVideoExtension(std::string_view extension);

// The text after the last "." of a file name (without folder); empty when
// there is none.
std::string ExtensionOf(const std::string& fileName);

// A tile's label: the file name without folder and without the text from its
// last "." on; the whole name when it has no ".".
std::string TileLabel(const std::string& path);

// Byte comparison without regard to ASCII letter case.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace brisk
