/*
 * Maps each supported encoder configuration (stream type, audio rate code, width and height) to
 * the resource id of its stream header, and finds the row for a given configuration.
 */
#include "filters/timeshift/StreamHeaderTable.h"

namespace brisk {

const StreamHeaderRow StreamHeaderTable[kStreamHeaderRows] = {
    {11, 0, 352, 288, 542}, {10, 1, 720, 576, 510}, {12, 0, 480, 576, 531}, {2, 2, 352, 288, 512},
    {2, 0, 352, 288, 513},  {2, 1, 352, 288, 514},  {2, 2, 320, 288, 506},  {2, 0, 320, 288, 507},
    {2, 1, 320, 288, 508},  {10, 2, 720, 576, 536}, {10, 0, 720, 576, 537}, {10, 1, 720, 576, 538},
    {10, 2, 640, 576, 521}, {10, 0, 640, 576, 540}, {10, 1, 640, 576, 532}, {10, 2, 480, 576, 524},
    {10, 0, 480, 576, 525}, {10, 1, 480, 576, 526}, {10, 2, 352, 576, 518}, {10, 0, 352, 576, 519},
    {10, 1, 352, 576, 511}, {11, 0, 352, 240, 541}, {10, 1, 720, 480, 501}, {12, 0, 480, 480, 539},
    {2, 2, 352, 240, 509},  {2, 0, 352, 240, 502},  {2, 1, 352, 240, 520},  {2, 2, 320, 240, 503},
    {2, 0, 320, 240, 504},  {2, 1, 320, 240, 505},  {10, 2, 720, 480, 533}, {10, 0, 720, 480, 534},
    {10, 1, 720, 480, 535}, {10, 2, 640, 480, 527}, {10, 0, 640, 480, 528}, {10, 1, 640, 480, 529},
    {10, 2, 480, 480, 530}, {10, 0, 480, 480, 522}, {10, 1, 480, 480, 523}, {10, 2, 352, 480, 515},
    {10, 0, 352, 480, 516}, {10, 1, 352, 480, 517},
};

// A linear search over all 42 rows in which the first full match wins. For example, (10, 1, 720,
// 576) matches both row 1 and row 11, so row 1 and resource 510 are used and row 11 is never
// returned; (10, 1, 720, 480) likewise gives row 22, never row 32.
int FindStreamHeaderRow(int32_t streamType, int32_t audioRateCode, int32_t width, int32_t height) {
  for (int row = 0; row < kStreamHeaderRows; ++row) {
    const StreamHeaderRow& r = StreamHeaderTable[row];
    if (r.streamType == streamType && r.audioRateCode == audioRateCode && r.width == width &&
        r.height == height) {
      return row;
    }
  }
  // The not-found answer is one past the last row, never a valid index.
  return kStreamHeaderRows;
}

}  // namespace brisk
