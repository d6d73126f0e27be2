#include "TimEntry.h"

#include <gtest/gtest.h>

TEST(TimEntry, PlaceholderUntilWritten) { SUCCEED(); }
