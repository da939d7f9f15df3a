# Sanitizer settings shared by the sanitized test suite and the real-X stage; sourced.
# A report ends the program with a non-zero status (plain exit, so that Qt Test's crash
# handler stays out of the way). Leaks are checked when each program exits, except those
# of system libraries listed in lsan.supp; stack use after return catches callbacks that
# outlive the function they point into.
export ASAN_OPTIONS="halt_on_error=1:exitcode=1:detect_leaks=1:print_stacktrace=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="exitcode=1:print_suppressions=0:suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=1:print_stacktrace=1"
