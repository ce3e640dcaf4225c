// Records the call stack at every throw, so the report of an exception shows where it was raised
// rather than where it was caught. This file deliberately includes nothing that declares
// __cxa_throw: our definition takes the place of the runtime's and forwards to it.
#include <cstdint>
#include <dlfcn.h>
#include <execinfo.h>
#include <typeinfo>

namespace {
constexpr int kMaxThrowFrames = 64;
thread_local void* t_throwFrames[kMaxThrowFrames];
thread_local int t_throwFrameCount = 0;

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

CxaThrow realCxaThrow()
{
    static const CxaThrow real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return real;
}
} // namespace

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
{
    t_throwFrameCount = backtrace(t_throwFrames, kMaxThrowFrames);
    realCxaThrow()(object, type, destructor);
    __builtin_unreachable();
}

// Copies the frames recorded by the last throw on this thread (without the hook's own frame).
int CopyThrowFrames(std::uintptr_t* out, int capacity)
{
    int n = 0;
    for (int i = 1; i < t_throwFrameCount && n < capacity; ++i) {
        out[n++] = reinterpret_cast<std::uintptr_t>(t_throwFrames[i]);
    }
    return n;
}
