// SPDX-License-Identifier: MIT
#include "platform/display/raster/preparation_aside.h"

#include <signal.h>
#include <sys/mman.h>

namespace tav::display::raster {

namespace {

// Measuring a face and drawing its glyphs needs little stack; the rest of
// the thread's default 8 MB of address space would only be reserved. Its
// lowest page is a guard.
constexpr std::size_t k_stack_bytes = 512 * 1024;
constexpr std::size_t k_guard_bytes = 4096;

}

PreparationAside::PreparationAside(GlyphSource const& source)
{
  // The stack is the object's own, not the thread library's, which would
  // keep it, and the pages the thread touched, for a thread to come.
  void* const stack
      = mmap(nullptr, k_stack_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED)
    return;
  mprotect(stack, k_guard_bytes, PROT_NONE);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    munmap(stack, k_stack_bytes);
    return;
  }
  pthread_attr_setstack(&attributes, stack, k_stack_bytes);
  // The thread takes no signal: they stay the main thread's, whose waits
  // they end.
  sigset_t all, was;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &was);
  m_running = pthread_create(
                  &m_thread, &attributes, &PreparationAside::run, const_cast<void*>(static_cast<void const*>(&source)))
      == 0;
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  pthread_attr_destroy(&attributes);
  if (m_running)
    m_stack = stack;
  else
    munmap(stack, k_stack_bytes);
}

void PreparationAside::finish()
{
  if (!m_running)
    return;
  m_running = false;
  pthread_join(m_thread, nullptr);
  munmap(m_stack, k_stack_bytes);
  m_stack = nullptr;
}

void* PreparationAside::run(void* source)
{
  // What could not be made ready here (memory ran short) is made ready at
  // its first use, where running short is reported.
  try {
    static_cast<GlyphSource const*>(source)->prepare();
  } catch (...) {
  }
  return nullptr;
}

}
