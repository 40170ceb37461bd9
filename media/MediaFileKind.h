#pragma once

#include <string>

namespace brisk {

// What a file is, judged by its extension (the text after the last "."),
// with the file-type codes the media browser shares.
enum class FileCategory { kUnknown, kPicture, kVideo, kAudio };

// The file-type code of path: bmp 2, jpg 3, gif 4, ico 5, avi 62, mpg 63,
// wav 122, mp3 123, mid 124, wma 125; 0 for anything else. The extension
// is compared without regard to case.
int FileTypeCode(const std::string& path);

// Pictures are codes 2 to 49, video 62 to 99, audio 122 to 169.
FileCategory CategoryOfCode(int code);
FileCategory FileCategoryOf(const std::string& path);

}  // namespace brisk
