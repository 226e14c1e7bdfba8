// Compiled only by layers_upward_include_test, which expects it not to: it
// includes a header from a folder above the library it is built against.
#include OSTRELL_PROBE_HEADER
