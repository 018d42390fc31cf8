#include "server/capacity.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "files/allowed_cores.hpp"

namespace ferrokin::server {

Capacity::Share::Share(Share&& other) noexcept
    : capacity_(std::exchange(other.capacity_, nullptr)), heavy_(other.heavy_) {}

Capacity::Share::~Share() {
  if (capacity_ == nullptr) {
    return;
  }
  --capacity_->busy_;
  if (heavy_) {
    --capacity_->heavy_;
  }
}

std::int32_t Capacity::Share::threads() const {
  // Read once: the cores of the affinity and the CPU quota, not those of the
  // machine, which a container may not have.
  static const std::int32_t cores = allowed_cores();
  return std::max(1, cores / std::max(1, capacity_->busy_.load()));
}

std::int32_t Capacity::Share::cct_threads(double cooling_steps) const {
  const double paying = std::floor(cooling_steps / kCoolingStepsPerThread);
  return paying >= static_cast<double>(threads()) ? threads()
                                                  : std::max(1, static_cast<std::int32_t>(paying));
}

Capacity::Share Capacity::take(bool heavy) {
  if (heavy) {
    // Taken first, then given back where there was none to take: two at once
    // cannot both take the last place.
    if (++heavy_ > heavy_at_once_) {
      --heavy_;
      throw Busy{};
    }
  }
  ++busy_;
  return Share(*this, heavy);
}

}  // namespace ferrokin::server
