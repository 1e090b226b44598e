// SPDX-License-Identifier: MIT
// The input side of the terminal presenter: polling, reading, the signals'
// news, and Ctrl-Z.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/display/terminal/terminal_presenter.h"

namespace tav::display::terminal {

namespace {

Millis now_millis()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}

void TerminalPresenter::wait_input(std::vector<TimedEvent>& out)
{
  wait(out, std::nullopt);
}

void TerminalPresenter::wait_input_until(std::vector<TimedEvent>& out, Millis until)
{
  wait(out, until);
}

void TerminalPresenter::wait(std::vector<TimedEvent>& out, std::optional<Millis> until)
{
  size_t const before = out.size();
  while (out.size() == before) {
    if (m_state != State::Open || m_input == Input::Gone) {
      out.push_back({ HangupEvent {}, now_millis() });
      return;
    }
    // Without a pending escape sequence or a timer there is nothing to
    // time, so the process sleeps in the kernel until input or a signal
    // arrives.
    int timeout = -1;
    if (auto const deadline = m_decoder->deadline())
      timeout = static_cast<int>(std::clamp<Millis>(*deadline - now_millis(), 0, INT_MAX));
    if (until) {
      Millis const left = *until - now_millis();
      if (left <= 0)
        return;
      timeout = timeout < 0 ? static_cast<int>(std::min<Millis>(left, INT_MAX))
                            : std::min(timeout, static_cast<int>(std::min<Millis>(left, INT_MAX)));
    }
    pollfd fds[2] { { STDIN_FILENO, POLLIN, 0 }, { m_signals->wake_fd(), POLLIN, 0 } };
    int const ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN)
        hang_up(now_millis(), out);
      continue;
    }
    if (fds[1].revents & POLLIN)
      handle_news(out);
    Millis const now = now_millis();
    if (fds[0].revents & POLLIN)
      read_input(now, out);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
      hang_up(now, out);
    if (auto const deadline = m_decoder->deadline(); deadline && now >= *deadline)
      m_decoder->expire(now, out);
  }
}

void TerminalPresenter::read_input(Millis now, std::vector<TimedEvent>& out)
{
  if (m_input == Input::Gone)
    return;
  // Non-blocking only while reading: standard output is usually the same open
  // terminal, and curses must never see its writes refused.
  fcntl(STDIN_FILENO, F_SETFL, m_shell_state->flags | O_NONBLOCK);
  char bytes[4096];
  for (int round = 0; round < 16; ++round) {
    ssize_t const n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
      m_decoder->feed({ bytes, static_cast<size_t>(n) }, now, out);
      if (static_cast<size_t>(n) < sizeof bytes)
        break;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    hang_up(now, out);
    break;
  }
  fcntl(STDIN_FILENO, F_SETFL, m_shell_state->flags);
}

void TerminalPresenter::hang_up(Millis now, std::vector<TimedEvent>& out)
{
  if (m_input == Input::Gone)
    return;
  if (auto const deadline = m_decoder->deadline())
    m_decoder->expire(std::max(now, *deadline), out);
  m_input = Input::Gone;
  out.push_back({ HangupEvent {}, now });
}

void TerminalPresenter::handle_news(std::vector<TimedEvent>& out)
{
  SignalNews news = m_signals->take_news();
  bool repaint = false;
  if (news.given_back) {
    // A handler wrote the restore sequence and put the shell's modes back
    // before the process stopped; curses still thinks it has the terminal.
    m_mouse = MouseReporting::Off;
    m_title_stack = TitleStack::Untouched;
    endwin();
    m_signals->set_armed(SignalTrap::Armed::No);
    come_back();
    news.resized = true;
    repaint = true;
  } else if (news.stop_requested) {
    suspend();
    // The continue that ended the stop is part of it; a resize while stopped
    // is only noticed now.
    news.resized = true;
    m_signals->take_news();
    repaint = true;
  } else if (news.continued) {
    // Stopped and continued from outside: whoever had the terminal meanwhile
    // may have changed its modes and its screen.
    resume_modes();
    repaint = true;
  }
  Millis const now = now_millis();
  if (news.resized) {
    // Between the signals the terminal may have been smaller and lost what
    // it showed, even when its size is back where it was: every cell must
    // be sent again.
    clearok(curscr, TRUE);
    if (update_size())
      out.push_back({ ResizeEvent {}, now });
    else
      repaint = true;
  }
  if (repaint)
    out.push_back({ RepaintEvent {}, now });
}

void TerminalPresenter::suspend()
{
  mouse_off();
  pop_title();
  endwin();
  m_signals->set_armed(SignalTrap::Armed::No);

  m_signals->stop_process();
  come_back();
}

void TerminalPresenter::come_back()
{
  m_signals->set_armed(SignalTrap::Armed::Yes);
  clearok(curscr, TRUE);
  doupdate();
  keypad(stdscr, TRUE);
  set_title(m_title);
  mouse_on();
}

void TerminalPresenter::resume_modes()
{
  reset_prog_mode();
  keypad(stdscr, TRUE);
  if (m_mouse == MouseReporting::On)
    emit(mouse_on_sequence);
  if (m_title_stack == TitleStack::Pushed)
    emit(title_sequence(m_title, m_encoding));
  clearok(curscr, TRUE);
  doupdate();
}

}
