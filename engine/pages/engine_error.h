// The engine's one error type. Decoders meet damage as a matter of course and
// say so through their results; what cannot be answered that way (a read
// outside a buffer, a cancelled run, a fault of the engine itself) travels as
// an EngineError up to the one handler of its pass or run, which logs the
// message and goes on with the next object. A cancel and an output that
// cannot be written end the whole run instead: every handler passes them on.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

enum class ErrorCode {
  kDamaged,    // the bytes of the file do not hold what their structure says
  kCancelled,  // the host set the cancel byte
  kInternal,   // the engine failed where the file was not to blame
  kCannotWrite,  // a file or folder of the recovered output could not be written
};

class EngineError : public std::runtime_error {
 public:
  EngineError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}

  ErrorCode Code() const { return code_; }
  bool IsCancel() const { return code_ == ErrorCode::kCancelled; }
  bool EndsRun() const { return IsCancel() || code_ == ErrorCode::kCannotWrite; }

 private:
  ErrorCode code_;
};

// The one handler of a pass or an object: runs work and answers whether it
// finished. A failure that ends the run goes on up; any other is handed to
// failed with its message, and the caller goes on with the next object.
template <typename Work, typename Failed>
bool ContainFailure(Work&& work, Failed&& failed) {
  try {
    work();
    return true;
  } catch (const EngineError& error) {
    if (error.EndsRun()) throw;
    failed(error.what());
  } catch (const std::exception& error) {
    failed(error.what());
  }
  return false;
}
