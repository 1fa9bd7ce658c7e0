#pragma once

#include <QString>

#include <vector>

class QElapsedTimer;
class QTextStream;

// The samples of one figure, in milliseconds, and the line that sums them up.
class BenchFigure
{
public:
    void add(double ms) { m_ms.push_back(ms); }
    // The time since the timer was started.
    void add(const QElapsedTimer &timer);
    // Every sample of `other`.
    void append(const BenchFigure &other)
    {
        m_ms.insert(m_ms.end(), other.m_ms.begin(), other.m_ms.end());
    }

    bool isEmpty() const { return m_ms.empty(); }
    // The value below which a share `q` (0 to 1) of the samples lie.
    double quantile(double q) const;
    double median() const { return quantile(0.5); }

    // "name: median … ms (min …, p25 …, p75 …, p90 …, p95 …, max …; N runs), goal …"
    void print(QTextStream &out, const QString &name, const QString &goal = {}) const;

private:
    std::vector<double> m_ms;
};
