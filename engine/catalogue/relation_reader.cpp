/*
 * Trims trailing blanks first, then cuts at the first zero byte.
 */
#include "catalogue/relation_reader.h"

std::string CatalogueText(std::string_view stored) {
  while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
  return std::string(stored.substr(0, stored.find('\0')));
}
