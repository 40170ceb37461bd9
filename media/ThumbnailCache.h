#pragma once

#include <string>

namespace brisk {

// The folder that keeps the browser's video thumbnails.
inline constexpr const char* kThumbnailFolderName = "Mervo_Image_Tmp";

// dataFolder + "/Mervo_Image_Tmp", created with every missing folder on the
// way; when that cannot be made, the same name under the system's temporary
// folder, created the same way. The temporary one is returned even when it
// cannot be made either (thumbnails then simply fail to be written).
std::string PrepareThumbnailFolder(const std::string& dataFolder);

// The thumbnail's file name of a video: the part of its file name (without
// folder) before the first "." followed by ".bmp" ("a.b.mpg" gives "a.bmp").
std::string ThumbnailName(const std::string& videoPath);

// cacheFolder + "/" + ThumbnailName(videoPath).
std::string ThumbnailPath(const std::string& cacheFolder, const std::string& videoPath);

}  // namespace brisk
