// SPDX-License-Identifier: MIT
// The anchor of the window benchmark: about the least an SDL2 + SDL2_ttf
// program does to show text. It opens a 1024 x 768 window, draws 13 lines of
// 77 characters in the face given as its argument (8 points at 96 dpi), and
// shows them; F5 draws 13 other lines; it sleeps in SDL's event wait between.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>

namespace {

void draw(SDL_Window* window, TTF_Font* font, int first)
{
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0x80));
  for (int line = 0; line < 13; ++line) {
    std::string text;
    for (int i = 0; i < 77; ++i)
      text += static_cast<char>('!' + (first + line * 7 + i) % 90);
    SDL_Surface* row = TTF_RenderText_Shaded(font, text.c_str(), { 0xC0, 0xC0, 0xC0, 0xFF }, { 0, 0, 0x80, 0xFF });
    SDL_Rect at { 10, 40 + line * 16, 0, 0 };
    SDL_BlitSurface(row, nullptr, surface, &at);
    SDL_FreeSurface(row);
  }
  SDL_UpdateWindowSurface(window);
}

}

int main(int argc, char* argv[])
{
  if (argc < 2)
    return 2;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0)
    return 1;
  TTF_Font* font = TTF_OpenFontDPI(argv[1], 8, 96, 96);
  SDL_Window* window = SDL_CreateWindow("anchor", 0, 0, 1024, 768, 0);
  if (!font || !window)
    return 1;
  draw(window, font, 0);
  int first = 0;
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT)
      break;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F5)
      draw(window, font, first ^= 1);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
      SDL_UpdateWindowSurface(window);
  }
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
