#pragma once
// Text into a fixed-size field: cut to fit, always terminated; null is empty.
#include <cstddef>
#include <cstdio>

namespace qmc {

template <std::size_t N>
void CopyText(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text ? text : "");
}

} // namespace qmc
