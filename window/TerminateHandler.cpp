// Size: libstdc++, linked statically, makes its verbose terminate handler the
// default, and that handler brings the whole C++ demangler along (about 46 KB,
// a tenth of Vantorix.exe). Every failure is reported by the program's own
// failure report before it could get here, so a handler that just aborts
// serves as well. The definition replaces the library's only where both are
// linked into the one image (VANTORIX_STATIC_LIBSTDCXX, set by the build where
// it links libstdc++ statically); other standard libraries keep their own.
#include <cstdlib>  // defines __GLIBCXX__ where the library is libstdc++

#if defined(__GLIBCXX__) && defined(VANTORIX_STATIC_LIBSTDCXX)

namespace __gnu_cxx {
// NOLINTNEXTLINE(bugprone-reserved-identifier): libstdc++'s own handler, replaced on purpose
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
