#pragma once

#include <string>

// The run-time library's decimal conversion, as the user's typed numbers have always been
// read: leading white space, an optional sign, then digits up to the first other character;
// no digits give 0. Values beyond the range of int give INT_MAX or INT_MIN.
int DecimalTextToInt(const std::string& text);
