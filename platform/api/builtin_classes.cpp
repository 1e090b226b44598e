// SPDX-License-Identifier: MIT
#include "platform/api/builtin_classes.h"

#include "platform/controls/button.h"
#include "platform/controls/desktop.h"
#include "platform/controls/list_box.h"
#include "platform/controls/menu.h"
#include "platform/controls/static_text.h"
#include "platform/core/system.h"
#include "platform/frame/accelerators.h"
#include "platform/frame/frame_window.h"
#include "platform/frame/title_bar.h"

namespace tav::api {

// Binds each predefined class name to the window procedure that serves it, with zero for both
// class style and window data, and then sets the accelerator translator as the message filter.
// WinInitialize calls it once the system has started, before offering accessibility and before
// returning the anchor block.
void register_builtin_classes()
{
  auto add = [](char const* name, PFNWP proc) { core::register_class({ name, proc, 0, 0 }); };
  add(core::desktop_class, controls::desktop_proc);
  add(core::frame_class, frame::frame_proc);
  add(core::button_class, controls::button_proc);
  add(core::menu_class, controls::menu_proc);
  add(core::static_class, controls::static_proc);
  add(core::list_box_class, controls::list_box_proc);
  add(core::title_bar_class, frame::title_bar_proc);
  core::set_message_filter(frame::translate_accelerator);
}

}
