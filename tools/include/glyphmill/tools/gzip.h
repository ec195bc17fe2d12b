// glyphmill/tools/gzip.h - gzip members for the tests' and the fuzzers' inputs.
#pragma once
#include <string>

// The bytes compressed as one gzip member.
std::string Gzip(const std::string& bytes);
