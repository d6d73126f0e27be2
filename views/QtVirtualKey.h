#pragma once

// The virtual-key code (VirtualKeys.h) of a Qt key, or 0 for a key the document never
// asks about. Letters and digits map to their upper-case character codes.
unsigned VirtualKeyFromQt(int qtKey);
