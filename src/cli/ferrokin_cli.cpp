#include "cli/ferrokin_cli.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/model/error.hpp>

#include "cli/batch_command.hpp"
#include "cli/cct_command.hpp"
#include "cli/command_line.hpp"
#include "cli/jominy_command.hpp"
#include "cli/path_command.hpp"
#include "cli/quench_command.hpp"
#include "cli/serve_command.hpp"
#include "cli/ttt_command.hpp"
#include "io/file_error.hpp"
#include "shared/program_errors.hpp"

#ifndef FERROKIN_VERSION
#error "FERROKIN_VERSION must name the version"
#endif

namespace ferrokin::cli {
namespace {

// The commands of this build.
#ifdef FERROKIN_WITH_SERVER
constexpr std::array<std::string_view, 7> kCommands = {"ttt",    "cct",    "batch", "path",
                                                       "jominy", "quench", "serve"};
#else
constexpr std::array<std::string_view, 6> kCommands = {"ttt",  "cct",    "batch",
                                                       "path", "jominy", "quench"};
#endif

// Arguments no option took: named one at a time, in the order given.
void check_extras(const std::vector<std::string>& extras) {
  if (extras.empty()) {
    return;
  }
  const std::string& first = extras.front();
  if (first.size() > 1 && first.front() == '-') {
    throw UsageError{first.substr(0, first.find('=')) + ": no such option"};
  }
  throw UsageError{"unexpected argument " + in_quotes(first)};
}

// CLI11's messages in the words of the other errors, on one line.
// The commands this build has, for messages: "ttt, cct, batch, path or serve".
std::string command_list(const CLI::App& app) {
  const std::vector<const CLI::App*> commands = app.get_subcommands({});
  std::string list;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
  }
  return list;
}

std::string parse_message(const CLI::ParseError& error, const CLI::App& app) {
  std::string message = error.what();
  std::replace(message.begin(), message.end(), '\n', ' ');
  while (!message.empty() && message.back() == ' ') {
    message.pop_back();
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string option = message.substr(0, message.find(':'));
    if (message.find("missing") != std::string::npos) {
      return option + ": a value is needed";
    }
    if (message.find("At Most") != std::string::npos) {
      return option + ": given more than once";
    }
  }
  if (message == "A subcommand is required") {
    return "a command is needed: " + command_list(app) + " (ferrokin --help lists them)";
  }
  return message;
}

// The command line parsed and run; `command` names the command for messages.
int run_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                bool terminal, std::string& command) {
  CLI::App app(
      "Bainite in low-alloy steels: TTT and CCT diagrams, many steels at once, thermal "
      "histories, end-quench curves and quenched sections.",
      "ferrokin");
  app.set_version_flag("--version", std::string("ferrokin ") + FERROKIN_VERSION);
  app.require_subcommand(1);
  // Stray arguments are reported by check_extras, which names them in order.
  app.allow_extras();
  // A command line that starts with its command (nearly every one) is parsed
  // with that command alone: setting up the options of every command took a
  // fifth of a TTT table's whole run. Any other meets them all, so that its
  // messages and --help name each.
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool alone = std::find(kCommands.begin(), kCommands.end(), first) != kCommands.end();
  const auto wanted = [&](std::string_view name) { return !alone || first == name; };
  TttOptions ttt;
  CctOptions cct;
  BatchOptions batch;
  PathOptions path;
  JominyOptions jominy;
  QuenchOptions quench;
  if (wanted("ttt")) {
    add_ttt(app, ttt);
  }
  if (wanted("cct")) {
    add_cct(app, cct);
  }
  if (wanted("batch")) {
    add_batch(app, batch);
  }
  if (wanted("path")) {
    add_path(app, path);
  }
  if (wanted("jominy")) {
    add_jominy(app, jominy);
  }
  if (wanted("quench")) {
    add_quench(app, quench);
  }
  std::optional<ServeCommand> serve;
  if (wanted("serve")) {
    serve.emplace(app);
  }

  auto name_command = [&] {
    for (const CLI::App* sub : app.get_subcommands()) {
      command += " " + sub->get_name();
    }
  };
  try {
    try {
      app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
      name_command();
      return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
      name_command();
      return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
      return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
      name_command();
      const std::vector<std::string> extras = app.remaining();
      if (app.get_subcommands().empty() && !extras.empty()) {
        // What stood where the command belongs says more than "none given".
        if (extras.front().rfind('-', 0) != 0) {
          throw UsageError{in_quotes(extras.front()) + " is not a command (" + command_list(app) +
                           ")"};
        }
        check_extras(extras);
      }
      err << command << ": " << printable(parse_message(e, app)) << '\n';
      return kUsageStatus;
    }
    const CLI::App* sub = app.get_subcommands().front();
    command += " " + sub->get_name();
    check_extras(app.remaining());
    check_extras(sub->remaining());
    if (serve && serve->chosen(*sub)) {
      return serve->run(out, err);
    }
    if (sub->get_name() == "ttt") {
      return run_ttt(ttt, out, err);
    }
    if (sub->get_name() == "cct") {
      return run_cct(cct, out, err, terminal);
    }
    if (sub->get_name() == "path") {
      return run_path(path, out, err, terminal);
    }
    if (sub->get_name() == "jominy") {
      return run_jominy(jominy, out, err);
    }
    if (sub->get_name() == "quench") {
      return run_quench(quench, out, err);
    }
    return run_batch(batch, out, err, terminal);
  } catch (const UsageError& e) {
    err << command << ": " << printable(e.message) << '\n';
    return kUsageStatus;
  } catch (const FileError& e) {
    err << command << ": " << printable(e.message) << '\n';
    return kFailedStatus;
  } catch (const Error& e) {
    err << command << ": " << (e.kind() == program_error::file_error ? "" : "internal error: ")
        << printable(e.what()) << '\n';
    return kFailedStatus;
  } catch (const std::exception& e) {
    err << command << ": internal error: " << printable(e.what()) << '\n';
    return kFailedStatus;
  }
}

}  // namespace

int run_ferrokin(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                 bool terminal) {
  std::string command = "ferrokin";
  int status = run_command(argc, argv, out, err, terminal, command);
  // Whatever went to the standard streams is checked once it is all written:
  // a full disk or a closed stream is a failure like any other file's.
  out.flush();
  if (!out && status == 0) {
    err << command << ": cannot write standard output\n";
    status = kFailedStatus;
  }
  err.flush();
  if (!err && status == 0) {
    status = kFailedStatus;
  }
  return status;
}

}  // namespace ferrokin::cli
