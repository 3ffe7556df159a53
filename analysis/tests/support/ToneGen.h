// The test signals now live in the test-support library.
#pragma once

#include "testsupport/Signals.h"
