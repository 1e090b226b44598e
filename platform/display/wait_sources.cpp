// SPDX-License-Identifier: MIT
#include "platform/display/wait_sources.h"

#include <algorithm>
#include <cerrno>

namespace tav::display {

namespace {

std::vector<WaitSource*>& sources()
{
  // Built on the first call, so a source may register while other static objects are still being
  // initialised.
  static std::vector<WaitSource*> all;
  return all;
}

}

void add_wait_source(WaitSource* source)
{
  // A null source or one already listed changes nothing, so each is prepared and dispatched once
  // per wait.
  if (source && std::find(sources().begin(), sources().end(), source) == sources().end())
    sources().push_back(source);
}

void remove_wait_source(WaitSource* source)
{
  std::erase(sources(), source);
}

std::span<WaitSource* const> wait_sources()
{
  return sources();
}

bool poll_with_sources(std::vector<pollfd>& fds, int timeout_ms, std::function<bool()> const& held_already)
{
  std::size_t const own = fds.size();
  // Each source's descriptors follow the caller's, in the sources' order.
  std::vector<WaitSource*> const served(sources().begin(), sources().end());
  // With two descriptors of the caller and sources appending one and three, first holds 2, 3, 6:
  // source i owns first[i] up to first[i + 1].
  std::vector<std::size_t> first;
  first.reserve(served.size() + 1);
  for (WaitSource* source : served) {
    first.push_back(fds.size());
    source->prepare(fds, timeout_ms);
  }
  first.push_back(fds.size());
  if (held_already && held_already())
    timeout_ms = 0;
  int const ready = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout_ms);
  // After a failed poll, EINTR included, revents must not be read as readiness; sources are still
  // dispatched, with nothing marked ready.
  if (ready < 0)
    for (pollfd& fd : fds)
      fd.revents = 0;
  bool work = false;
  for (std::size_t i = 0; i < served.size(); ++i) {
    // A source taken out while another was served is not served again.
    if (std::find(sources().begin(), sources().end(), served[i]) == sources().end())
      continue;
    std::span<pollfd const> const mine(fds.data() + first[i], first[i + 1] - first[i]);
    // dispatch stands left of the ||, so earlier work never short-circuits a later source.
    work = served[i]->dispatch(mine) || work;
  }
  fds.resize(own);
  return work;
}

}
