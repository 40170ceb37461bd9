// brisk-virtual: the control program of the simulated Brisk box. It reaches
// the box through the shared state every program on this machine sees, so a
// key injected here arrives at whichever program polls the remote.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/virtual/BoxConfig.h"
#include "drivers/virtual/SharedBoxState.h"
#include "drivers/virtual/TunerModel.h"
#include "platform/ProgramDirectory.h"

namespace {

using brisk::BoxConfig;
using brisk::SharedBoxState;

int Usage() {
  std::fprintf(stderr,
               "usage: brisk-virtual [--name STATE] [--dir PROGRAM_DIR] COMMAND\n"
               "commands:\n"
               "  state        print the box's state and its config\n"
               "  plug         plug the box in\n"
               "  unplug       unplug the box\n"
               "  follow       plug state as the config file says again\n"
               "  key CODE...  press remote keys (0 to 255, decimal or 0x hex)\n");
  // Usage shares exit code 2 with a bad key code, while code 1 is kept for failures on the shared
  // state.
  return 2;
}

// Base 0 in strtol accepts decimal, 0x hex and leading-0 octal. Input is rejected when nothing was
// parsed, when trailing characters remain, or when the value lies outside 0 to 255, so "0x1F"
// gives 31 and "12a" fails.
bool ParseKey(const char* text, uint8_t* code) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 0);
  if (end == text || *end != '\0' || value < 0 || value > 255) {
    return false;
  }
  *code = static_cast<uint8_t>(value);
  return true;
}

int PrintState(SharedBoxState& state, const std::string& dir) {
  std::vector<std::string> warnings;
  const BoxConfig config = BoxConfig::Load(dir + "/" + BoxConfig::kFileName, &warnings);
  for (const std::string& w : warnings) {
    std::printf("warning: %s\n", w.c_str());
  }
  // An override set by plug or unplug wins over the config's pluggedIn. After follow, the override
  // is empty and the config decides again.
  const std::optional<bool> forced = state.PlugOverride();
  const bool plugged = forced.value_or(config.pluggedIn);
  std::printf("plugged in: %s (%s)\n", plugged ? "yes" : "no",
              forced ? "set by brisk-virtual" : "from the config");
  std::printf("remote keys waiting: %d\n", state.PendingKeys());
  std::printf("config: %s/%s\n", dir.c_str(), BoxConfig::kFileName);
  std::printf("tuner: %s, model %u (%s), region %c\n", config.hasTuner ? "yes" : "no",
              config.tunerModel, brisk::FindTunerModel(config.tunerModel).name, config.region);
  std::printf("external inputs carry a signal: %s\n", config.inputSignal ? "yes" : "no");
  std::printf("bitrate interface: %s\n",
              config.oldBitrateInterface ? "old (2.5 kbit/s)" : "new (400 bit/s)");
  std::printf("stations: %zu\n", config.stations.size());
  for (const brisk::Station& s : config.stations) {
    // Station frequencies are kept in kHz and printed in MHz, so 175250 kHz prints as 175.25.
    std::printf("  %8.2f MHz  %s\n", s.kHz / 1000.0, s.name.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = SharedBoxState::kDefaultName;
  std::string dir;
  int i = 1;
  // Options are read in pairs only while an argument starts with "--" and has a value after it. A
  // bare "--name" as the last argument therefore becomes the command and ends in Usage.
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (std::strcmp(argv[i], "--name") == 0) {
      name = argv[i + 1];
    } else if (std::strcmp(argv[i], "--dir") == 0) {
      dir = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (i >= argc) {
    return Usage();
  }
  const std::string command = argv[i++];
  std::unique_ptr<SharedBoxState> state = SharedBoxState::Open(name);
  if (!state) {
    std::fprintf(stderr, "brisk-virtual: cannot open the shared state \"%s\"\n", name.c_str());
    return 1;
  }
  if (command == "state" && i == argc) {
    // --dir matters only here, for finding the box config. Without it the program directory is
    // used.
    return PrintState(*state, dir.empty() ? brisk::ProgramDirectory() : dir);
  }
  if ((command == "plug" || command == "unplug" || command == "follow") && i == argc) {
    std::optional<bool> plugged;
    // follow passes an empty optional, which clears the override instead of forcing a plug state.
    if (command != "follow") {
      plugged = command == "plug";
    }
    if (!state->SetPlugOverride(plugged)) {
      std::fprintf(stderr, "brisk-virtual: the box's state is locked by another program\n");
      return 1;
    }
    return 0;
  }
  if (command == "key" && i < argc) {
    std::vector<uint8_t> codes;
    // Every code is parsed before any is injected, so one bad code leaves the queue untouched.
    for (; i < argc; ++i) {
      uint8_t code = 0;
      if (!ParseKey(argv[i], &code)) {
        std::fprintf(stderr, "brisk-virtual: \"%s\" is not a key code from 0 to 255\n", argv[i]);
        return 2;
      }
      codes.push_back(code);
    }
    for (uint8_t code : codes) {
      // Injection stops at the first refusal. Keys already injected stay queued.
      if (!state->InjectKey(code)) {
        std::fprintf(stderr, "brisk-virtual: the remote's key queue is full or locked\n");
        return 1;
      }
    }
    return 0;
  }
  return Usage();
}
