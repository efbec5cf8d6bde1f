#include "win32/DynamicCalls.h"

#include "win32/SystemLibrary.h"

namespace win32::calls {

HMODULE Library::Module() const {
    if (loaded_.load(std::memory_order_acquire)) return module_.load(std::memory_order_relaxed);
    // Two threads that race here load the same module twice: it stays loaded
    // either way, and both find the same handle.
    const HMODULE module = kind_ == Kind::kAlways ? GetModuleHandleW(name_) : LoadSystemLibrary(name_);
    module_.store(module, std::memory_order_relaxed);
    loaded_.store(true, std::memory_order_release);
    return module;
}

void* Resolve(const Library& library, const char* name, std::atomic<void*>& address, std::atomic<bool>& done) {
    if (done.load(std::memory_order_acquire)) return address.load(std::memory_order_relaxed);
    const HMODULE module = library.Module();
    void* const found = module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    address.store(found, std::memory_order_relaxed);
    done.store(true, std::memory_order_release);
    return found;
}

}  // namespace win32::calls
