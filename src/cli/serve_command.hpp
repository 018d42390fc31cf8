#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace ferrokin::cli {

// The subcommand `ferrokin serve`: the page and the API of the diagrams over
// HTTP. A build without the server registers nothing.
class ServeCommand {
 public:
  // Adds the subcommand and its options to `app`.
  explicit ServeCommand(CLI::App& app);

  // Whether `command`, the subcommand given, is this one.
  bool chosen(const CLI::App& command) const { return &command == command_; }

  // Serves until SIGINT or SIGTERM; returns the exit status.
  int run(std::ostream& out, std::ostream& err) const;

 private:
  const CLI::App* command_ = nullptr;
  std::string host_;
  std::string port_;
  std::string threads_;
};

}  // namespace ferrokin::cli
