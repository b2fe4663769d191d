#include "engine/solver/LocalSearch.h"

#include <algorithm>

namespace SolverDetail {

bool LocalSearch::chainFrom(int c, int t1, int bound)
{
    m_inChain.assign(static_cast<size_t>(m_pb.classCount()), 0);
    m_bestChain.clear();
    m_bestChainDelta = bound;
    m_inChain[static_cast<size_t>(c)] = 1;
    for (int t2 = 0; t2 < S; ++t2) {
        if (t2 == t1 || !movable(c, t2) || !fits(c, t1, t2))
            continue;
        m_chainNodes = 0;
        m_chainDelta = swapDelta(c, t1, t2).weighted(m_weight);
        swap(c, t1, t2);
        m_chain.assign(1, ChainStep{c, t1, t2});
        // Either lesson moved may have double-booked its teacher.
        extendChain(c, t1, 1);
        extendChain(c, t2, 1);
        swap(c, t1, t2);
    }
    // A chain of one swap is a single swap, which did not help.
    return m_bestChain.size() > 1;
}

void LocalSearch::extendChain(int k, int x, int depth)
{
    const int u = m_cell[static_cast<size_t>(k * S + x)];
    if (u == -1)
        return;
    int id = -1;
    for (const int t : unit(u).teachers)
        if (teacherAt(t, x) > 1)
            id = t;
    if (id == -1)
        return;
    for (const int next : m_classesOf[static_cast<size_t>(id)]) {
        if (m_inChain[static_cast<size_t>(next)] || !movable(next, x))
            continue;
        const int v = m_cell[static_cast<size_t>(next * S + x)];
        if (v == -1 || std::find(unit(v).teachers.begin(), unit(v).teachers.end(), id) == unit(v).teachers.end())
            continue;
        for (int y = 0; y < S; ++y) {
            if (y == x || teacherAt(id, y) > 0 || !movable(next, y) || !fits(next, x, y))
                continue;
            if (++m_chainNodes > kChainNodes)
                return;
            const int delta = swapDelta(next, x, y).weighted(m_weight);
            swap(next, x, y);
            m_chainDelta += delta;
            m_chain.push_back(ChainStep{next, x, y});
            m_inChain[static_cast<size_t>(next)] = 1;
            if (m_chainDelta < m_bestChainDelta) {
                m_bestChainDelta = m_chainDelta;
                m_bestChain = m_chain;
            }
            // The lesson now in (next, x) may double-book its teacher in turn.
            if (depth + 1 < kChainDepth)
                extendChain(next, x, depth + 1);
            m_inChain[static_cast<size_t>(next)] = 0;
            m_chain.pop_back();
            m_chainDelta -= delta;
            swap(next, x, y);
        }
    }
}

} // namespace SolverDetail
