/*
 * Gathers the record layouts of the dialogue, the report, the cooling run and the Ms fit into one
 * list, then adds those held by the two editions.
 */
#include "run/program_layouts.hpp"

#include "dialogue/aread.hpp"
#include "dialogue/console_reading.hpp"
#include "dialogue/fit_record.hpp"
#include "dialogue/intan.hpp"
#include "dialogue/iso.hpp"
#include "dialogue/pelmread.hpp"
#include "editions/edition.hpp"
#include "run/cooling_run.hpp"
#include "run/report_records.hpp"

namespace ferrokin {

LayoutList program_layouts() {
  LayoutList all;
  for (const LayoutList& part :
       {console_reading_layouts(), aread_layouts(), intan_layouts(), iso_layouts(),
        pelmread_layouts(), report_layouts(), cooling_run_layouts(), fit_record_layouts()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  // Each name below is added twice, first for edition 3 and then for edition 4, so a name alone
  // does not identify a layout. The entries point into the Edition objects, which must outlive the
  // list.
  for (const Edition* edition : {&edition3(), &edition4()}) {
    all.push_back({"isothermal banner", &edition->isothermal_banner});
    all.push_back({"cooling banner", &edition->cooling_banner});
    all.push_back({"model constants", &edition->model_constants});
    all.push_back({"table header", &edition->table_header});
    all.push_back({"table row", &edition->table_row});
    all.push_back({"grain size prompt", &edition->grain_size_prompt});
  }
  return all;
}

}  // namespace ferrokin
