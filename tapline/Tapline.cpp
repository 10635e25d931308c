// The hooks themselves come with the click macros; until then switching the
// library on and off installs nothing.
#define TAPLINE_BUILD
#include "Tapline.h"

TAPLINE_API int sethook(void) { return 1; }

TAPLINE_API int removehook(void) { return 1; }
