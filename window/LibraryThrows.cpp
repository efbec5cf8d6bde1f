// Size: libstdc++ raises the errors of its containers and strings through
// std::__throw_* (functexcept.o), and that one object brings every standard
// exception class along, with the older reference-counted string that they
// keep their texts in and its whole instantiation (about 45 KB of
// Vantorix.exe). These definitions throw the same allocation failures and,
// for the rest, the program's own failures with the library's text: the
// failure report reads any std::exception's what(). They replace the
// library's only where both are linked into the one image
// (VANTORIX_STATIC_LIBSTDCXX, set by the build where it links libstdc++
// statically), as TerminateHandler.cpp does; a __throw_* the program comes to
// need and that is missing here links functexcept.o again, and the link then
// fails on the functions defined twice.
#include <new>  // defines __GLIBCXX__ where the library is libstdc++

#if defined(__GLIBCXX__) && defined(VANTORIX_STATIC_LIBSTDCXX)

#include "draw/Failure.h"

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char* what) { throw draw::Failure(what); }
void __throw_logic_error(const char* what) { throw draw::Failure(what); }
// The text is a printf form; its numbers are left out, as formatting them
// would take the C library's printf along.
void __throw_out_of_range_fmt(const char* form, ...) { throw draw::OutOfRange(form); }

}  // namespace std
#endif
