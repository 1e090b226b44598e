/*
 * Holds at most one installed presenter; taking it moves it out, so the next take opens the
 * terminal unless another was installed.
 */
#include "platform/display/backend.h"

namespace tav::display {

namespace {
std::unique_ptr<Presenter>& installed()
{
  static std::unique_ptr<Presenter> presenter;
  return presenter;
}
}

void install_presenter(std::unique_ptr<Presenter> presenter)
{
  installed() = std::move(presenter);
}

std::unique_ptr<Presenter> take_presenter(std::string& error)
{
  if (installed())
    return std::move(installed());
  return open_terminal_presenter(error);
}

}
