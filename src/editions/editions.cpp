/*
 * Builds the two constant editions at compile time and hands them out by reference. The text they
 * share sits in the consteval functions banner and model_constants, which join it with the pieces
 * that differ. record_layout takes each finished text as a template argument, so every piece has
 * to be a constant expression. The editions have static storage, so the references stay valid
 * until the program ends.
 */
#include <cstddef>

#include "editions/edition.hpp"

namespace ferrokin {
namespace {

// The report banner; the institution and the grain-size label are the edition's,
// and the isothermal banner closes with the temperature and the maximum fraction.
template <std::size_t I, std::size_t G, std::size_t C>
consteval auto banner(const char (&institution)[I], const char (&grain_size_label)[G],
                      const char (&closing_lines)[C]) {
  // The values have to be supplied in this order: the version, seven contents, then grain size,
  // ferrite fraction and enriched carbon, which makes 11. kIsothermalLines adds two more for 13.
  return join_layout_text(
      "(///10X,'**********************************************','**************'//"
      "20X,'**   Bainite Transformation Kinetics  **'//"
      "20X,'",
      institution,
      "'/"
      "20X,'    Ilvra Pellarn and Tobek Kostrevan'///"
      "10X,' Program Version ',F3.1 /"
      "10X,' CHEMICAL COMPOSITION'///"
      "10X,' Carbon     ',F6.3,'  wt.%',9X,' Silicon     ',F6.3,'  wt.%'/"
      "10X,' Manganese  ',F6.3,'  wt.%',9X,' Nickel      ',F6.3,'  wt.%'/"
      "10X,' Molybdenum ',F6.3,'  wt.%',9X,' Chromium    ',F6.3,'  wt.%'/"
      "10X,' Vanadium   ',F6.3,'  wt.%'//"
      "10X,'",
      grain_size_label,
      "', F8.0/"
      "10X,' Allotriomorphic ferrite fraction          = ', F8.2/"
      "10X,' Enriched carbon concentration (wt.%)      = ', F8.3/",
      closing_lines, "//)");
}

constexpr char kIsothermalLines[] =
    "10X,' Isothermal transformation temperature (C) = ', F8.0/"
    "10X,' Maximum volume fraction of bainite        = ', F8.2/";
constexpr char kCoolingLines[] = "";

template <std::size_t K>
consteval auto model_constants(const char (&k1_label)[K]) {
  // The three fixed labels are 17 characters long. Edition 3 passes a K1/u label of 16, so its
  // value starts one column further left; the label of edition 4 has 17 and lines up.
  return join_layout_text("(10X, ' Values of model constants '//15X, '", k1_label,
                          "',D10.2/"
                          "15X, 'Lambda 1       = ',D10.2/"
                          "15X, 'K2 (J/mol)     = ',D10.2/"
                          "15X, 'Lambda 2       = ',D10.2/)");
}

constexpr char kInstitution[] = "          Halvermor University ";
constexpr char kGrainSizeMicrons[] = " Austenite grain size (microns)            = ";

// Members are set by position and the last six share one type, so two layouts swapped here would
// still compile.
constexpr Edition kEdition3{
    "ferrokin3",
    3.0,
    record_layout<banner(kInstitution, kGrainSizeMicrons, kIsothermalLines)>,
    record_layout<banner(kInstitution, kGrainSizeMicrons, kCoolingLines)>,
    record_layout<model_constants("K1/u (mm-1 s) = ")>,
    record_layout<"( 20X,'Fraction   Seconds     u    Ms (C) ')">,
    record_layout<"(15X,F10.2,F12.1,F9.2,F8.0)">,
    record_layout<"(19X,' Grain Size microns ?')">,
};

// The cooling banner keeps the old institution line but widens its grain-size
// label by four columns; the isothermal banner's label keeps its width.
constexpr Edition kEdition4{
    "ferrokin4",
    4.0,
    record_layout<banner("          University of Halvermor ",
                         " Austenite grain size (micrometres)        = ", kIsothermalLines)>,
    record_layout<banner(kInstitution,
                         " Austenite grain size (micrometres)            = ", kCoolingLines)>,
    record_layout<model_constants("K1/u (mm-1 s)  = ")>,
    record_layout<"( 20X,'Bainite fraction   Seconds     u    Ms (C) ')">,
    record_layout<"(15X,F17.2,F12.1,F9.2,F8.0)">,
    record_layout<"(19X,' Grain Size micrometres ?')">,
};

}  // namespace

const Edition& edition3() {
  return kEdition3;
}

const Edition& edition4() {
  return kEdition4;
}

}  // namespace ferrokin
