#pragma once

#include <atomic>
#include <cstdint>

namespace ferrokin::server {

// Heavy requests computed at once, by default; the rest are answered 503.
inline constexpr std::int32_t kDefaultHeavyAtOnce = 2;
// What makes a request heavy: a CCT diagram that takes longer than this many
// cooling steps (CctWork::weight; about 0.1 s and 8 MiB; the page's defaults
// take 47 thousand with every product, 10 thousand with the bainite alone),
// or a batch longer than this on one core (batch_seconds; some 3 steels with
// every product, 500 with the bainite alone).
inline constexpr double kHeavyCoolingSteps = 50'000.0;
inline constexpr double kHeavyBatchSeconds = 0.1;
// The cooling steps of a CCT diagram worth one thread of its own: the page's
// CCT (about 10 thousand steps, 10 ms) costs a third more CPU on 4 threads
// than on one and is only 3 ms sooner, one of 100 thousand steps and more
// spreads over 15 threads for about a tenth more.
inline constexpr double kCoolingStepsPerThread = 25'000.0;
// What a request turned away is told to wait before it asks again, s.
inline constexpr std::int32_t kRetryAfter = 5;

// Thrown where a heavy request finds every place for one taken: answered 503
// with Retry-After.
struct Busy {
  std::int32_t retry_after = kRetryAfter;  // s
};

// The machine's share of the computations being made: at most `heavy_at_once`
// heavy ones, and the cores divided among all of them (the results do not
// depend on the share).
class Capacity {
 public:
  explicit Capacity(std::int32_t heavy_at_once) : heavy_at_once_(heavy_at_once) {}

  // One computation's share, held until destroyed.
  class Share {
   public:
    Share(Share&& other) noexcept;
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    Share& operator=(Share&&) = delete;
    ~Share();

    // The threads this computation may use: the cores divided among those
    // being computed, at least one.
    std::int32_t threads() const;

    // The threads for a CCT diagram of `cooling_steps` (its budget's
    // estimate): no more than threads(), and one for each
    // kCoolingStepsPerThread, since a thread started for less costs more CPU
    // than it saves.
    std::int32_t cct_threads(double cooling_steps) const;

   private:
    friend class Capacity;
    Share(Capacity& capacity, bool heavy) : capacity_(&capacity), heavy_(heavy) {}
    Capacity* capacity_;
    bool heavy_;
  };

  // A share for a computation; throws Busy for a heavy one when
  // heavy_at_once are being computed.
  Share take(bool heavy);

  std::int32_t heavy_at_once() const { return heavy_at_once_; }

 private:
  std::int32_t heavy_at_once_;
  std::atomic<std::int32_t> busy_{0};
  std::atomic<std::int32_t> heavy_{0};
};

}  // namespace ferrokin::server
