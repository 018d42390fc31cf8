/*
 * Feeds each chunk of rows to the histories in parallel and picks the fault that comes first in
 * file order. A Follower holds what belongs to one history: its two steppings, their latest rows,
 * a row count and perhaps a sampler. add() runs follow() once per history, each call filling its
 * own text block, and then compares the refusals. outcomes() and curves() read what the followers
 * have gathered by then. Chunks have to come in file order, with as many temperature columns as
 * there are names.
 */
#include "files/history_run.hpp"

#include <algorithm>
#include <memory>
#include <sstream>

#include <ferrokin/formats/csv.hpp>
#include <ferrokin/model/error.hpp>
#include "shared/history_sampler.hpp"
#include "shared/parallel.hpp"

namespace ferrokin {

struct HistoryRun::Follower {
  // With a model given, both steppings share it; with a null one, each is built from the steel
  // itself.
  Follower(const Steel& steel, const HistoryOptions& options,
           const std::shared_ptr<const ProductModel>& model)
      : phases(options.phases),
        history(model ? ThermalHistory(model, options) : ThermalHistory(steel, options)),
        halved_history(model ? ThermalHistory(model, halved(options))
                             : ThermalHistory(steel, halved(options))) {}

  // The rows of the chunk, or up to the first this history refuses: its
  // index in the chunk and the message.
  struct Refusal {
    // Counted within the chunk, so that add() can compare histories and look up the line.
    std::size_t row;
    std::string message;
  };
  std::optional<Refusal> follow(const std::string& name, const HistoryChunk& chunk,
                                std::size_t column, std::size_t columns, std::string& block);

  Phases phases;
  ThermalHistory history;
  ThermalHistory halved_history;
  HistoryRow last;
  HistoryRow last_halved;
  std::int64_t rows = 0;
  std::optional<HistorySampler> sampler;
};

std::optional<HistoryRun::Follower::Refusal> HistoryRun::Follower::follow(const std::string& name,
                                                                          const HistoryChunk& chunk,
                                                                          std::size_t column,
                                                                          std::size_t columns,
                                                                          std::string& block) {
  std::ostringstream text;
  CsvWriter csv(text);
  std::optional<Refusal> refusal;
  for (std::size_t r = 0; r < chunk.rows(); ++r) {
    const double time = chunk.times[r];
    // `columns` counts the temperature columns without the time: with 3 of them, row 2 of column 1
    // is at 2 * 3 + 1 = 7.
    const double celsius = chunk.celsius[r * columns + column];
    try {
      // Both steppings get the same point, and a refusal by either ends the chunk for this history
      // before the row is counted or written.
      last = history.add(time, celsius);
      last_halved = halved_history.add(time, celsius);
    } catch (const Error& e) {
      refusal = Refusal{r, e.what()};
      break;
    }
    ++rows;
    for (const Table::Cell& cell : history_cells(name, last, phases)) {
      csv.cell(cell);
    }
    csv.end_record();
    if (sampler) {
      sampler->add(last);
    }
  }
  // Replaces what the block held. After a refusal it still has the rows before the refused one.
  block = std::move(text).str();
  return refusal;
}

HistoryRun::HistoryRun(const Steel& steel, const HistoryOptions& options,
                       std::vector<std::string> names, bool sample)
    : names_(std::move(names)) {
  followers_.reserve(names_.size());
  // Every history of the steel shares one model of its products.
  std::shared_ptr<const ProductModel> model;
  if (options.phases == Phases::all) {
    model = std::make_shared<const ProductModel>(steel, options.ae3);
  }
  for (std::size_t h = 0; h < names_.size(); ++h) {
    followers_.emplace_back(steel, options, model);
  }
  if (sample) {
    for (const std::size_t h : drawn_histories(names_.size())) {
      followers_[h].sampler.emplace();
    }
  }
}

// Defined here because destroying the vector needs the complete Follower.
HistoryRun::~HistoryRun() = default;

std::optional<HistoryFault> HistoryRun::add(const HistoryChunk& chunk, std::int32_t threads,
                                            std::vector<std::string>& blocks) {
  const std::size_t n = followers_.size();
  blocks.resize(n);
  std::vector<std::optional<Follower::Refusal>> refusals(n);
  // Each index touches just its own follower, refusal and block, so no lock is needed. Both
  // vectors have their full size beforehand, as resizing them during the run would move the slots.
  for_each_index(n, threads, [&](std::size_t h) {
    refusals[h] = followers_[h].follow(names_[h], chunk, h, n, blocks[h]);
  });
  // The first in file order: the earliest row, and in it the leftmost column.
  std::optional<std::size_t> first;
  for (std::size_t h = 0; h < n; ++h) {
    // Strictly less keeps the leftmost history on a tie: refusals at row 5 in column 0 and at row
    // 3 in columns 1 and 2 give column 1.
    if (refusals[h] && (!first || refusals[h]->row < refusals[*first]->row)) {
      first = h;
    }
  }
  if (first) {
    return HistoryFault{chunk.lines[refusals[*first]->row], names_[*first],
                        refusals[*first]->message};
  }
  if (!chunk.fault) {
    return std::nullopt;
  }
  // The line of the fault, as far as it was read, may hold an earlier one.
  for (std::size_t h = 0; h < chunk.partial.size(); ++h) {
    try {
      // Only the stepping asked for is advanced, and neither `rows` nor `last` follows, so the
      // follower's parts no longer agree afterwards. When the fault concerns the time or the whole
      // row, `partial` is empty and nothing is added.
      followers_[h].history.add(chunk.fault_time, chunk.partial[h]);
    } catch (const Error& e) {
      return HistoryFault{chunk.fault->line, names_[h], e.what()};
    }
  }
  return chunk.fault;
}

std::vector<HistoryOutcome> HistoryRun::outcomes() const {
  std::vector<HistoryOutcome> outcomes;
  for (std::size_t h = 0; h < followers_.size(); ++h) {
    const Follower& f = followers_[h];
    outcomes.push_back(
        {names_[h], f.rows, f.history.step_count(), f.last, f.last_halved, f.history.hardness()});
  }
  return outcomes;
}

std::vector<HistoryCurve> HistoryRun::curves() const {
  std::vector<HistoryCurve> curves;
  for (std::size_t h = 0; h < followers_.size(); ++h) {
    // Histories without a sampler are left out, so a curve's place in the list need not be its
    // column number.
    if (const auto& sampler = followers_[h].sampler) {
      curves.push_back({names_[h], sampler->points(), sampler->rows()});
    }
  }
  return curves;
}

}  // namespace ferrokin
