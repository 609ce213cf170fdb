// Which Firebird an engine module is, by the version string the module
// carries: Firebird 4 and 5 both name their engine libEngine13.so (and
// Engine13.dll), so its file name alone cannot tell them apart. isql -z
// answers with the client library's version instead, which need not be the
// engine's (one isql may drive several engines).
#pragma once

#include <QByteArrayView>
#include <QString>

struct EngineVersion {
  int major = 0;
  int minor = 0;
  int release = 0;
  int build = 0;

  bool IsKnown() const { return major > 0; }
  // "5.0.4"
  QString Text() const;
  friend auto operator<=>(const EngineVersion&, const EngineVersion&) = default;
};

// The version the bytes announce as Firebird's own, "LI-V5.0.4.1812 Firebird
// 5.0" or "WI-V4.0.5.3140 Firebird 4.0": a build version whose major and minor
// equal those after "Firebird". The module also carries the version of its
// wire protocol implementation ("LI-V6.3.4.1812 Firebird 5.0"), which that
// rule passes over. Unknown when no such string is there.
EngineVersion ParseEngineVersion(QByteArrayView bytes);

// The version string of the engine module at the path; unknown when the file
// cannot be read or carries none.
EngineVersion ReadEngineVersion(const QString& modulePath);

// The on-disk structure minor version the engine of a known version writes:
// 1 for Firebird 5 (ODS 13.1), 0 for Firebird 3 (12.0) and 4 (13.0).
int EngineOdsMinor(const EngineVersion& version);
