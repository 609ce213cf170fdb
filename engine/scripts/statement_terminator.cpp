#include "scripts/statement_terminator.h"

#include <algorithm>

namespace {

constexpr const char* kUsualTerminator = "^!";

bool AnyContains(const std::vector<std::string>& statements, const std::string& text) {
  return std::any_of(statements.begin(), statements.end(),
                     [&text](const std::string& statement) { return statement.find(text) != std::string::npos; });
}

}  // namespace

std::string ChooseTerminator(const std::vector<std::string>& statements) {
  std::string terminator = kUsualTerminator;
  // The statements hold fewer of the numbered candidates than they hold
  // bytes, so the loop ends within (total length + 1) tries.
  for (size_t number = 1; AnyContains(statements, terminator); ++number) {
    terminator = kUsualTerminator + std::to_string(number);
  }
  return terminator;
}

std::string TerminatedStatement(const std::string& statement) {
  if (statement.find(';') == std::string::npos) return statement + ";";
  const std::string terminator = ChooseTerminator({statement});
  return "SET TERM " + terminator + " ;\n" + statement + terminator + "\nSET TERM ; " + terminator;
}
