// SPDX-License-Identifier: MIT
#include "platform/display/x11/server_reads.h"

#include <algorithm>

namespace tav::display::x11 {

void ServerReads::sent(unsigned long request, raster::PixelRect area)
{
  if (area.empty())
    return;
  if (m_awaited.size() == k_most_awaited)
    m_awaited.erase(m_awaited.begin());
  m_awaited.push_back({ request, area });
}

void ServerReads::read(unsigned long request)
{
  // Request numbers only grow on a connection, and reports come in the
  // order of the requests.
  auto const done
      = std::find_if(m_awaited.begin(), m_awaited.end(), [request](Put const& p) { return p.request > request; });
  for (auto it = m_awaited.begin(); it != done; ++it)
    m_read.push_back(it->area);
  m_awaited.erase(m_awaited.begin(), done);
}

std::vector<raster::PixelRect> ServerReads::take_read()
{
  std::vector<raster::PixelRect> out;
  out.swap(m_read);
  return out;
}

}
