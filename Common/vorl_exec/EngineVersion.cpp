#include "EngineVersion.h"

#include <QFile>

#include <array>
#include <cctype>

namespace {

constexpr QByteArrayView kProductName = " Firebird ";
// Firebird's build strings are two letters of the platform, a dash and a
// letter of the build kind: "LI-V", "WI-T".
constexpr qsizetype kPrefixLength = 4;
// No version field has more digits than this.
constexpr qsizetype kLongestNumber = 6;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number at bytes[at], its end in at; -1 when none is there.
int NumberAt(QByteArrayView bytes, qsizetype& at) {
  const qsizetype start = at;
  int value = 0;
  while (at < bytes.size() && IsDigit(bytes[at]) && at - start < kLongestNumber)
    value = value * 10 + (bytes[at++] - '0');
  return at == start ? -1 : value;
}

// N numbers separated by dots from bytes[at], their end in end; false when
// they are not there.
template <size_t N>
bool DottedNumbersAt(QByteArrayView bytes, qsizetype at, std::array<int, N>& numbers, qsizetype& end) {
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) {
      if (at >= bytes.size() || bytes[at] != '.') return false;
      ++at;
    }
    numbers[i] = NumberAt(bytes, at);
    if (numbers[i] < 0) return false;
  }
  end = at;
  return true;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The build version that ends where " Firebird " starts, if it names the
// same major and minor as the product name after it.
EngineVersion VersionBefore(QByteArrayView bytes, qsizetype productAt) {
  std::array<int, 2> product{};
  qsizetype end = 0;
  if (!DottedNumbersAt(bytes, productAt + kProductName.size(), product, end)) return {};
  // The build version is the run of digits and dots that ends at productAt.
  qsizetype start = productAt;
  while (start > 0 && productAt - start < 4 * kLongestNumber && (IsDigit(bytes[start - 1]) || bytes[start - 1] == '.'))
    --start;
  if (start < kPrefixLength) return {};
  const QByteArrayView prefix = bytes.sliced(start - kPrefixLength, kPrefixLength);
  if (!IsUpper(prefix[0]) || !IsUpper(prefix[1]) || prefix[2] != '-' || !IsUpper(prefix[3])) return {};
  std::array<int, 4> build{};
  if (!DottedNumbersAt(bytes, start, build, end) || end != productAt) return {};
  if (build[0] != product[0] || build[1] != product[1]) return {};
  return {build[0], build[1], build[2], build[3]};
}

}  // namespace

QString EngineVersion::Text() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release); }

EngineVersion ParseEngineVersion(QByteArrayView bytes) {
  for (qsizetype at = bytes.indexOf(kProductName); at >= 0; at = bytes.indexOf(kProductName, at + 1)) {
    const EngineVersion version = VersionBefore(bytes, at);
    if (version.IsKnown()) return version;
  }
  return {};
}

EngineVersion ReadEngineVersion(const QString& modulePath) {
  QFile module(modulePath);
  if (!module.open(QIODevice::ReadOnly) || module.size() <= 0) return {};
  // Mapped, the scan reads the module's pages from the system's cache: a few
  // milliseconds for Firebird 5's ten megabytes.
  const uchar* mapped = module.map(0, module.size());
  if (mapped == nullptr) return {};
  const EngineVersion version =
      ParseEngineVersion(QByteArrayView(reinterpret_cast<const char*>(mapped), module.size()));
  module.unmap(const_cast<uchar*>(mapped));
  return version;
}

int EngineOdsMinor(const EngineVersion& version) { return version.major == 5 ? 1 : 0; }
