#pragma once

// The whole public interface of the library.

#include "ferrokin/batch.hpp"
#include "ferrokin/cct.hpp"
#include "ferrokin/composition.hpp"
#include "ferrokin/cooling.hpp"
#include "ferrokin/cooling_table.hpp"
#include "ferrokin/csv.hpp"
#include "ferrokin/error.hpp"
#include "ferrokin/intercritical.hpp"
#include "ferrokin/thermal_history.hpp"
#include "ferrokin/kinetics.hpp"
#include "ferrokin/limits.hpp"
#include "ferrokin/martensite.hpp"
#include "ferrokin/martensite_start.hpp"
#include "ferrokin/svg.hpp"
#include "ferrokin/table.hpp"
#include "ferrokin/text.hpp"
#include "ferrokin/thermo.hpp"
#include "ferrokin/ttt.hpp"
#include "ferrokin/units.hpp"
#include "ferrokin/version.hpp"
