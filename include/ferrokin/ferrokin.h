/* The C interface of the ferrokin library: the model at one material point,
 * for C, Fortran (ISO_C_BINDING), Python's ctypes, Julia and finite-element
 * codes that call it at every integration point.
 *
 * Units: temperatures in K where a name says _K, in degrees C where it says _C; times in s;
 * contents in wt%; the grain size in micrometres; fractions as fractions
 * (0 to 1), "of the austenite" or "of the specimen" as each field says.
 *
 * Errors: every call that can fail returns an int, FERROKIN_OK (0) or one of
 * the codes below, and leaves its outputs untouched on failure. Every value
 * handed in is checked: a not-a-number, a fraction outside 0 to 1 or a
 * temperature outside -200 to 1500 C is refused.
 *
 * No result: where the model gives no value for something asked (the T0
 * solves below -70 C, the Ms fit of a steel of 1.6 wt% C or more, ...), the
 * call returns FERROKIN_NO_RESULT, that value is not-a-number, every other
 * output is filled, and the message names the value and the reason by the
 * status names the whole library uses (e.g. "xto400 is no result at 150 K
 * (lost_in_rounding: ...)"). The message
 * of the last failure of the calling thread is kept for that thread and
 * returned by ferrokin_last_error(). No C++ exception crosses this interface.
 *
 * Ownership: the library allocates nothing that the caller must free. Every
 * structure is a plain value owned by the caller, who may copy it, store it
 * (a Fortran derived type with BIND(C) has the same layout) and pass it back.
 * The string from ferrokin_last_error() belongs to the library and stays
 * valid until the calling thread's next failing call.
 *
 * Thread safety: every function may be called from many threads at once;
 * nothing is shared between calls. A ferrokin_point is changed only by the
 * call it is passed to: give each material point its own.
 *
 * The results are those of the C++ interface to the bit.
 */
#ifndef FERROKIN_FERROKIN_H
#define FERROKIN_FERROKIN_H

#include <ferrokin/export.hpp>

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes. */
enum {
  FERROKIN_OK = 0,
  FERROKIN_OUT_OF_RANGE = 1,     /* a value outside its limits */
  FERROKIN_INVALID_ARGUMENT = 2, /* not a number, a null pointer, or values that do not fit */
  FERROKIN_NO_RESULT = 3,        /* the outputs are filled, one or more of them NaN: no result */
  FERROKIN_INTERNAL = 9          /* anything else; the message says what */
};

/* How a step finds the fraction reached at its time. */
enum {
  /* The fraction whose time equals the target, to within 1e-10 of the
   * austenite: a step of no duration adds nothing, and results converge as
   * the steps shrink. The default of the command line and of this interface. */
  FERROKIN_SEARCH_CONVERGED = 0,
  /* The console programs' searches in steps of 0.01 then 0.0001, which stop at
   * the first trial past the target (each growing step overshoots by up to
   * 0.0001). */
  FERROKIN_SEARCH_EXACT = 1
};

/* A steel: contents in wt% (iron the balance) and the austenite grain size. */
typedef struct ferrokin_steel {
  double carbon;
  double silicon;
  double manganese;
  double nickel;
  double molybdenum;
  double chromium;
  double vanadium;
  double grain_size; /* micrometres */
} ferrokin_steel;

/* The thermodynamics at one temperature. */
typedef struct ferrokin_thermo {
  double xbar;        /* carbon mole fraction of the austenite */
  double xto;         /* T0 carbon mole fraction, no stored energy */
  double xto400;      /* T0 carbon mole fraction, 400 J/mol stored in the ferrite */
  double dg_max;      /* para-equilibrium nucleation driving force, J/mol */
  double omega_gamma; /* carbon-carbon interaction energy of austenite, J/mol */
  double omega_alpha; /* carbon-carbon interaction energy of ferrite, J/mol */
  double dt_nm;       /* temperature-shift sum of the iron free energy */
  double dt_mag;      /* temperature-shift sum of the iron free energy */
} ferrokin_thermo;

/* The state a material point carries from one step to the next. Start it at
 * zero: { 0.0, 0.0 }. */
typedef struct ferrokin_point {
  double fraction; /* bainite formed so far, of the austenite */
  double u;        /* temperature factor of the latest evaluation of the kinetics */
} ferrokin_point;

/* What one step found. */
typedef struct ferrokin_step {
  double vmax;          /* maximum fraction of the austenite that can become bainite there */
  int bainite_possible; /* 1 where XTO400 is not 0 and the kinetics were evaluated, else 0 */
  int maximum_reached;  /* 1 where the search met vmax and the fraction stayed as it was */
} ferrokin_step;

/* What the austenite left becomes on cooling further: the two estimates. */
typedef struct ferrokin_martensite {
  double martensite;           /* Koistinen-Marburger, 1 - exp(-0.011 (Ms - T)); of the specimen */
  double retained_austenite;   /* what that leaves, of the specimen */
  double martensite_iteration; /* the iteration estimate, of the specimen */
  double retained_iteration;   /* what that leaves, of the specimen */
} ferrokin_martensite;

