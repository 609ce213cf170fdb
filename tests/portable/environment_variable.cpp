/*
 * The old value is read before the new one is set, through name_, which is declared first; the
 * destructor puts it back.
 */
#include "environment_variable.h"

#include <utility>

namespace portable_test {

EnvironmentVariable::EnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), before_(EnvironmentValue(name_)) {
  SetEnvironmentValue(name_, value);
}

EnvironmentVariable::~EnvironmentVariable() { SetEnvironmentValue(name_, before_); }

}  // namespace portable_test
