#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ferrokin {

// Mixes the bits of a key into a table index (the finaliser of splitmix64).
constexpr std::uint64_t mix_bits(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9u;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

// Values of a function without side effects, kept by the bits of its
// arguments: a value asked for again is the one computed the first time, so
// a caller gets the same bits as if it had computed it again. Key holds the
// arguments' bit patterns (so that -0 and 0, or two not-a-numbers, are told
// apart as the function would be) and gives hash(); clear() forgets every
// value at once.
template <typename Key, typename Value>
class ExactMemo {
 public:
  template <typename Make>
  Value get(const Key& key, Make make) {
    if (slots_.empty()) {
      slots_.resize(kFirstSize);
      mask_ = kFirstSize - 1;
    }
    for (std::size_t i = index(key);; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        const Value value = make();
        slot = Slot{key, value, generation_};
        if (++count_ * 2 > mask_ + 1) {
          grow();
        }
        return value;
      }
      if (slot.key == key) {
        return slot.value;
      }
    }
  }

  void clear() {
    count_ = 0;
    if (++generation_ == 0) {  // after 2^32 clears: every slot is marked empty again
      for (Slot& slot : slots_) {
        slot.generation = 0;
      }
      generation_ = 1;
    }
  }

 private:
  static constexpr std::size_t kFirstSize = 256;  // a power of 2

  struct Slot {
    Key key{};
    Value value{};
    std::uint32_t generation = 0;  // the slot holds a value where this is the memo's
  };

  std::size_t index(const Key& key) const {
    return static_cast<std::size_t>(mix_bits(key.hash())) & mask_;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.generation == generation_) {
        std::size_t i = index(slot.key);
        while (slots_[i].generation == generation_) {
          i = (i + 1) & mask_;
        }
        slots_[i] = slot;
      }
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;  // slots_.size() - 1
  std::size_t count_ = 0;
  std::uint32_t generation_ = 1;
};

}  // namespace ferrokin
