#include <string>

#include "editions/edition.hpp"

namespace ferrokin {
namespace {

// The report banner; the institution and the grain-size label are the edition's.
// The isothermal banner adds the temperature and the maximum fraction.
std::string banner(std::string_view institution, std::string_view grain_size_label,
                   bool isothermal) {
  std::string layout =
      "(///10X,'**********************************************','**************'//"
      "20X,'**   Bainite Transformation Kinetics  **'//"
      "20X,'" +
      std::string(institution) +
      "'/"
      "20X,'    Ilvra Pellarn and Tobek Kostrevan'///"
      "10X,' Program Version ',F3.1 /"
      "10X,' CHEMICAL COMPOSITION'///"
      "10X,' Carbon     ',F6.3,'  wt.%',9X,' Silicon     ',F6.3,'  wt.%'/"
      "10X,' Manganese  ',F6.3,'  wt.%',9X,' Nickel      ',F6.3,'  wt.%'/"
      "10X,' Molybdenum ',F6.3,'  wt.%',9X,' Chromium    ',F6.3,'  wt.%'/"
      "10X,' Vanadium   ',F6.3,'  wt.%'//"
      "10X,'" +
      std::string(grain_size_label) +
      "', F8.0/"
      "10X,' Allotriomorphic ferrite fraction          = ', F8.2/"
      "10X,' Enriched carbon concentration (wt.%)      = ', F8.3/";
  if (isothermal) {
    layout +=
        "10X,' Isothermal transformation temperature (C) = ', F8.0/"
        "10X,' Maximum volume fraction of bainite        = ', F8.2/";
  }
  return layout + "//)";
}

std::string model_constants(std::string_view k1_label) {
  return "(10X, ' Values of model constants '//15X, '" + std::string(k1_label) +
         "',D10.2/"
         "15X, 'Lambda 1       = ',D10.2/"
         "15X, 'K2 (J/mol)     = ',D10.2/"
         "15X, 'Lambda 2       = ',D10.2/)";
}

constexpr std::string_view kInstitution = "          Halvermor University ";
constexpr std::string_view kGrainSizeMicrons = " Austenite grain size (microns)            = ";

}  // namespace

const Edition& edition3() {
  static const Edition edition{
      "ferrokin3",
      3.0,
      RecordLayout(banner(kInstitution, kGrainSizeMicrons, true)),
      RecordLayout(banner(kInstitution, kGrainSizeMicrons, false)),
      RecordLayout(model_constants("K1/u (mm-1 s) = ")),
      RecordLayout("( 20X,'Fraction   Seconds     u    Ms (C) ')"),
      RecordLayout("(15X,F10.2,F12.1,F9.2,F8.0)"),
      RecordLayout("(19X,' Grain Size microns ?')"),
  };
  return edition;
}

const Edition& edition4() {
  // The cooling banner keeps the old institution line but widens its grain-size
  // label by four columns; the isothermal banner's label keeps its width.
  static const Edition edition{
      "ferrokin4",
      4.0,
      RecordLayout(banner("          University of Halvermor ",
                          " Austenite grain size (micrometres)        = ", true)),
      RecordLayout(
          banner(kInstitution, " Austenite grain size (micrometres)            = ", false)),
      RecordLayout(model_constants("K1/u (mm-1 s)  = ")),
      RecordLayout("( 20X,'Bainite fraction   Seconds     u    Ms (C) ')"),
      RecordLayout("(15X,F17.2,F12.1,F9.2,F8.0)"),
      RecordLayout("(19X,' Grain Size micrometres ?')"),
  };
  return edition;
}

}  // namespace ferrokin