/* Which Ae3 the ferrite forms below (docs/phases.md). */
enum {
  FERROKIN_AE3_ANDREWS_EXTENDED = 0, /* Andrews (1965) with the Mn and Cr terms: the default */
  FERROKIN_AE3_ANDREWS_SHORT = 1,    /* Andrews (1965) without them */
  FERROKIN_AE3_PARAEQUILIBRIUM = 2   /* where the model's driving force for ferrite is 0 */
};

/* A steel's critical temperatures (C) in one Ae3 form. */
typedef struct ferrokin_critical {
  double ae1_C;               /* Andrews' Ac1 */
  double ae3_C;               /* of the steel's austenite; NaN where the model's has none */
  double eutectoid_carbon_wt; /* the Ae3 line's carbon at Ae1; NaN beyond 2 wt% */
  int ferrite_possible;       /* 1 where Ae3 lies above Ae1, else 0 */
} ferrokin_critical;

/* What ferrokin_products.status says of the last step. */
enum {
  FERROKIN_PRODUCTS_TRANSFORMING = 0,        /* bainite can form and is followed */
  FERROKIN_PRODUCTS_NO_BAINITE = 1,          /* XTO400 is 0 there: no bainite (above Bs) */
  FERROKIN_PRODUCTS_MAXIMUM_REACHED = 2,     /* the bainite is at its vmax there */
  FERROKIN_PRODUCTS_MARTENSITE = 3,          /* below the Ms of the austenite left */
  FERROKIN_PRODUCTS_CARBON_OUT_OF_RANGE = 4, /* no bainite: the austenite's carbon is beyond
                                                the bainite law's range */
  FERROKIN_PRODUCTS_NO_RESULT = 5,           /* no bainite: T0' or the Ms had no result */
  FERROKIN_PRODUCTS_NO_AUSTENITE = 6         /* the products have taken all the austenite */
};

/* The bits of ferrokin_products.flags; each stays set once raised. */
enum {
  FERROKIN_FLAG_NO_FERRITE = 1,           /* Ae3 not above Ae1: no ferrite forms */
  FERROKIN_FLAG_ABOVE_EUTECTOID = 2,      /* no ferrite; cementite not modelled */
  FERROKIN_FLAG_STARTED_BELOW_AE3 = 4,    /* taken as all austenite at the first step */
  FERROKIN_FLAG_BAINITE_ABOVE_AE1 = 8,    /* bainite formed above Ae1, beside the ferrite */
  FERROKIN_FLAG_CARBON_OUT_OF_RANGE = 16, /* a step formed no bainite: carbon beyond the law */
  FERROKIN_FLAG_NO_RESULT = 32            /* a step formed no bainite: T0' or Ms had no result */
};

/* Every product of a quench at one material point: ferrite and pearlite (Li
 * et al. 1998), the model's bainite from the austenite as the ferrite enriched
 * it, Koistinen-Marburger martensite below the Ms of the austenite left. A
 * size-tagged state: start it at zero with `size` set,
 *   ferrokin_products p = {0};
 *   p.size = sizeof p;  (Fortran: p%size = int(c_sizeof(p), c_int))
 *   p.ae3 = FERROKIN_AE3_ANDREWS_EXTENDED;  (0, the default)
 * then pass it to ferrokin_products_advance at every increment. The fractions
 * are filled by each step. */
typedef struct ferrokin_products {
  int size;   /* sizeof(ferrokin_products), set by the caller */
  int ae3;    /* FERROKIN_AE3_..., set by the caller before the first step */
  int status; /* FERROKIN_PRODUCTS_... of the last step */
  int flags;  /* FERROKIN_FLAG_... bits */
  /* Of the specimen, summing to 1; `austenite` is what is left of it (the
   * retained austenite, below Ms). */
  double ferrite;
  double pearlite;
  double bainite;
  double martensite;
  double austenite;
  double austenite_carbon_wt; /* carbon of the austenite left, as the ferrite enriched it */
  double ms_C;                /* Ms of the austenite left, C; fixed once below it */
  double vr_C_per_h;          /* cooling rate where the path crossed 700 C; 0 before */
  double state[24];           /* the rest of the point's state, for the library */
} ferrokin_products;

