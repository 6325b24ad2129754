// What one call and return costs the processor at a given recursion depth,
// without any parsing: a chain of twelve objects whose virtual functions call
// the next one, round and round, like the twelve valued rules of one
// parenthesis level. Below the depth of the processor's return address stack
// every return is predicted; deeper, the returns beyond it are not.
//
//   call_depth [DEPTH...]      default depths: 8 16 24 32 48 64 128 1000 3000
//
// Prints the time per call (the call, its return and a trivial body), the
// median of nine runs.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Link {
    virtual ~Link() = default;
    virtual long Descend(int depth) const = 0;
    const Link* next = nullptr;
};

template <int K>
struct Step final : Link {
    long Descend(int depth) const override
    {
        if (depth <= 0)
            return K;
        long below = next->Descend(depth - 1);
        // Keeps the call from being turned into a jump.
        asm volatile("" : "+r"(below));
        return below + K;
    }
};

template <int... K>
std::array<std::unique_ptr<Link>, sizeof...(K)> MakeChain(std::integer_sequence<int, K...>)
{
    return {std::unique_ptr<Link>(new Step<K>)...};
}

} // namespace

int main(int argc, char** argv)
{
    auto chain = MakeChain(std::make_integer_sequence<int, 12>());
    for (std::size_t i = 0; i < chain.size(); ++i)
        chain[i]->next = chain[(i + 1) % chain.size()].get();

    std::vector<int> depths;
    for (int i = 1; i < argc; ++i)
        depths.push_back(std::atoi(argv[i]));
    if (depths.empty())
        depths = {8, 16, 24, 32, 48, 64, 128, 1000, 3000};

    std::printf("%8s %12s\n", "depth", "ns per call");
    long sink = 0;
    for (const int depth : depths) {
        if (depth <= 0)
            continue;
        const int rounds = std::max(1, 3'000'000 / depth);
        std::vector<double> perCall;
        for (int run = 0; run < 9; ++run) {
            const auto start = std::chrono::steady_clock::now();
            for (int r = 0; r < rounds; ++r)
                sink += chain[0]->Descend(depth);
            const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
            perCall.push_back(elapsed.count() / rounds / depth);
        }
        std::nth_element(perCall.begin(), perCall.begin() + 4, perCall.end());
        std::printf("%8d %12.2f\n", depth, perCall[4]);
    }
    // The results are used, so that the calls are made.
    asm volatile("" : : "r"(sink));
    return 0;
}
