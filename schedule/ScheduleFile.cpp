#include "schedule/ScheduleFile.h"

#include <cstdint>

namespace brisk {
namespace {

constexpr char kTextEnd = '\n';

void PutU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out += static_cast<char>(value >> shift & 0xFF);
  }
}

void PutI32(std::string& out, int32_t value) {
  PutU32(out, static_cast<uint32_t>(value));
}

void PutText(std::string& out, const std::string& text) {
  out += text;
  out += kTextEnd;
}

// Reads fields from the front of the bytes; every getter fails once the
// bytes run out, so a cut-short entry is noticed at its first missing field.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool U32(uint32_t* value) {
    if (bytes_.size() < 4) {
      return false;
    }
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
      v = v << 8 | static_cast<uint8_t>(bytes_[static_cast<size_t>(i)]);
    }
    bytes_.remove_prefix(4);
    *value = v;
    return true;
  }
  bool I32(int32_t* value) {
    uint32_t v = 0;
    if (!U32(&v)) {
      return false;
    }
    *value = static_cast<int32_t>(v);
    return true;
  }
  bool Flag(bool* value) {
    uint32_t v = 0;
    if (!U32(&v)) {
      return false;
    }
    *value = v != 0;
    return true;
  }
  bool Text(std::string* text) {
    size_t end = bytes_.find(kTextEnd);
    if (end == std::string_view::npos) {
      return false;
    }
    text->assign(bytes_.substr(0, end));
    bytes_.remove_prefix(end + 1);
    return true;
  }

 private:
  std::string_view bytes_;
};

bool ReadEntry(Reader& in, MRecObj* rec) {
  uint32_t weekDays = 0;
  uint32_t start = 0;
  if (!in.U32(&weekDays) || !in.Flag(&rec->onceOnly) || !in.Flag(&rec->shutDown) ||
      !in.I32(&rec->channelIndex) || !in.I32(&rec->formatIndex) || !in.I32(&rec->reserved) ||
      !in.I32(&rec->sourceIndex) || !in.I32(&rec->length) || !in.U32(&start) ||
      !in.Text(&rec->name) || !in.Text(&rec->fileName) || !in.Text(&rec->formatName) ||
      !in.I32(&rec->channelFreq)) {
    return false;
  }
  rec->weekDays = static_cast<uint8_t>(weekDays & 0xFF);
  // The field is unsigned, so times after January 2038 read back as stored.
  rec->startTime = static_cast<std::time_t>(start);
  return true;
}

bool HasTextEnd(const std::string& text) {
  return text.find(kTextEnd) != std::string::npos;
}

}  // namespace

bool ScheduleFile::CanStore(const MRecObj& rec) {
  return rec.startTime >= 0 && rec.startTime <= kMaxStoredTime && !HasTextEnd(rec.name) &&
         !HasTextEnd(rec.fileName) && !HasTextEnd(rec.formatName);
}

bool ScheduleFile::Serialize(const std::vector<MRecObj>& entries, std::string* out) {
  std::string bytes;
  PutU32(bytes, static_cast<uint32_t>(entries.size()));
  for (const MRecObj& rec : entries) {
    if (!CanStore(rec)) {
      return false;
    }
    PutU32(bytes, rec.weekDays);
    PutU32(bytes, rec.onceOnly ? 1 : 0);
    PutU32(bytes, rec.shutDown ? 1 : 0);
    PutI32(bytes, rec.channelIndex);
    PutI32(bytes, rec.formatIndex);
    PutI32(bytes, rec.reserved);
    PutI32(bytes, rec.sourceIndex);
    PutI32(bytes, rec.length);
    PutU32(bytes, static_cast<uint32_t>(rec.startTime));
    PutText(bytes, rec.name);
    PutText(bytes, rec.fileName);
    PutText(bytes, rec.formatName);
    PutI32(bytes, rec.channelFreq);
  }
  *out = std::move(bytes);
  return true;
}

bool ScheduleFile::Parse(std::string_view bytes, std::vector<MRecObj>* out) {
  Reader in(bytes);
  uint32_t count = 0;
  if (!in.U32(&count)) {
    return false;
  }
  // The count is not trusted for sizing: a damaged one (0xFFFFFFFF) must not
  // reserve memory. Entries are read one at a time until the bytes run out.
  for (uint32_t i = 0; i < count; ++i) {
    MRecObj rec;
    if (!ReadEntry(in, &rec)) {
      return false;
    }
    out->push_back(std::move(rec));
  }
  return true;
}

}  // namespace brisk
