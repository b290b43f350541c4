#pragma once
#include "cones/Cones.h"
