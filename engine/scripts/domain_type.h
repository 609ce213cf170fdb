// The type of a domain as CREATE DOMAIN and parameter lists write it: type
// word, size, array bounds and character set; or the domain's computed
// source where it has one that is one piece (see UsableStoredText).
#pragma once

#include <string>

#include "catalogue/catalogue.h"

class Logger;

std::string DomainType(const Catalogue& catalogue, Logger& log, const CRdbFIELDS& domain);
