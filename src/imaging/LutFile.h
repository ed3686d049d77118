#pragma once
// The ".JXLut" file: one tone curve, its 4096 entries as little-endian u16,
// 8192 bytes and nothing else. Of a longer file only the first 8192 bytes
// count; a shorter one is not used.

#include "imaging/CameraISP.h"

constexpr int kLutFileBytes = kLutEntries * 2;

// 0, or -1 when the file cannot be read or is shorter; table unchanged then.
int ReadLutFile(const char* path, IspLut& table);
// 0, or -1 when the file cannot be written completely.
int WriteLutFile(const char* path, const IspLut& table);
