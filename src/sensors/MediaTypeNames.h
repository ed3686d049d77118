#pragma once
// Display names of the media-type codes.
#include <cstdint>

constexpr const char* kUnknownMediaTypeName = "Unknow media type";

// The name of code, or kUnknownMediaTypeName for a code not in the table.
const char* MediaTypeName(uint32_t code);
