// The literal of a binary floating-point value that the server reads back to
// the same bits. Its reading of a decimal literal is exact only for a few
// digits scaled by a small power of ten; other values go as an odd integer
// times a power of two, which it computes exactly.
#pragma once

#include <string>

// NULL for an infinity or a NaN, which no literal holds.
void AppendDoubleLiteral(std::string& out, double value);
void AppendFloatLiteral(std::string& out, float value);
std::string DoubleLiteral(double value);
std::string FloatLiteral(float value);
