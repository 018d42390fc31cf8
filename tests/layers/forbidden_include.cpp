// Compiled with the include root of one layer and one include: of a folder the
// layer may not use, which the build must fail to find, or (as a control) of
// one of its own.
#include FORBIDDEN_HEADER
