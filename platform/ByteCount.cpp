/*
 * Formats a size as grouped decimal digits, with the unit in the singular for exactly one.
 */
#include "ByteCount.h"

std::string GroupedCount(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 12345 this holds at i = 2, where three digits remain, giving 12,345.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string ByteCount(uint64_t n) {
    return GroupedCount(n) + (n == 1 ? " byte" : " bytes");
}
