#include "cones/Cones.h"

#include "road/Road.h"
