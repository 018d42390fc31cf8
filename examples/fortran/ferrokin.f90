! Fortran bindings to the C interface of ferrokin (<ferrokin/ferrokin.h>),
! through ISO_C_BINDING: the same structures, the same calls.
module ferrokin
  use, intrinsic :: iso_c_binding, only: c_double, c_int, c_ptr, c_char, c_null_char
  implicit none
  private
  public :: ferrokin_steel, ferrokin_point, ferrokin_step, ferrokin_martensite
  public :: ferrokin_steel_create, ferrokin_advance, ferrokin_residual_ms
  public :: ferrokin_martensite_estimates, last_error
  public :: ferrokin_products, ferrokin_hardness, ferrokin_critical
  public :: ferrokin_products_advance, ferrokin_products_hardness, ferrokin_critical_temperatures
  public :: FERROKIN_OK, FERROKIN_OUT_OF_RANGE, FERROKIN_INVALID_ARGUMENT, FERROKIN_NO_RESULT
  public :: FERROKIN_INTERNAL, FERROKIN_SEARCH_CONVERGED, FERROKIN_SEARCH_EXACT
  public :: FERROKIN_AE3_ANDREWS_EXTENDED, FERROKIN_AE3_ANDREWS_SHORT, FERROKIN_AE3_PARAEQUILIBRIUM
  public :: FERROKIN_PRODUCTS_MARTENSITE, FERROKIN_HARDNESS_COMPUTED

  ! Return codes. FERROKIN_NO_RESULT: the outputs are filled, one or more of
  ! them NaN (ieee_is_nan), where the model gives no result; last_error says
  ! which value and why.
  integer(c_int), parameter :: FERROKIN_OK = 0
  integer(c_int), parameter :: FERROKIN_OUT_OF_RANGE = 1
  integer(c_int), parameter :: FERROKIN_INVALID_ARGUMENT = 2
  integer(c_int), parameter :: FERROKIN_NO_RESULT = 3
  integer(c_int), parameter :: FERROKIN_INTERNAL = 9
  integer(c_int), parameter :: FERROKIN_SEARCH_CONVERGED = 0
  integer(c_int), parameter :: FERROKIN_SEARCH_EXACT = 1
  integer(c_int), parameter :: FERROKIN_AE3_ANDREWS_EXTENDED = 0
  integer(c_int), parameter :: FERROKIN_AE3_ANDREWS_SHORT = 1
  integer(c_int), parameter :: FERROKIN_AE3_PARAEQUILIBRIUM = 2
  integer(c_int), parameter :: FERROKIN_PRODUCTS_MARTENSITE = 3
  integer(c_int), parameter :: FERROKIN_HARDNESS_COMPUTED = 0

  ! Contents in wt%, grain size in micrometres.
  type, bind(c) :: ferrokin_steel
    real(c_double) :: carbon, silicon, manganese, nickel, molybdenum, chromium, vanadium
    real(c_double) :: grain_size
  end type

  ! What a material point carries from one step to the next; start at zero.
  type, bind(c) :: ferrokin_point
    real(c_double) :: fraction = 0.0_c_double  ! bainite, of the austenite
    real(c_double) :: u = 0.0_c_double
  end type

  type, bind(c) :: ferrokin_step
    real(c_double) :: vmax
    integer(c_int) :: bainite_possible, maximum_reached
  end type

  type, bind(c) :: ferrokin_martensite
    real(c_double) :: martensite, retained_austenite
    real(c_double) :: martensite_iteration, retained_iteration
  end type

  ! Every product at one material point (size-tagged: set size to
  ! c_sizeof of it and ae3 before the first step; the rest starts at zero).
  type, bind(c) :: ferrokin_products
    integer(c_int) :: size = 0, ae3 = 0, status = 0, flags = 0
    real(c_double) :: ferrite = 0.0_c_double, pearlite = 0.0_c_double
    real(c_double) :: bainite = 0.0_c_double, martensite = 0.0_c_double
    real(c_double) :: austenite = 0.0_c_double, austenite_carbon_wt = 0.0_c_double
    real(c_double) :: ms_c = 0.0_c_double, vr_c_per_h = 0.0_c_double
    real(c_double) :: state(24) = 0.0_c_double
  end type

  type, bind(c) :: ferrokin_hardness
    integer(c_int) :: status, flags
    real(c_double) :: hv, hrc, vr_c_per_h
    real(c_double) :: martensite_hv, bainite_hv, ferrite_pearlite_hv
  end type

  type, bind(c) :: ferrokin_critical
    real(c_double) :: ae1_c, ae3_c, eutectoid_carbon_wt
    integer(c_int) :: ferrite_possible
  end type

  interface
    integer(c_int) function ferrokin_products_advance(point, steel, temperature_k, duration_s, &
                                                      search) bind(c, name="ferrokin_products_advance")
      import :: c_int, c_double, ferrokin_products, ferrokin_steel
      type(ferrokin_products), intent(inout) :: point
      type(ferrokin_steel), intent(in) :: steel
      real(c_double), value :: temperature_k, duration_s
      integer(c_int), value :: search
    end function

    integer(c_int) function ferrokin_products_hardness(steel, point, hardness) &
        bind(c, name="ferrokin_products_hardness")
      import :: c_int, ferrokin_products, ferrokin_steel, ferrokin_hardness
      type(ferrokin_steel), intent(in) :: steel
      type(ferrokin_products), intent(in) :: point
      type(ferrokin_hardness), intent(out) :: hardness
    end function

    integer(c_int) function ferrokin_critical_temperatures(steel, ae3, critical) &
        bind(c, name="ferrokin_critical_temperatures")
      import :: c_int, ferrokin_steel, ferrokin_critical
      type(ferrokin_steel), intent(in) :: steel
      integer(c_int), value :: ae3
      type(ferrokin_critical), intent(out) :: critical
    end function

    integer(c_int) function ferrokin_steel_create(contents_wt, grain_size, steel) &
        bind(c, name="ferrokin_steel_create")
      import :: c_int, c_double, ferrokin_steel
      real(c_double), intent(in) :: contents_wt(7)
      real(c_double), value :: grain_size
      type(ferrokin_steel), intent(out) :: steel
    end function

    integer(c_int) function ferrokin_advance(point, steel, temperature_k, duration_s, search, step) &
        bind(c, name="ferrokin_advance")
      import :: c_int, c_double, ferrokin_point, ferrokin_steel, ferrokin_step
      type(ferrokin_point), intent(inout) :: point
      type(ferrokin_steel), intent(in) :: steel
      real(c_double), value :: temperature_k, duration_s
      integer(c_int), value :: search
      type(ferrokin_step), intent(out) :: step
    end function

    integer(c_int) function ferrokin_residual_ms(steel, point, temperature_c, ms_c) &
        bind(c, name="ferrokin_residual_ms")
      import :: c_int, c_double, ferrokin_point, ferrokin_steel
      type(ferrokin_steel), intent(in) :: steel
      type(ferrokin_point), intent(in) :: point
      real(c_double), value :: temperature_c
      real(c_double), intent(out) :: ms_c
    end function

    integer(c_int) function ferrokin_martensite_estimates(ms_c, temperature_c, austenite, result) &
        bind(c, name="ferrokin_martensite_estimates")
      import :: c_int, c_double, ferrokin_martensite
      real(c_double), value :: ms_c, temperature_c, austenite
      type(ferrokin_martensite), intent(out) :: result
    end function

    type(c_ptr) function ferrokin_last_error_c() bind(c, name="ferrokin_last_error")
      import :: c_ptr
    end function
  end interface

contains

  ! The calling thread's last message as a Fortran string.
  function last_error() result(text)
    use, intrinsic :: iso_c_binding, only: c_f_pointer
    character(len=:), allocatable :: text
    character(kind=c_char), pointer :: chars(:)
    integer :: n
    call c_f_pointer(ferrokin_last_error_c(), chars, [4096])
    n = 0
    do while (chars(n + 1) /= c_null_char)
      n = n + 1
    end do
    allocate(character(len=n) :: text)
    text = transfer(chars(1:n), text)
  end function

end module ferrokin
