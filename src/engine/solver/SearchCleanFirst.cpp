#include "engine/solver/Search.h"

#include "engine/solver/LocalSearch.h"

#include <algorithm>
#include <cstdio>

namespace SolverDetail {

// The quick search without spread, or else the model without spread, near
// the quick search's best timetable, comes first; its answer is then moved
// towards spread by the local search, never into a clash. What comes back is clash-free, every lesson placed:
// the answer given when the time runs out while spread is pursued.
Search::Result Search::cleanFirst(std::vector<int>& clean)
{
    const auto began = Clock::now();
    std::vector<int> grid;
    if (quickWithoutSpread(grid)) {
        report(QStringLiteral("分散课时"));
        polishSpread(grid);
        clean = std::move(grid);
        return Result::Sat;
    }
    const Result r = solveLevel(Level{false, false, false}, grid);
    if (trace())
        std::fprintf(stderr, "clash-free first: %s, %.3f s\n",
                     r == Result::Sat ? "found" : r == Result::Unsat ? "impossible" : "not found",
                     std::chrono::duration<double>(Clock::now() - began).count());
    if (r != Result::Sat)
        return r;
    report(QStringLiteral("分散课时"));
    polishSpread(grid);
    clean = std::move(grid);
    return r;
}

// The quick search's best timetable (spread, a few clashes left) searched
// again without spread: clashes are cleared in milliseconds where the whole
// school's model takes a good part of a second to build.
bool Search::quickWithoutSpread(std::vector<int>& grid)
{
    if (!m_greedyIsLocalBest || !m_request.localSearch)
        return false;
    const auto began = Clock::now();
    grid = m_greedy;
    LocalSearch search(m_pb, m_units, m_seed + 2, false);
    bool solved = search.run(grid, 200000, [this] { return m_stop.stopped() || m_stop.timedOut(); }) && rulesHold(grid);
    if (!solved && restartWithoutSpread(grid, search.bestCost()))
        solved = rulesHold(grid);
    if (trace())
        std::fprintf(stderr, "clash-free by the quick search without spread: %s, %.3f s\n", solved ? "found" : "not found",
                     std::chrono::duration<double>(Clock::now() - began).count());
    return solved;
}

bool Search::restartWithoutSpread(std::vector<int>& grid, int lastBest)
{
    // Few enough clashes left that the search was close; and tries enough
    // to free most runs stuck on their last clashes (a try takes 0.1–0.5 s
    // on 72–144 classes), but fewer on smaller schools, where the model is
    // quick: where combined lessons cannot move, tries stay stuck and the
    // model answers (36 classes: six tries took 4.2 s, the model 1.8 s).
    // A count, not the clock, so that a seed gives the same timetable on
    // every machine.
    constexpr int kNearlyClean = 30;
    constexpr int kMostTries = 8;
    constexpr int kClassesPerTry = 18;
    constexpr std::int64_t kPatience = 20000;
    if (lastBest > kNearlyClean || !m_request.localSearch)
        return false;
    const int tries = std::clamp(m_pb.classCount() / kClassesPerTry, 1, kMostTries);
    for (int i = 0; i < tries; ++i) {
        if (m_stop.stopped() || m_stop.timedOut())
            return false;
        const std::uint32_t seed = m_seed + 101u + static_cast<std::uint32_t>(i) * 7919u;
        std::vector<int> work = greedyTimetable(m_pb, m_units, seed, false);
        LocalSearch search(m_pb, m_units, seed, false);
        search.setPatience(kPatience);
        const bool solved = search.run(work, 200000, [this] { return m_stop.stopped() || m_stop.timedOut(); });
        if (trace())
            std::fprintf(stderr, "quick search without spread, try %d: best cost %d\n", i + 2, search.bestCost());
        if (solved) {
            grid = std::move(work);
            return true;
        }
    }
    return false;
}

} // namespace SolverDetail
