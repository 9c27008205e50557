// The process's memory, sampled through a long run: the samples taken after
// a warm-up must stay within a tolerance of the first of them.
#ifndef SOAK_MEMORY_WATCH_H
#define SOAK_MEMORY_WATCH_H

#include <string>

namespace Soak
{
// VmRSS of this process in KiB, or -1 when /proc cannot tell.
long ReadResidentKiB();
// The same from a /proc/<pid>/status text.
long ParseResidentKiB(const std::string& i_statusText);
// The bytes the process's heap holds allocated now, in KiB, as the
// sanitizers' allocator counts them (the soak is built with LeakSanitizer);
// -1 in a build without one.
long ReadHeapInUseKiB();

class MemoryWatch
{
public:
    // The first sample sets the baseline.
    void Sample(unsigned i_frame, long i_residentKiB);

    bool HasBaseline() const { return m_baselineKiB >= 0; }
    unsigned GetBaselineFrame() const { return m_baselineFrame; }
    long GetBaselineKiB() const { return m_baselineKiB; }
    long GetLatestKiB() const { return m_latestKiB; }
    long GetMaximumKiB() const { return m_maximumKiB; }
    unsigned GetMaximumFrame() const { return m_maximumFrame; }
    // How far the highest sample lies above the baseline (0 when below).
    long GetGrowthKiB() const;

private:
    unsigned m_baselineFrame = 0;
    long m_baselineKiB = -1;
    long m_latestKiB = -1;
    long m_maximumKiB = -1;
    unsigned m_maximumFrame = 0;
};
}

#endif
