// The pass of a design of catalogue parts (the boards of bench_parts) gives
// the same node values to the last bit with the pass's fast paths as with
// their plain references, and as the pass gave before the fast paths existed
// (a digest of every node value of every pass, taken from that code and
// taken again when the solver's back substitution changed its arithmetic:
// it multiplies by the factors the elimination leaves in the pivot rows
// instead of dividing by the pivots; the old digests were met to the last
// bit by the solver's every other change).
#include "bench/catalogue_boards.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kPasses = 600;

// Every node value of every pass of three boards.  The models' random
// choices at breakpoints draw from the shared generator, so each run starts
// it from the same seed.
std::vector<double> RunBoards(double rate, bool passCaches)
{
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 8000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < 3; ++i) b.Board(i);
    EXPECT_EQ(b.Parts(), 60);
    d->ResetRun(0);
    d->SetUpdateRate(rate);
    d->SetPassCaches(passCaches);
    std::vector<double> values;
    for (int pass = 0; pass < kPasses; ++pass) {
        d->RunSolverPass();
        const double* v = d->GetMatrix().GetSolution();
        values.insert(values.end(), v, v + d->GetNodeCount());
    }
    return values;
}

// FNV-1a over the bytes of the values.
uint64_t Digest(const std::vector<double>& v)
{
    uint64_t h = 14695981039346656037ull;
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    for (size_t i = 0; i < v.size() * sizeof(double); ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

TEST(CataloguePass, FastPathsGiveTheReferenceValuesBitForBit)
{
    // Digests of the plain pass before its fast paths existed, with the
    // present solver arithmetic.
    struct Case {
        double rate;
        uint64_t digest;
    };
    const Case cases[] = {
        {11025.0, 11207448610336247701ull},
        {44100.0, 15127004410116159703ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::vector<double> fast = RunBoards(c.rate, true);
        const std::vector<double> plain = RunBoards(c.rate, false);
        ASSERT_GT(fast.size(), 30u * kPasses);
        ASSERT_EQ(plain.size(), fast.size());
        EXPECT_EQ(std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(double)), 0);
        EXPECT_EQ(Digest(plain), c.digest);
    }
}

} // namespace
