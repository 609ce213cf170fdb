// The type of a domain as CREATE DOMAIN and parameter lists write it: type
// word, size, array bounds and character set.
#pragma once

#include <string>

#include "catalogue/catalogue.h"

std::string DomainType(const Catalogue& catalogue, const CRdbFIELDS& domain);
