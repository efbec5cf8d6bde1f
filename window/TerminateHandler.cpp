// Size: libstdc++, linked statically, makes its verbose terminate handler the
// default, and that handler brings the whole C++ demangler along (about 46 KB,
// a tenth of Vantorix.exe). Every failure is reported by the program's own
// failure report before it could get here, so a handler that just aborts
// serves as well. Other standard libraries keep their own default.
#include <cstdlib>  // defines __GLIBCXX__ where the library is libstdc++

#if defined(__GLIBCXX__) && defined(_WIN32)

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