/* The as-quenched hardness of Maynier et al. (1978) from the products. */
enum {
  FERROKIN_HARDNESS_COMPUTED = 0,
  FERROKIN_HARDNESS_NO_COOLING_RATE = 1, /* the path never crossed 700 C: no Vr */
  FERROKIN_HARDNESS_INSTANT_COOLING = 2, /* it crossed 700 C in a step of no duration */
  FERROKIN_HARDNESS_NO_PRODUCT = 3       /* nothing but austenite */
};
enum {
  FERROKIN_HARDNESS_OUTSIDE_RANGE = 1,  /* composition outside the equations' range */
  FERROKIN_HARDNESS_HRC_BELOW = 2,      /* below 20 HRC: HV only */
  FERROKIN_HARDNESS_HRC_ABOVE = 4,      /* above 68 HRC: HV only */
  FERROKIN_HARDNESS_BAINITE_HARDER = 8, /* bainite formed, and HV_B > HV_M at this Vr */
  FERROKIN_HARDNESS_NEGATIVE = 16       /* a product formed whose HV is below 0 at this Vr */
};
typedef struct ferrokin_hardness {
  int status; /* FERROKIN_HARDNESS_COMPUTED ... */
  int flags;  /* FERROKIN_HARDNESS_OUTSIDE_RANGE ... bits */
  double hv;  /* 0 unless computed; the retained austenite weighs as the products do */
  double hrc; /* NaN outside 20-68 HRC or unless computed */
  double vr_C_per_h;
  double martensite_hv; /* each product's hardness at that Vr */
  double bainite_hv;
  double ferrite_pearlite_hv;
} ferrokin_hardness;

/* The message of the calling thread's last failure, "" if none. */
FERROKIN_API const char* ferrokin_last_error(void);

/* The library's version, e.g. "5.0". */
FERROKIN_API const char* ferrokin_version(void);

/* Fills *steel from the seven contents (wt%, in the order C, Si, Mn, Ni, Mo,
 * Cr, V) and the grain size (micrometres), refusing a value outside the
 * library's limits (FERROKIN_OUT_OF_RANGE, *steel untouched). */
FERROKIN_API int ferrokin_steel_create(const double contents_wt[7], double grain_size,
                                       ferrokin_steel* steel);

/* Checks a steel filled by the caller against the same limits. */
FERROKIN_API int ferrokin_steel_validate(const ferrokin_steel* steel);

/* The thermodynamics of the steel at temperature_K. xto, xto400 and dg_max
 * may be no result (FERROKIN_NO_RESULT). */
FERROKIN_API int ferrokin_thermo_at(const ferrokin_steel* steel, double temperature_K,
                                    ferrokin_thermo* thermo);

/* Ms of the steel, C: its own carbon, the fit over 413 to 773 K; no result
 * where the fit breaks down (FERROKIN_NO_RESULT, *ms_C NaN). */
FERROKIN_API int ferrokin_ms(const ferrokin_steel* steel, double* ms_C);

/* Advances *point over one step to temperature_K lasting duration_s (finite,
 * 0 or more) with the search FERROKIN_SEARCH_CONVERGED or _EXACT. *step may be
 * NULL. The point must be a state a step can leave: fraction 0 to 1, u finite.
 * Where the model gives no result for the step's thermodynamics (the T0
 * solves below -70 C or far above any bainite), nothing forms there: the
 * point stays and *step says no bainite was possible. */
FERROKIN_API int ferrokin_advance(ferrokin_point* point, const ferrokin_steel* steel,
                                  double temperature_K, double duration_s, int search,
                                  ferrokin_step* step);

/* Ms (C) of the austenite a point leaves at temperature_C (C): its carbon from
 * the carbon balance with the bainite formed (the steel all austenite at the
 * start), the fit over the window of a cooling at that temperature. Bainite
 * stops growing once the temperature falls below it. */
FERROKIN_API int ferrokin_residual_ms(const ferrokin_steel* steel, const ferrokin_point* point,
                                      double temperature_C, double* ms_C);

/* The martensite and retained austenite that the austenite `austenite` (of the
 * specimen, 0 to 1) with Ms ms_C (finite) becomes at temperature_C (C). */
FERROKIN_API int ferrokin_martensite_estimates(double ms_C, double temperature_C, double austenite,
                                               ferrokin_martensite* result);

/* Ae1, Ae3 and the eutectoid carbon of the steel in the form `ae3`. */
FERROKIN_API int ferrokin_critical_temperatures(const ferrokin_steel* steel, int ae3,
                                                ferrokin_critical* critical);

/* Advances every product of *point over one step to temperature_K lasting
 * duration_s (finite, 0 or more) with the search FERROKIN_SEARCH_CONVERGED or
 * _EXACT; below the Ms of the austenite left only the martensite moves on (at
 * the lowest temperature reached). The same steel and Ae3 form at every step
 * of a point. The results are those of ferrokin::advance_products, and of
 * `ferrokin path --substeps 1` with one step per row, to the bit. */
FERROKIN_API int ferrokin_products_advance(ferrokin_products* point, const ferrokin_steel* steel,
                                           double temperature_K, double duration_s, int search);

/* The hardness of the point's products as the final state of its path. */
FERROKIN_API int ferrokin_products_hardness(const ferrokin_steel* steel,
                                            const ferrokin_products* point,
                                            ferrokin_hardness* hardness);

#ifdef __cplusplus
}
#endif

#endif /* FERROKIN_FERROKIN_H */
