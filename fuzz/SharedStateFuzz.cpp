// The virtual box's shared state file, which any program of the user can
// write: whatever it holds, every access answers sanely.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "drivers/virtual/SharedBoxState.h"
#include "fuzz/FuzzInput.h"

using namespace brisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The state's files are removed again when the fuzzer exits.
  struct State {
    State() : name("fuzz-" + std::to_string(::getpid())), state(SharedBoxState::Open(name)) {}
    ~State() {
      state.reset();
      SharedBoxState::Remove(name);
    }
    std::string name;
    std::unique_ptr<SharedBoxState> state;
  };
  static State holder;
  SharedBoxState* state = holder.state.get();
  fuzz::Check(state != nullptr);
  {
    std::ofstream out(state->path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int pending = state->PendingKeys();
  fuzz::Check(pending >= 0 && pending <= SharedBoxState::kKeyCapacity);
  state->PlugOverride();
  while (state->TakeKey()) {
  }
  fuzz::Check(state->InjectKey(7));
  fuzz::Check(state->TakeKey() == std::optional<uint8_t>(7));
  return 0;
}
