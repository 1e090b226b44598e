// SPDX-License-Identifier: MIT
// The floor of the window benchmark: about the least an Xlib program does to
// put a frame on the screen. It opens a 1024 x 768 window, puts one whole
// frame of pixels into it as an X image when it is exposed, and on Down or
// Up puts a band of two 16-pixel rows 728 pixels wide (what the headlines
// list changes when its selection moves). On F5 it does the least that
// showing the headlines takes: it reads items.txt whole into fresh memory
// (one read into pages put in place at once) and puts a box of the
// dialog's size; Escape lets the memory go and puts the frame back. It
// sleeps in the X event wait.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr int k_width = 1024, k_height = 768;
constexpr int k_band_x = 148, k_band_y = 260, k_band_w = 728, k_band_h = 32;
// Where the headlines dialog stands in tavrine-gui's window, about.
constexpr int k_box_x = 8, k_box_y = 486, k_box_w = 736, k_box_h = 268;

// The file's bytes in fresh memory: what the dialog's list must hold.
struct Loaded {
  void* at { MAP_FAILED };
  std::size_t size { 0 };
};

Loaded load(char const* path)
{
  Loaded loaded;
  int const fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st { };
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    if (fd >= 0)
      close(fd);
    return loaded;
  }
  loaded.size = static_cast<std::size_t>(st.st_size);
  loaded.at = mmap(nullptr, loaded.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (loaded.at != MAP_FAILED) {
    std::size_t done = 0;
    while (done < loaded.size) {
      ssize_t const n = read(fd, static_cast<char*>(loaded.at) + done, loaded.size - done);
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return loaded;
}

// A picture of w x h pixels, each the colour the function gives it.
template <typename Colour> std::vector<std::uint32_t> picture(int w, int h, Colour colour)
{
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      pixels[static_cast<std::size_t>(y * w + x)] = colour(x, y);
  }
  return pixels;
}

// The picture as an X image of its rows, which stay the vector's.
XImage* image_of(Display* display, std::vector<std::uint32_t>& pixels, int w, int h)
{
  return XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 24, ZPixmap, 0,
      reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
}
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
  std::vector<std::uint32_t> pixels = picture(
      k_width, k_height, [](int x, int y) { return y < 20 ? 0x000080u : ((x / 6 + y / 16) % 7 ? 0xC0C0C0u : 0u); });
  XImage* image = image_of(display, pixels, k_width, k_height);
  std::vector<std::uint32_t> box = picture(
      k_box_w, k_box_h, [](int x, int y) { return y < 20 ? 0xC0C0C0u : ((x / 7 + y / 15) % 5 ? 0xFFFFFFu : 0u); });
  XImage* box_image = image_of(display, box, k_box_w, k_box_h);
  GC const gc = DefaultGC(display, screen);
  XMapWindow(display, window);
  bool down = false;
  Loaded loaded;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, k_width, k_height);
    } else if (event.type == KeyPress) {
      KeySym const sym = XLookupKeysym(&event.xkey, 0);
      if (sym == XK_F5 && loaded.at == MAP_FAILED) {
        loaded = load("items.txt");
        XPutImage(display, window, gc, box_image, 0, 0, k_box_x, k_box_y, k_box_w, k_box_h);
      } else if (sym == XK_Escape && loaded.at != MAP_FAILED) {
        munmap(loaded.at, loaded.size);
        loaded = {};
        XPutImage(display, window, gc, image, k_box_x, k_box_y, k_box_x, k_box_y, k_box_w, k_box_h);
      } else if ((sym == XK_Down && !down) || (sym == XK_Up && down)) {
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
  box_image->data = nullptr;
  XDestroyImage(box_image);
  XCloseDisplay(display);
  return 0;
}
