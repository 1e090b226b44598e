#include "platform/gpi/fonts.h"

#include <map>

#include "platform/core/system.h"

namespace tav::gpi {

namespace {

std::map<std::string, FaceMetrics, std::less<>> default_faces()
{
  return {
    { "Courier", { 8, 14 } },
    { "System VIO", { 8, 14 } },
    { "System Proportional", { 8, 14 } },
  };
}

std::map<std::string, FaceMetrics, std::less<>>& faces()
{
  static auto table = default_faces();
  return table;
}

}

std::string face_of(std::string_view font_name_size)
{
  auto const dot = font_name_size.find('.');
  std::string_view face = dot == std::string_view::npos ? std::string_view {} : font_name_size.substr(dot + 1);
  if (auto const nul = face.find('\0'); nul != std::string_view::npos)
    face = face.substr(0, nul);
  return face.empty() ? std::string("System Proportional") : std::string(face);
}

FaceMetrics metrics_of(std::string_view face)
{
  auto const& table = faces();
  if (auto const it = table.find(face); it != table.end())
    return it->second;
  return table.find("System Proportional")->second;
}

void set_face_metrics(std::string_view face, FaceMetrics metrics)
{
  faces()[std::string(face)] = metrics;
}

void reset_face_metrics()
{
  faces() = default_faces();
}

std::string font_of_window(HWND hwnd)
{
  for (auto* w = core::find_window(hwnd); w; w = core::find_window(w->parent)) {
    if (!w->font.empty())
      return w->font;
    if (w->handle == HWND_DESKTOP)
      break;
  }
  return {};
}

}
