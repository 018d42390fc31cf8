/* The C interface at one integration point of a quench: the state kept
 * between increments, advanced over each increment of a temperature history
 * read from a CSV file (time_s,temperature_C): every product (ferrite,
 * pearlite, bainite, martensite below the Ms of the austenite left) and the
 * hardness at the end.
 *
 *   integration_point HISTORY.csv
 */
#include <ferrokin/ferrokin.h>

#include <stdio.h>

static const double kCelsiusOffset = 273.0; /* K, the library's conversion */

static int check(int code) {
  if (code != FERROKIN_OK) {
    fprintf(stderr, "%s\n", ferrokin_last_error());
  }
  return code;
}

int main(int argc, char** argv) {
  /* 0.4 C 0.2 Si 0.7 Mn 1.8 Ni 0.25 Mo 0.8 Cr (wt%), a 4340-like steel */
  const double contents[7] = {0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0.0};
  ferrokin_steel steel;
  ferrokin_products point = {0}; /* the state kept between increments */
  ferrokin_hardness hardness;
  double time = 0.0, celsius = 0.0, previous_time = 0.0;
  char header[4096];
  int rows = 0;
  FILE* file;

  if (argc != 2) {
    fprintf(stderr, "usage: integration_point HISTORY.csv\n");
    return 2;
  }
  point.size = sizeof point;
  point.ae3 = FERROKIN_AE3_ANDREWS_EXTENDED;
  if (check(ferrokin_steel_create(contents, 50.0, &steel)) != FERROKIN_OK) {
    return 1;
  }
  file = fopen(argv[1], "r");
  if (file == NULL || fgets(header, sizeof header, file) == NULL) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  while (fscanf(file, "%lf,%lf", &time, &celsius) == 2) {
    ++rows;
    if (rows == 1) {
      previous_time = time; /* the first row is an increment of no duration */
    }
    /* Below the Ms of the austenite left only the martensite moves on. */
    if (check(ferrokin_products_advance(&point, &steel, kCelsiusOffset + celsius,
                                        time - previous_time, FERROKIN_SEARCH_CONVERGED)) !=
        FERROKIN_OK) {
      return 1;
    }
    previous_time = time;
  }
  fclose(file);
  if (check(ferrokin_products_hardness(&steel, &point, &hardness)) != FERROKIN_OK) {
    return 1;
  }
  printf("rows %d increments\n", rows);
  printf("ferrite_fraction %.17g\n", point.ferrite);
  printf("pearlite_fraction %.17g\n", point.pearlite);
  printf("bainite_fraction %.17g\n", point.bainite);
  if (point.status == FERROKIN_PRODUCTS_MARTENSITE) {
    printf("martensite_fraction %.17g\n", point.martensite);
  }
  printf("retained_austenite %.17g\n", point.austenite);
  if (hardness.status == FERROKIN_HARDNESS_COMPUTED) {
    printf("hardness_HV %.17g\n", hardness.hv);
  }
  return 0;
}
