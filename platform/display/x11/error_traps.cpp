// SPDX-License-Identifier: MIT
#include "platform/display/x11/error_traps.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <utility>

namespace tav::display::x11 {

namespace {

// Xlib's handler takes no data of ours, so the connections' stacks are
// found through this list: an entry lives exactly as long as its
// connection's ErrorTraps, and the list is empty with no connection open.
std::vector<std::pair<Display*, TrapStack const*>>& stacks()
{
  static std::vector<std::pair<Display*, TrapStack const*>> list;
  return list;
}

XErrorHandler g_before = nullptr;

int on_error(Display* display, XErrorEvent* error)
{
  ReportedError const e { error->error_code, error->request_code, error->resourceid, error->serial };
  for (auto const& [on, stack] : stacks())
    if (on == display && stack->catches(e))
      return 0;
  return g_before ? g_before(display, error) : 0;
}

bool matches(TrapRule const& rule, ReportedError const& e)
{
  bool const code = (rule.errors & error_bit(e.error_code)) != 0
      || (rule.extension_error != 0 && rule.extension_error == e.error_code);
  return code && (rule.request == 0 || rule.request == e.request)
      && (rule.resource == 0 || rule.resource == e.resource);
}

}

TrapRule gone_window(unsigned long window)
{
  return { error_bit(BadWindow) | error_bit(BadDrawable), 0, window };
}

TrapRule gone_picture(unsigned long picture, int bad_picture)
{
  return { 0, 0, picture, bad_picture };
}

TrapRule reading_gone_window(unsigned long window)
{
  return { error_bit(BadWindow), X_GetProperty, window };
}

TrapRule focus_on_unshown_window()
{
  return { error_bit(BadMatch), X_SetInputFocus, 0 };
}

TrapStack::Id TrapStack::push(TrapRule const& rule, unsigned long first)
{
  Id const id = m_next++;
  m_traps.push_back({ id, rule, first, std::nullopt });
  return id;
}

void TrapStack::pop(Id id, unsigned long last)
{
  for (Trap& t : m_traps)
    if (t.id == id)
      t.last = last;
}

bool TrapStack::catches(ReportedError const& e) const
{
  return std::any_of(m_traps.rbegin(), m_traps.rend(),
      [&](Trap const& t) { return e.serial >= t.first && (!t.last || e.serial <= *t.last) && matches(t.rule, e); });
}

void TrapStack::forget_answered(unsigned long processed)
{
  std::erase_if(m_traps, [processed](Trap const& t) { return t.last && *t.last <= processed; });
}

ErrorTraps::ErrorTraps(Display* display)
    : m_display(display)
{
  // One handler for the process; the one before it (X's default, which
  // prints and exits) keeps every error that no trap catches.
  if (XErrorHandler const before = XSetErrorHandler(on_error); before != on_error)
    g_before = before;
  stacks().emplace_back(display, &m_stack);
}

ErrorTraps::~ErrorTraps()
{
  std::erase_if(stacks(), [this](auto const& entry) { return entry.second == &m_stack; });
}

TrapStack::Id ErrorTraps::push(TrapRule const& rule)
{
  return m_stack.push(rule, NextRequest(m_display));
}

void ErrorTraps::pop(TrapStack::Id id)
{
  m_stack.pop(id, NextRequest(m_display) - 1);
  m_stack.forget_answered(LastKnownRequestProcessed(m_display));
}

}
