// A model source that leans on a diagram: the purity check must refuse it.
#include "ferrokin/diagrams/ttt.hpp"
