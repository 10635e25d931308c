// libstdc++'s default terminate handler writes the uncaught exception's type
// to stderr, which a window program does not have, and brings the C++
// demangler (some 45 KB) into each binary for it. Defined here, that handler
// is not linked from the library: an uncaught exception still ends the
// program at once, without the text nobody would see. Linked into Zandor.exe
// and Tapline.dll as an object of their own (from a static library it would
// come too late to take the library's place).

#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
