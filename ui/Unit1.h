#pragma once

#include <string>

#include "conversion/row_patterns.h"

// Module-level state of the program, alive from start-up to exit.
extern std::string CleanText;         // result of the last successful cleaning
extern std::string MatrixSource;      // the generator's copy of the text it rendered
extern led::RowPatterns RowPattern;   // the seven rows the lamp grid shows
