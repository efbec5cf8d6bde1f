# How the build compiles and links, for both compilers here: g++ natively
# and i686-w64-mingw32-g++ for Windows. Tests are registered in
# cmake/Testing.cmake.

option(VANTORIX_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(VANTORIX_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

option(VANTORIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VANTORIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Programs that leave the build machine name their sources (__FILE__ in a failed
# assertion) from the source tree's root, not by the machine's path.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# Windows programs need no DLL beyond those that Windows ships, and the same
# sources give the same bytes.
if(WIN32)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
function(vantorix_windows_link target)
  if(WIN32)
    # Windows 7 SP1 (6.1) in the header, not ld's NT 4.0, and Terminal Server aware: Windows
    # gives an older image old-program treatment (frame metrics, compatibility shims). Every
    # Windows program of the build, so that a test sees the system as Vantorix.exe does.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                        -Wl,--no-insert-timestamp -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh -Wl,--gc-sections -s
                        -Wl,--major-subsystem-version,6,--minor-subsystem-version,1
                        -Wl,--major-os-version,6,--minor-os-version,1 -Wl,--tsaware)
    target_compile_definitions(${target} PRIVATE VANTORIX_STATIC_LIBSTDCXX)
  endif()
endfunction()

# Code that runs on the user's events, not in a loop: small matters more than
# fast. The draw engine keeps the build's own optimisation.
function(vantorix_optimise_for_size target)
  target_compile_options(${target} PRIVATE -Os)
endfunction()

# A GUI program whose entry is wWinMain.
function(vantorix_unicode_gui target)
  if(WIN32)
    target_link_options(${target} PRIVATE -municode -mwindows)
  endif()
  vantorix_windows_link(${target})
endfunction()
