# Compiler settings shared by every target.

# A warning stops the build (-Werror, /WX), in every preset and for
# GoogleTest built beside the tests.
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)

if(MSVC)
  # Sources are UTF-8; texts for the core are converted to code page 1251 by
  # the _cp literal, so the execution character set stays UTF-8 as well.
  add_compile_options(/utf-8 /W4 /permissive-)
else()
  # {sizeof s} is how Win32 structures are started; the rest is meant to be zero.
  add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports impossible overlaps inside std::string (GCC bug 105329).
    add_compile_options(-Wno-restrict)
  endif()
endif()

if(MINGW)
  # Each function and datum in a section of its own, so that the linker
  # leaves out what nothing reaches, in the program and in the static
  # runtime alike (what is left: tools/binary-sizes.py).
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endif()

if(ZANDOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
