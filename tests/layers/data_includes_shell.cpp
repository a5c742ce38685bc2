// Compiled with the storage library's include roots only: the shell's
// headers must not be found from there.
#include "core/Main.h"
