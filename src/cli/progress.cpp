/*
 * Keeps one status line rewritten in place on a terminal. update() drops a text that comes too
 * early or too soon after the last, while show() writes and sets shown_any_, the flag by which
 * say() and clear() know that a line stands. A Ticker calls update() from its own thread until its
 * destructor stops and joins it.
 */
#include "cli/progress.hpp"

#include <ferrokin/model/text.hpp>

namespace ferrokin::cli {
namespace {

// A run shorter than this shows nothing; a line is rewritten no more often.
constexpr std::chrono::milliseconds kProgressAfter{1000};
constexpr std::chrono::milliseconds kProgressEvery{250};

}  // namespace

Progress::Progress(std::ostream& err, bool terminal, std::string command)
    : err_(err),
      terminal_(terminal),
      command_(std::move(command)),
      started_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
  clear();
}

double Progress::seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void Progress::update(const std::string& text) {
  const auto now = std::chrono::steady_clock::now();
  if (!terminal_ || now - started_ < kProgressAfter || now - shown_ < kProgressEvery) {
    return;
  }
  shown_ = now;
  show(text);
}

void Progress::show(const std::string& text) {
  // The old line is erased first, so a shorter text leaves no tail; without a newline the flush is
  // needed.
  err_ << "\r\x1b[Kferrokin " << command_ << ": " << text << std::flush;
  shown_any_ = true;
}

void Progress::say(const std::string& text) {
  if (shown_any_) {
    show(text);
  }
}

void Progress::clear() {
  if (shown_any_) {
    err_ << "\r\x1b[K" << std::flush;
    shown_any_ = false;
  }
}

Progress::Ticker::Ticker(Progress& progress, std::string text) : progress_(progress) {
  if (!progress.terminal()) {
    return;
  }
  thread_ = std::thread([this, text = std::move(text)] {
    std::unique_lock lock(mutex_);
    // A timeout returns false and runs the body; done_ ends the wait at once.
    while (!wake_.wait_for(lock, kProgressEvery, [this] { return done_; })) {
      progress_.update(text + ", " + std::to_string(static_cast<long>(progress_.seconds())) + " s");
    }
  });
}

Progress::Ticker::~Ticker() {
  if (thread_.joinable()) {
    {
      // Set under the mutex, so the wake-up cannot fall between the thread's test of done_ and its
      // sleep.
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
}

}  // namespace ferrokin::cli
