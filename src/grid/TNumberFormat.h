#pragma once

// The number patterns moved down to the ground floor, where the dataset's
// cells reach them too; kept here for the includes of the floors above.
#include "common/TNumberFormat.h"
