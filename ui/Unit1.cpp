#include "ui/Unit1.h"

std::string CleanText;
std::string MatrixSource;
led::RowPatterns RowPattern;
