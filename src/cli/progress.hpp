#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace ferrokin::cli {

// How far a long command has got, on a terminal: one line on standard error
// after "ferrokin COMMAND: ", rewritten in place from a second after the start
// at most every quarter second, and cleared before the command's own lines.
// Where standard error is not a terminal nothing at all is written.
class Progress {
 public:
  Progress(std::ostream& err, bool terminal, std::string command);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress();

  // Shows `text` if a second has passed since the start and a quarter since
  // the last line.
  void update(const std::string& text);
  // Shows `text` at once where a line is shown already.
  void say(const std::string& text);
  // Removes the line.
  void clear();
  bool terminal() const { return terminal_; }
  // Seconds since the start.
  double seconds() const;

  // While a call that tells nothing of its own progress computes: "TEXT, N s"
  // shown from another thread, every quarter second from a second after the
  // start, until the ticking ends (the ticker is destroyed).
  class Ticker {
   public:
    Ticker(Progress& progress, std::string text);
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker();

   private:
    Progress& progress_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
  };

 private:
  void show(const std::string& text);

  std::ostream& err_;
  bool terminal_;
  std::string command_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_;
  bool shown_any_ = false;
};

}  // namespace ferrokin::cli
