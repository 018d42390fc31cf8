// A model source that writes: the purity check must refuse it.
#include <sstream>
