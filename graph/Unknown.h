#pragma once

#include <memory>

#include "graph/Guid.h"

namespace brisk {

// The root of every framework object. Other interfaces are asked for by
// identifier, the way the calling code asks for them: an object answers
// with the part of itself (or of a helper it owns) that implements the
// interface, or with nothing. Interfaces are plain abstract classes that
// carry their identifier as kIid.
class Unknown : public std::enable_shared_from_this<Unknown> {
 public:
  virtual ~Unknown() = default;
  // A pointer to the interface with identifier iid, or nullptr. The pointer
  // lives as long as this object.
  virtual void* QueryInterface(const Guid& /*iid*/) { return nullptr; }
};

// Asks obj for interface I; nullptr when obj is null or does not answer.
template <class I>
I* Query(Unknown* obj) {
  return obj != nullptr ? static_cast<I*>(obj->QueryInterface(I::kIid)) : nullptr;
}
template <class I, class P>
I* Query(const std::shared_ptr<P>& obj) {
  return Query<I>(static_cast<Unknown*>(obj.get()));
}

}  // namespace brisk
