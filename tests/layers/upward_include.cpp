// Built as a source of the pages layer: the catalogue lies above it, so its
// header is not on the include path and this must not compile.
#include "catalogue/catalogue.h"
