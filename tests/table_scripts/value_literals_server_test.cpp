// The literals go through the real server: each must be accepted and read
// back as the value it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "scripts/float_literal.h"
#include "scripts/value_text.h"

namespace fs = std::filesystem;

namespace {

// Gathers a script in `sql`, which the caller appends to, and runs it in one go with Run. The
// process id in the folder name keeps test processes running at the same time out of each other's
// files.
struct ServerScript {
  fs::path folder = fs::temp_directory_path() / ("kestrune-literals-" + std::to_string(::getpid()));
  std::ostringstream sql;

  // Clears what an earlier process with the same id may have left, since creating a database over
  // an existing file fails. The create statement goes in first, so whatever the caller appends
  // runs inside the new database.
  ServerScript() {
    fs::remove_all(folder);
    fs::create_directories(folder);
    sql << "create database '" << (folder / "literals.fdb").string() << "';\n";
  }
  ~ServerScript() { fs::remove_all(folder); }

  // Runs the script through isql; returns what it printed, errors included.
  std::string Run() {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before isql opens it.
    std::ofstream(folder / "script.sql") << sql.str();
    std::string command = "'" TABLES_ISQL_PROGRAM "' -user SYSDBA -q -i '" + (folder / "script.sql").string() +
                          "' > '" + (folder / "out.txt").string() + "' 2>&1";
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; the output is still returned for the caller's messages.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "out.txt");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
};

// value = mantissa × 2^exponent, exactly.
struct ExactBinary {
  int64_t mantissa;
  int exponent;
};

// Takes a finite value. frexp gives a fraction of at most 53 significant bits, so scaling by 2^53
// yields a whole number. 12 is 0.75 × 2^4, which becomes 3 × 2^51 with exponent -49 and is then
// halved 51 times to 3 with exponent 2. Zero skips the loop.
ExactBinary Decompose(double value) {
  int exponent;
  double fraction = std::frexp(value, &exponent);
  ExactBinary parts {static_cast<int64_t>(std::ldexp(fraction, 53)), exponent - 53};
  // An odd mantissa keeps the power of two within the range of doubles.
  while (parts.mantissa != 0 && parts.mantissa % 2 == 0) {
    parts.mantissa /= 2;
    ++parts.exponent;
  }
  return parts;
}

TEST(ValueLiteralsOnTheServer, EveryLiteralReadsBackAsItsValue) {
  ServerScript script;
  // Each row holds a literal and the exact binary parts of the value it came
  // from; dividing by a power of two is exact, so the comparison is of bits.
  script.sql << "create table v (id integer, d double precision, f float, mant bigint, expo integer,"
                " dt date, tm time, ts timestamp, b boolean, dn integer, tk integer);\n";
  std::mt19937_64 random(20261215);
  std::vector<double> doubles = {0.1, -2.5, 1e-25, 1.7976931348623157e308, 2.2250738585072014e-308,
                                 4.9406564584124654e-324, 123456789.123456789, 1e18, 9.87654321e22, 1.0 / 3};
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-1000, 1000);
  std::uniform_int_distribution<int> decimals(0, 8);
  for (int i = 0; i < 300; ++i) doubles.push_back(std::ldexp(mantissa(random), exponent(random)));
  for (int i = 0; i < 300; ++i) {
    double scale = std::pow(10.0, decimals(random));
    doubles.push_back(std::round(mantissa(random) * 1e5 * scale) / scale);
  }
  // Up to 15 digits times a power of ten the server still scales by exactly,
  // and just past both: written with an exponent, or as a binary product.
  std::uniform_int_distribution<int> powers(-24, 24);
  std::uniform_int_distribution<int> lengths(1, 16);
  for (int i = 0; i < 300; ++i) {
    const std::string digits = std::to_string(std::uniform_int_distribution<int64_t>(1, 9999999999999999)(random));
    doubles.push_back(std::stod(digits.substr(0, lengths(random)) + "e" + std::to_string(powers(random))));
  }
  int id = 0;
  for (double d : doubles) {
    ExactBinary parts = Decompose(d);
    script.sql << "insert into v (id, d, mant, expo) values (" << ++id << ", " << DoubleLiteral(d) << ", "
               << parts.mantissa << ", " << parts.exponent << ");\n";
  }
  std::uniform_int_distribution<uint32_t> floatBits(0, 0x7f7fffff);
  std::vector<float> floats = {3.14f, 0.1f, 1e-30f, 1e-40f, 3.4028235e38f, -7.0f};
  for (int i = 0; i < 300; ++i) {
    uint32_t bits = floatBits(random) | (i % 2 ? 0x80000000u : 0);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    floats.push_back(f);
  }
  for (float f : floats) {
    ExactBinary parts = Decompose(f);
    script.sql << "insert into v (id, f, mant, expo) values (" << ++id << ", " << FloatLiteral(f) << ", "
               << parts.mantissa << ", " << parts.exponent << ");\n";
  }
  // Dates from year 1 to 9999, times with and without fractions.
  std::uniform_int_distribution<int32_t> days(-678575, 2973483);
  std::uniform_int_distribution<uint32_t> ticks(0, 863999999);
  std::vector<int32_t> dayNumbers = {-678575, -642052, -641686, -100841, -100840, 0, 52667, 2973483};
  for (int i = 0; i < 300; ++i) dayNumbers.push_back(days(random));
  for (int32_t day : dayNumbers) {
    uint32_t t = ticks(random);
    script.sql << "insert into v (id, dt, tm, ts, b, dn, tk) values (" << ++id << ", " << DateLiteral(day)
               << ", " << TimeLiteral(t) << ", " << TimestampLiteral(day, t) << ", " << BooleanLiteral(day & 1)
               << ", " << day << ", " << t << ");\n";
  }
  script.sql << "commit;\n"
                "select 'BAD DOUBLE', id, d from v where d is not null and d / power(2e0, expo) <> mant;\n"
                "select 'BAD FLOAT', id, f from v where f is not null and f / power(2e0, expo) <> mant;\n"
                "select 'BAD DATE', id from v where dn is not null and ("
                " datediff(day from date '1858-11-17' to dt) <> dn"
                " or cast(ts as date) <> dt or b <> (mod(dn, 2) <> 0));\n"
                "select 'BAD TIME', id from v where tk is not null and ("
                " datediff(second from time '00:00:00' to tm) <> tk / 10000"
                " or extract(millisecond from tm) * 10 <> mod(tk, 10000)"
                " or cast(ts as time) <> tm);\n"
                "select 'ROWS', count(*) from v;\n";
  std::string out = script.Run();
  EXPECT_EQ(out.find("Statement failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("BAD"), std::string::npos) << out;
  EXPECT_NE(out.find(std::to_string(id)), std::string::npos) << out;
}

}  // namespace
