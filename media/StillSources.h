#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graph/BaseFilter.h"
#include "graph/FilterGraph.h"

namespace brisk {

class CaptureController;

// Where a still comes from. Each source gets the picture on screen as a
// packed bitmap and writes it to path, as a BMP file when bmp is set, else
// as a JPEG file of quality; 0 on success, a failure code otherwise. A
// failed write leaves no file behind; JPEG errors go to the debug text.

// Writes a packed bitmap as a still.
HRESULT SaveStill(const uint8_t* bitmap, size_t length, const std::string& path, bool bmp,
                  int quality);

// The still-capture filter: asked for the still's size (command 1543),
// then for the still itself (command 1544).
HRESULT StillFromStillCapture(BaseFilter* filter, const std::string& path, bool bmp, int quality);

// A video renderer's current image.
HRESULT StillFromRenderer(BaseFilter* renderer, const std::string& path, bool bmp, int quality);

// The sample grabber's last picture, behind the bitmap header of the type
// it is connected with.
HRESULT StillFromGrabber(BaseFilter* grabber, const std::string& path, bool bmp, int quality);

// The live picture: from the still-capture filter when it is linked into
// the graph, else from the graph's video renderer. False when neither
// gives a still.
bool TakePreviewStill(FilterGraph* graph, BaseFilter* stillCapture, const std::string& path,
                      bool bmp, int quality);
bool TakePreviewStill(CaptureController& controller, const std::string& path, bool bmp,
                      int quality);

// The first filter of the graph that answers the basic-video calls and has
// its input connected (a video renderer that shows pictures), or null.
BaseFilter* FindVideoRenderer(FilterGraph* graph);

}  // namespace brisk
