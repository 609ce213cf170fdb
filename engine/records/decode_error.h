// Raised when damaged data points outside the buffer it lives in. Readers
// raise it instead of touching memory they do not own; the operation's
// catch-all handler turns it into its logged line and result code.
#pragma once

#include <stdexcept>

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
