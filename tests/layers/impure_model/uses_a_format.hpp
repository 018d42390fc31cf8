// A model header that leans on a format: the purity check must refuse it.
#include <ferrokin/formats/svg.hpp>
