#pragma once

#include "TimEntry.h"

// The program changes a project's entries only through the document's functions; a test
// arranges the state it starts from directly, on the document's own element.
inline CTimEntry& Arranged(const CTimEntry& entry) {
    return const_cast<CTimEntry&>(entry);
}
