/* The C interface used from C itself: the header compiles as C and the calls
   link from a C translation unit. */
#include <ferrokin/ferrokin.h>

#include <stddef.h>

/* A 0.4 C 2 Mn steel held at 400 C for `steps` steps of `seconds`; the
   fraction formed, or -1 on any failure. */
double c_interface_hold(int steps, double seconds) {
  const double contents[7] = {0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};
  ferrokin_steel steel;
  ferrokin_point point = {0.0, 0.0};
  int i;
  if (ferrokin_steel_create(contents, 50.0, &steel) != FERROKIN_OK) {
    return -1.0;
  }
  for (i = 0; i < steps; ++i) {
    if (ferrokin_advance(&point, &steel, 673.0, seconds, FERROKIN_SEARCH_CONVERGED, NULL) !=
        FERROKIN_OK) {
      return -1.0;
    }
  }
  return point.fraction;
}

/* Every product of 0.4 C 2 Mn cooled from 900 to 20 C in `seconds`, in 2 K
   steps; the martensite at the end, or -1 on any failure. */
double c_interface_products(double seconds) {
  const double contents[7] = {0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};
  ferrokin_steel steel;
  ferrokin_products point = {0};
  ferrokin_hardness hardness;
  int i;
  point.size = sizeof point;
  point.ae3 = FERROKIN_AE3_ANDREWS_EXTENDED;
  if (ferrokin_steel_create(contents, 50.0, &steel) != FERROKIN_OK) {
    return -1.0;
  }
  for (i = 0; i <= 440; ++i) {
    if (ferrokin_products_advance(&point, &steel, 273.0 + 900.0 - 2.0 * i,
                                  i == 0 ? 0.0 : seconds / 440.0,
                                  FERROKIN_SEARCH_CONVERGED) != FERROKIN_OK) {
      return -1.0;
    }
  }
  if (ferrokin_products_hardness(&steel, &point, &hardness) != FERROKIN_OK ||
      hardness.status != FERROKIN_HARDNESS_COMPUTED) {
    return -1.0;
  }
  return point.martensite;
}
