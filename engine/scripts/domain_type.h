// The type of a domain as CREATE DOMAIN and parameter lists write it: type
// word, size, array bounds and character set; or the domain's computed
// source where it has one that is one piece (see UsableStoredText). A
// computed source that cannot be used leaves the type alone, and the
// expression lost: counted in lost.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"

class Logger;

std::string DomainType(const Catalogue& catalogue, Logger& log, const CRdbFIELDS& domain, uint64_t& lost);
