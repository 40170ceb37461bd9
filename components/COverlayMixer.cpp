/*
 * Builds the Overlay Mixer filter with one input and one output pin, both of which refuse every
 * peer pin and every media type.
 */
#include "components/COverlayMixer.h"

#include "components/ComponentIds.h"

namespace brisk {
namespace {

// Fails every connection attempt with VFW_E_NO_ACCEPTABLE_TYPES and answers S_FALSE to every
// proposed type.
class RefusingPin final : public Pin {
 public:
  RefusingPin(BaseFilter* filter, std::recursive_mutex& lock, std::string name, PinDirection dir)
      : Pin(filter, lock, std::move(name), dir) {}
  HRESULT CheckConnect(Pin* /*pin*/) override { return VFW_E_NO_ACCEPTABLE_TYPES; }
  HRESULT CheckMediaType(const MediaType& /*mt*/) override { return S_FALSE; }
};

}  // namespace

COverlayMixer::COverlayMixer()
    : BaseFilter(CLSID_OverlayMixer),
      input_(std::make_unique<RefusingPin>(this, lock_, "Input0", PinDirection::kInput)),
      output_(std::make_unique<RefusingPin>(this, lock_, "Output", PinDirection::kOutput)) {}

COverlayMixer::~COverlayMixer() = default;

// Index 0 is the input and 1 the output; any other index gives null.
Pin* COverlayMixer::GetPin(int n) {
  return n == 0 ? input_.get() : (n == 1 ? output_.get() : nullptr);
}

}  // namespace brisk
