// SPDX-License-Identifier: MIT
// Repeated measurements of one figure, summarised as median and minimum.
#pragma once

#include <algorithm>
#include <vector>

namespace tav::bench {

class Samples {
  public:
  void add(double value) { m_values.push_back(value); }
  bool empty() const { return m_values.empty(); }
  std::size_t size() const { return m_values.size(); }
  // The values in the order they were added.
  double at(std::size_t i) const { return m_values[i]; }

  // The middle value (the mean of the two middle ones for an even count);
  // 0 when there are none.
  double median() const
  {
    if (m_values.empty())
      return 0;
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    std::size_t const mid = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  }
  double min() const { return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end()); }
  double max() const { return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end()); }

  private:
  std::vector<double> m_values;
};

}
