#pragma once
// The analytics event names and the service map live with the analytics code.
#include "core/anx/enumerators/AnxEvents.h"
