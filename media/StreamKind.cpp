/*
 * Classifies a source type by matching its major type and subtype against fixed lists, checked in
 * order.
 */
#include "media/StreamKind.h"

#include "graph/MediaGuids.h"

namespace brisk {

StreamKind StreamKindOf(const MediaType& type) {
  const Guid& sub = type.subtype;
  if (type.majortype == MEDIATYPE_Stream) {
    if (sub == MEDIASUBTYPE_MPEG1System || sub == MEDIASUBTYPE_MPEG1Video ||
        sub == MEDIASUBTYPE_MPEG1VideoCD) {
      return StreamKind::kMpeg1;
    }
    if (sub == MEDIASUBTYPE_MPEG2_PROGRAM || sub == MEDIASUBTYPE_MPEG2_TRANSPORT) {
      return StreamKind::kMpeg2;
    }
    if (sub == MEDIASUBTYPE_Avi) {
      return StreamKind::kAvi;
    }
    if (sub == MEDIASUBTYPE_MPEG1Audio || sub == MEDIASUBTYPE_WAVE ||
        sub == MEDIASUBTYPE_WindowsMediaAudioStream) {
      return StreamKind::kAudioOnly;
    }
  }
  // PCM is only recognised under the audio major type. Any other pairing ends in kUnknown,
  // including an unlisted subtype under MEDIATYPE_Stream.
  if (type.majortype == MEDIATYPE_Audio && sub == MEDIASUBTYPE_PCM) {
    return StreamKind::kAudioOnly;
  }
  return StreamKind::kUnknown;
}

}  // namespace brisk
