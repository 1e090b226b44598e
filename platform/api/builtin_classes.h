// SPDX-License-Identifier: MIT
// The composition root of the built-in classes: the one place that knows
// every layer's window procedures and hooks, and installs them when the
// window system starts.
#pragma once

namespace tav::api {

// Registers the desktop and the predefined classes (frame, title bar,
// menu, static text, push button, list box) under their class_names.h
// names, and has the message loop translate the frames' accelerator keys.
void register_builtin_classes();

}
