! What a finite-element user subroutine does at one integration point: it
! keeps the point's state between calls and advances it over each increment
! of the temperature history. Here the history comes from a CSV file
! (time_s,temperature_C, one row per increment end); every product (ferrite,
! pearlite, bainite, martensite below the Ms of the austenite left) and the
! hardness at the end are printed with 17 significant digits.
!
!   integration_point HISTORY.csv
program integration_point
  use, intrinsic :: iso_c_binding, only: c_double, c_int, c_sizeof
  use ferrokin
  implicit none

  real(c_double), parameter :: celsius_offset = 273.0_c_double  ! K, the library's conversion
  ! 0.4 C 0.2 Si 0.7 Mn 1.8 Ni 0.25 Mo 0.8 Cr (wt%), a 4340-like steel
  real(c_double), parameter :: contents(7) = &
      [0.4_c_double, 0.2_c_double, 0.7_c_double, 1.8_c_double, 0.25_c_double, 0.8_c_double, &
       0.0_c_double]
  type(ferrokin_steel) :: steel
  type(ferrokin_products) :: point    ! the state kept between increments
  type(ferrokin_hardness) :: hardness
  character(len=4096) :: path, header
  real(c_double) :: time, celsius, previous_time
  integer :: unit, status, rows

  if (command_argument_count() /= 1) then
    write(*, '(a)') 'usage: integration_point HISTORY.csv'
    stop 2
  end if
  call get_command_argument(1, path)
  call check(ferrokin_steel_create(contents, 50.0_c_double, steel))
  point%size = int(c_sizeof(point), c_int)
  point%ae3 = FERROKIN_AE3_ANDREWS_EXTENDED

  open(newunit=unit, file=trim(path), status='old', action='read', iostat=status)
  if (status /= 0) then
    write(*, '(a)') 'cannot open ' // trim(path)
    stop 1
  end if
  read(unit, '(a)') header
  rows = 0
  previous_time = 0.0_c_double
  do
    read(unit, *, iostat=status) time, celsius
    if (status /= 0) exit
    rows = rows + 1
    ! One increment: to this row's temperature over the time since the last
    ! (none for the first row). Below the Ms of the austenite left only the
    ! martensite moves on.
    if (rows == 1) previous_time = time
    call check(ferrokin_products_advance(point, steel, celsius_offset + celsius, &
                                         time - previous_time, FERROKIN_SEARCH_CONVERGED))
    previous_time = time
  end do
  close(unit)

  call check(ferrokin_products_hardness(steel, point, hardness))
  write(*, '(a, i0, a)') 'rows ', rows, ' increments'
  write(*, '(a, es24.16e3)') 'ferrite_fraction ', point%ferrite
  write(*, '(a, es24.16e3)') 'pearlite_fraction ', point%pearlite
  write(*, '(a, es24.16e3)') 'bainite_fraction ', point%bainite
  if (point%status == FERROKIN_PRODUCTS_MARTENSITE) then
    write(*, '(a, es24.16e3)') 'martensite_fraction ', point%martensite
  end if
  write(*, '(a, es24.16e3)') 'retained_austenite ', point%austenite
  if (hardness%status == FERROKIN_HARDNESS_COMPUTED) then
    write(*, '(a, es24.16e3)') 'hardness_HV ', hardness%hv
  end if

contains

  subroutine check(code)
    integer(c_int), intent(in) :: code
    if (code /= FERROKIN_OK) then
      write(*, '(a)') last_error()
      stop 1
    end if
  end subroutine

end program integration_point
