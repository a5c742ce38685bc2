// Compiled with the runtime's include root only: the story engine's headers
// must not be found from there.
#include "story/controller/StoryController.h"
