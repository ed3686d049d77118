#pragma once
// Parameter files: the parameter record followed by the three custom lookup
// tables (R, G, B). Version 3 is written; versions 3 and 2 and the older
// layout without a magic are read.

#include "QMCamera.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qmc {

constexpr size_t kLutEntries = 4096;
constexpr size_t kLutBytes = kLutEntries * sizeof(uint16_t);   // 8192
constexpr size_t kLutCount = 3;
constexpr size_t kRecordBytesV3 = sizeof(CameraParameterRecord); // 1208
constexpr size_t kCfgFileBytes = kRecordBytesV3 + kLutCount * kLutBytes; // 25,784

// Writes path as a version 3 file and sets magic and version in rec. The
// file is written beside path first and replaces it only when every write
// and the close succeeded, so a failure leaves an older file as it was.
// 0, or -1 on any failure (logged).
int CreateCfgFile(const char* path, CameraParameterRecord* rec,
                  const uint16_t* lutR, const uint16_t* lutG, const uint16_t* lutB);

// Reads a file of any readable version. On success rec holds the file's
// settings over the defaults and the tables hold the file's tables; on any
// failure (-1) rec and the tables are left as they were.
int GetCfgFile(const char* path, CameraParameterRecord* rec,
               uint16_t* lutR, uint16_t* lutG, uint16_t* lutB);

// How parameter files are opened; tests put a failing medium behind it.
using CfgFileOpener = FILE* (*)(const char* path, const char* mode);
void SetCfgFileOpener(CfgFileOpener opener); // null restores fopen

} // namespace qmc
