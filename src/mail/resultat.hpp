#pragma once

// Mail files written before the result type moved to the shared library still include it here.
#include "lib/resultat.hpp"
