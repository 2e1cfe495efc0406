#pragma once
// Plug-in parameter values (0.0 to 1.0) as control values (the full signed 32-bit
// range) and back.
#include <cstdint>

#include "rtas/kit/PlugInKit.h"

inline int32_t ToControlValue(double x) { return rtk::LinearToControlValue(x, 0.0, 1.0); }
inline double FromControlValue(int32_t value) { return rtk::LinearFromControlValue(value, 0.0, 1.0); }
