/*
 * Fills the system's class table with the built-in window procedures; registering a name again
 * replaces its entry.
 */
#include "platform/core/builtin_classes.h"

#include "platform/controls/button.h"
#include "platform/controls/list_box.h"
#include "platform/controls/menu.h"
#include "platform/controls/static_text.h"
#include "platform/core/desktop.h"
#include "platform/frame/frame_window.h"
#include "platform/frame/title_bar.h"

namespace tav::core {

void register_builtin_classes(System& sys)
{
  auto add = [&](std::string name, PFNWP proc, ULONG style) { sys.classes[name] = { name, proc, style, 0 }; };
  // The names must equal those in class_names.h: the desktop code, for one, knows a menu by its
  // class name "#4".
  add("#desktop", desktop_proc, 0);
  add("#1", frame::frame_proc, 0);
  add("#3", controls::button_proc, 0);
  add("#4", controls::menu_proc, 0);
  add("#5", controls::static_proc, 0);
  add("#7", controls::list_box_proc, 0);
  add("#9", frame::title_bar_proc, 0);
}

}
