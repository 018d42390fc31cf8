/* The C interface at one integration point of a quench: the state kept
 * between increments, advanced over each increment of a temperature history
 * read from a CSV file (time_s,temperature_C), then the martensite and
 * retained austenite left at the end.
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
  ferrokin_point point = {0.0, 0.0};
  ferrokin_step step;
  ferrokin_martensite martensite;
  double time = 0.0, celsius = 0.0, previous_time = 0.0, ms = 0.0;
  char header[4096];
  int rows = 0, frozen = 0;
  FILE* file;

  if (argc != 2) {
    fprintf(stderr, "usage: integration_point HISTORY.csv\n");
    return 2;
  }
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
    if (!frozen) {
      if (rows == 1) {
        previous_time = time; /* the first row is an increment of no duration */
      }
      if (check(ferrokin_advance(&point, &steel, kCelsiusOffset + celsius, time - previous_time,
                                 FERROKIN_SEARCH_CONVERGED, &step)) != FERROKIN_OK ||
          check(ferrokin_residual_ms(&steel, &point, celsius, &ms)) != FERROKIN_OK) {
        return 1;
      }
      frozen = ms > celsius; /* below it the bainite stops growing */
    }
    previous_time = time;
  }
  fclose(file);
  if (check(ferrokin_martensite_estimates(ms, celsius, 1.0 - point.fraction, &martensite)) !=
      FERROKIN_OK) {
    return 1;
  }
  printf("rows %d increments\n", rows);
  printf("bainite_fraction %.17g\n", point.fraction);
  if (frozen) {
    printf("martensite_fraction %.17g\n", martensite.martensite);
  }
  return 0;
}
