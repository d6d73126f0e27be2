#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Lets events run until `condition` holds, for at most `ms` milliseconds, and fails the test
// if it never does. The toolkit's own QTRY_ macros fail only inside the toolkit's test runner:
// under this one a wait that ran out would end the test silently, as a pass.
#define ASSERT_WITHIN(ms, condition)                                                                         \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, ms))                           \
        << "still not so after " << (ms) << " ms: " #condition
