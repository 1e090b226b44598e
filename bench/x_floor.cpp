// The floor of the window benchmark: about the least an Xlib program does to
// put a frame on the screen. It opens a 1024 x 768 window, puts one whole
// frame of pixels into it as an X image when it is exposed, and on Down or
// Up puts a band of two 16-pixel rows 728 pixels wide (what the headlines
// list changes when its selection moves). It sleeps in the X event wait.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr int k_width = 1024, k_height = 768;
constexpr int k_band_x = 148, k_band_y = 260, k_band_w = 728, k_band_h = 32;
}

int main()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 1;
  int const screen = DefaultScreen(display);
  Window const window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, k_width, k_height, 0, 0, BlackPixel(display, screen));
  XSelectInput(display, window, ExposureMask | KeyPressMask);
  XStoreName(display, window, "floor");
  Atom wm_delete = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &wm_delete, 1);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(k_width) * k_height);
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x)
      pixels[static_cast<std::size_t>(y * k_width + x)] = y < 20 ? 0x000080u : ((x / 6 + y / 16) % 7 ? 0xC0C0C0u : 0u);
  }
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
      reinterpret_cast<char*>(pixels.data()), k_width, k_height, 32, k_width * 4);
  GC const gc = DefaultGC(display, screen);
  XMapWindow(display, window);
  bool down = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, k_width, k_height);
    } else if (event.type == KeyPress) {
      KeySym const sym = XLookupKeysym(&event.xkey, 0);
      if ((sym == XK_Down && !down) || (sym == XK_Up && down)) {
        down = !down;
        for (int y = k_band_y; y < k_band_y + k_band_h; ++y) {
          for (int x = k_band_x; x < k_band_x + k_band_w; ++x)
            pixels[static_cast<std::size_t>(y * k_width + x)] ^= 0xFFFFFFu;
        }
        XPutImage(display, window, gc, image, k_band_x, k_band_y, k_band_x, k_band_y, k_band_w, k_band_h);
      }
    } else if (event.type == ClientMessage) {
      break;
    }
    XFlush(display);
  }
  image->data = nullptr;
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
