#pragma once
// Counts the heap blocks and bytes the loaded library holds: its imports of
// the C runtime's allocator are hooked while an object of this class lives.
#include "ImportHook.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

class HeapCount {
public:
    explicit HeapCount(HMODULE module) : m_Module(module)
    {
        s_Malloc = Hook("malloc", &Malloc);
        s_Calloc = Hook("calloc", &Calloc);
        s_Realloc = Hook("realloc", &Realloc);
        s_Free = Hook("free", &Free);
    }
    ~HeapCount()
    {
        Hook("malloc", s_Malloc);
        Hook("calloc", s_Calloc);
        Hook("realloc", s_Realloc);
        Hook("free", s_Free);
    }
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    bool Hooked() const { return s_Malloc && s_Free; }
    // Blocks and bytes allocated less those freed since the hooks went in.
    static int64_t Blocks() { return s_Blocks.load(); }
    static int64_t Bytes() { return s_Bytes.load(); }

private:
    using MallocFn = void*(__cdecl*)(size_t);
    using CallocFn = void*(__cdecl*)(size_t, size_t);
    using ReallocFn = void*(__cdecl*)(void*, size_t);
    using FreeFn = void(__cdecl*)(void*);

    template <class Fn>
    Fn Hook(const char* name, Fn replacement)
    {
        return reinterpret_cast<Fn>(HookImport(m_Module, "msvcrt.dll", name, reinterpret_cast<void*>(replacement)));
    }
    static void Count(void* p, int64_t blocks)
    {
        if (!p)
            return;
        s_Blocks += blocks;
        s_Bytes += blocks * static_cast<int64_t>(_msize(p));
    }
    static void* __cdecl Malloc(size_t n)
    {
        void* p = s_Malloc(n);
        Count(p, 1);
        return p;
    }
    static void* __cdecl Calloc(size_t n, size_t size)
    {
        void* p = s_Calloc(n, size);
        Count(p, 1);
        return p;
    }
    static void* __cdecl Realloc(void* old, size_t n)
    {
        Count(old, -1);
        void* p = s_Realloc(old, n);
        Count(p ? p : (n ? old : nullptr), 1);
        return p;
    }
    static void __cdecl Free(void* p)
    {
        Count(p, -1);
        s_Free(p);
    }

    HMODULE m_Module;
    static inline MallocFn s_Malloc = nullptr;
    static inline CallocFn s_Calloc = nullptr;
    static inline ReallocFn s_Realloc = nullptr;
    static inline FreeFn s_Free = nullptr;
    static inline std::atomic<int64_t> s_Blocks{0};
    static inline std::atomic<int64_t> s_Bytes{0};
};
