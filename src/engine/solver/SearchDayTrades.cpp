#include "engine/solver/Search.h"

#include <cstdint>
#include <cstdio>
#include <set>

namespace SolverDetail {

namespace {
constexpr std::int64_t kDayTradeConflicts = 20000; // a day's trade gives up after these
} // namespace

// Where the trades of a few classes find nothing, one day of every class
// may change, as long as more of the day's cells end as they were; on the
// other days each cell that is as it was stays. A lesson moved within a
// day can set off moves along a chain of teachers through more classes
// than any few; freed together, they can all go back at once.
bool Search::tradeDays(SatModel& model, const std::vector<int>& hard, const std::vector<Keep>& start,
                       std::vector<char>& held, std::vector<int>& grid)
{
    const int P = m_pb.periodCount;
    bool found = false;
    // A day is not tried again while its changed cells number what they
    // did when it last found nothing.
    std::set<std::pair<int, int>> fruitless; // (day, its changed cells)
    bool again = true;
    while (again) {
        again = false;
        for (int d = 0; d < m_pb.dayCount && !again; ++d) {
            if (m_stop.stopped() || m_stop.timedOut())
                return found;
            std::vector<int> assumptions = hard;
            std::vector<int> lost; // a lesson of the day not where it was
            int changed = 0;
            for (size_t i = 0; i < start.size(); ++i) {
                if (start[i].slot / P == d) {
                    lost.push_back(-start[i].lit);
                    changed += held[i] ? 0 : 1;
                } else if (held[i]) {
                    assumptions.push_back(start[i].lit);
                }
            }
            if (changed == 0 || !fruitless.insert({d, changed}).second)
                continue;
            report(QStringLiteral("减少改动"), 0, true);
            const Result r = tradeFewer(model, assumptions, lost, changed, kDayTradeConflicts, start, held, grid);
            if (trace())
                std::fprintf(stderr, "day trade, day %d: %d changed, %s\n", d, changed,
                             r == Result::Sat ? "fewer" : r == Result::Unsat ? "no fewer" : "unfinished");
            if (r == Result::Sat)
                found = again = true;
            // A day out of conflicts is seldom followed by one that finds
            // fewer (far from the start, every day is wide): it ends them.
            if (r == Result::Unknown)
                return found;
        }
    }
    return found;
}

} // namespace SolverDetail
