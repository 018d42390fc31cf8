#include <ferrokin/table.hpp>

namespace ferrokin {

std::vector<std::string> history_columns() {
  return {"history",
          "time_s",
          "temperature_C",
          "bainite_fraction",
          "vmax",
          "residual_Ms_C",
          "martensite_fraction",
          "retained_austenite",
          "status",
          "martensite_iteration",
          "retained_iteration"};
}

std::vector<Table::Cell> history_cells(std::string_view history, const HistoryRow& row) {
  return {std::string(history),
          row.time,
          row.celsius,
          row.bainite_fraction,
          row.vmax,
          row.ms,
          row.martensite,
          row.retained_austenite,
          std::string(status_name(row.status)),
          row.martensite_iteration,
          row.retained_iteration};
}

}  // namespace ferrokin
