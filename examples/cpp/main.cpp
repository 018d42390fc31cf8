// A program of our users' kind: it finds the installed library and prints the
// Ms of a 0.4 C 2 Mn steel and one row of its TTT diagram.
#include <ferrokin/ferrokin.hpp>

#include <cstdio>

int main() {
  try {
    const ferrokin::Steel steel{{.carbon = 0.4, .manganese = 2.0}, 50.0};  // wt%, micrometres
    ferrokin::validate(steel);

    const ferrokin::MsResult ms = ferrokin::steel_ms(steel.composition);
    std::printf("ferrokin %s\n", FERROKIN_VERSION_STRING);
    std::printf("Ms %.17g C (fit %.6g J/mol + %.6g J/(mol K) x T)\n", ms.ms_C, ms.fit.intercept,
                ms.fit.slope);

    ferrokin::TttRequest request;
    request.steel = steel;
    request.grid = {400.0, 400.0, 5.0};  // one temperature, C
    const ferrokin::TttDiagram diagram = ferrokin::ttt(request);
    const ferrokin::TttRow& row = diagram.rows.front();
    std::printf("TTT at %.17g C: xbar %.17g, xto %.17g, xto400 %.17g, vmax %.17g\n",
                row.temperature_C, row.thermo.xbar, row.thermo.xto, row.thermo.xto400, row.vmax);
    for (std::size_t i = 0; i < row.times.size(); ++i) {
      std::printf("  time to %.17g of the attainable bainite: %.17g s\n", request.fractions[i],
                  row.times[i]);
    }
  } catch (const ferrokin::Error& error) {
    std::fprintf(stderr, "%s: %s\n", error.routine().c_str(), error.what());
    return 1;
  }
  return 0;
}
