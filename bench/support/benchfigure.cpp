/*
 * Keeps the raw samples in the order they came and works out each quantile on request from a
 * sorted copy.
 */
#include "benchfigure.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

void BenchFigure::add(const QElapsedTimer &timer)
{
    m_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
}

double BenchFigure::quantile(double q) const
{
    if (m_ms.empty())
        return 0;
    std::vector<double> sorted = m_ms;
    std::sort(sorted.begin(), sorted.end());
    // Takes an actual sample, with no interpolation: of 40 samples, q = 0.5 picks index 20, the
    // 21st smallest. The cap matters for q = 1, where the index 40 would lie past the end.
    return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
}

void BenchFigure::print(QTextStream &out, const QString &name, const QString &goal) const
{
    const auto ms = [](double value) { return QString::number(value, 'f', 2); };
    out << name << ": ";
    if (m_ms.empty()) {
        out << "no runs\n";
    } else {
        // Needs at least one sample, since both iterators are dereferenced below.
        const auto [low, high] = std::minmax_element(m_ms.begin(), m_ms.end());
        out << "median " << ms(median()) << " ms (min " << ms(*low) << ", p25 "
            << ms(quantile(0.25)) << ", p75 " << ms(quantile(0.75)) << ", p90 " << ms(quantile(0.9))
            << ", p95 " << ms(quantile(0.95)) << ", max " << ms(*high) << "; " << m_ms.size()
            << " runs)";
        if (!goal.isEmpty())
            out << ", goal " << goal;
        out << '\n';
    }
    out.flush();
}
