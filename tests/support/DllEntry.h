#pragma once
// One member of an export table struct: the DLL's entry of that export,
// typed from its declaration in QMCamera.h and resolved from a member
// `const DllUnderTest& dll` declared before it.
#include "DllUnderTest.h"
#include "QMCamera.h"

#define QMC_DLL_ENTRY(name) decltype(&::name) name = dll.Get<decltype(&::name)>(#name)
