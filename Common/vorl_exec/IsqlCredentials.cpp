/*
 * Works on its own copy of the environment: an unset or empty ISC_USER becomes SYSDBA, and an
 * empty password leaves ISC_PASSWORD as it was.
 */
#include "IsqlCredentials.h"

QProcessEnvironment WithCredentials(QProcessEnvironment environment, const QString& password) {
  if (environment.value(QStringLiteral("ISC_USER")).isEmpty())
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
  if (!password.isEmpty()) environment.insert(QStringLiteral("ISC_PASSWORD"), password);
  return environment;
}
