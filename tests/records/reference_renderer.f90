! Independent renderer of record layouts and free-form records.
!
! Usage: reference_renderer <cases> <records>
!
! Each case in <cases> is, one item per line:
!   the counts of reals, integers and texts;
!   the layout, or * for a free-form (list-directed) record;
!   each real as the 64-bit integer with the same bit pattern;
!   each integer;
!   each text as its length, then a line holding the text.
! The values are written in that order (reals, integers, texts) with one
! write statement; after each case a line <<end>> follows in <records>.
program reference_renderer
  implicit none
  integer, parameter :: max_values = 64
  integer, parameter :: max_line = 8192
  character(len=max_line) :: layout
  character(len=max_line) :: texts(max_values)
  integer :: text_lengths(max_values)
  real(8) :: reals(max_values)
  integer(8) :: bits
  integer :: integers(max_values)
  integer :: real_count, integer_count, text_count, i, status
  character(len=4096) :: cases_name, records_name

  call get_command_argument(1, cases_name)
  call get_command_argument(2, records_name)
  open (10, file=trim(cases_name), status='old', action='read')
  open (11, file=trim(records_name), status='replace', action='write')
  do
    read (10, *, iostat=status) real_count, integer_count, text_count
    if (status /= 0) exit
    if (max(real_count, integer_count, text_count) > max_values) error stop 'too many values'
    read (10, '(A)') layout
    if (len_trim(layout) == max_line) error stop 'layout too long'
    do i = 1, real_count
      read (10, *) bits
      reals(i) = transfer(bits, reals(i))
    end do
    do i = 1, integer_count
      read (10, *) integers(i)
    end do
    do i = 1, text_count
      read (10, *) text_lengths(i)
      if (text_lengths(i) > max_line) error stop 'text too long'
      read (10, '(A)') texts(i)
    end do
    if (trim(layout) == '*') then
      write (11, *) (reals(i), i=1, real_count), (integers(i), i=1, integer_count), &
        (texts(i) (1:text_lengths(i)), i=1, text_count)
    else
      write (11, trim(layout)) (reals(i), i=1, real_count), (integers(i), i=1, integer_count), &
        (texts(i) (1:text_lengths(i)), i=1, text_count)
    end if
    write (11, '(A)') '<<end>>'
  end do
  close (11)
end program reference_renderer
