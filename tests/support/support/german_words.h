#pragma once

// Hands the toolkit and the panel the German texts the program gives them, written here
// from the design, for tests, benchmarks and fuzzers that run them without the window.
void UseGermanWords();
