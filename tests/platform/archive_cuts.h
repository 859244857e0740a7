// Damaged records, read byte by byte: every reading either succeeds or
// raises the archive's own error.  A reader that runs past the end without
// noticing, or that fails with any other exception, fails the test.
#pragma once

#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Feeds every strict prefix of `bytes` (lengths 0 to size - 1) to `read`;
// each must raise CArchiveException.  Returns the number of prefixes tried.
template <class Read>
size_t ExpectEveryCutRefused(const std::vector<uint8_t>& bytes, Read read, const std::string& what = {})
{
    size_t tried = 0;
    for (size_t n = 0; n < bytes.size(); ++n, ++tried) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(read(cut), CArchiveException) << what << " cut to " << n << " of " << bytes.size() << " bytes";
    }
    return tried;
}

// The bytes either read (true) or are refused with CArchiveException
// (false); any other exception leaves the caller's test failed.
template <class Read>
bool ReadsOrRefuses(const std::vector<uint8_t>& bytes, Read read)
{
    try {
        read(bytes);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}
