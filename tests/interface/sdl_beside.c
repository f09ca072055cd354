/* A program that uses SDL itself and links libglifoza: its own SDL calls reach the real SDL
 * library (libglifoza loads SDL only for its windows and exports no SDL_ name), and a glifoza
 * screen works beside its own SDL window.
 *   sdl_beside headless            SDL's video with the program's own driver (dummy in the
 *                                  test), a hidden window, and a headless glifoza screen
 *   sdl_beside window PICTURE      the same with a glifoza window: its picture saved to
 *                                  PICTURE, then a wait for a key in it
 * Prints what it checked; the exit status is 0 when everything held. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <glifoza/glifoza.h>
#include <stdio.h>
#include <string.h>

static int failures;

static void Check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAIL", what);
  if (!ok) ++failures;
}

/* The file the function's code comes from. */
static const char* FileOf(void* function) {
  Dl_info info;
  return dladdr(function, &info) && info.dli_fname ? info.dli_fname : "";
}

int main(int argc, char** argv) {
  const int window = argc > 2 && strcmp(argv[1], "window") == 0;
  const char* picture = window ? argv[2] : NULL;

  Check(strstr(FileOf((void*)SDL_Init), "libSDL2") != NULL, "SDL_Init is libSDL2's");
  Check(strstr(FileOf((void*)SDL_CreateWindow), "libSDL2") != NULL,
        "SDL_CreateWindow is libSDL2's");
  Check(dlsym(RTLD_DEFAULT, "SDL_Init") == (void*)SDL_Init, "the process has one SDL_Init");
  Check(strstr(FileOf((void*)glz_open), "libglifoza.so") != NULL, "glz_open is libglifoza's");
  SDL_version linked;
  SDL_GetVersion(&linked);
  Check(linked.major == SDL_MAJOR_VERSION && linked.minor >= SDL_MINOR_VERSION,
        "SDL_GetVersion gives the SDL the program was built with");

  Check(SDL_Init(SDL_INIT_VIDEO) == 0, "SDL_Init(SDL_INIT_VIDEO)");
  printf("SDL %d.%d.%d, video driver %s\n", linked.major, linked.minor, linked.patch,
         SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
  SDL_Window* own = SDL_CreateWindow("own", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  Check(own != NULL, "SDL_CreateWindow");
  const Uint32 ownId = own ? SDL_GetWindowID(own) : 0;

  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = window ? GLZ_BACKEND_WINDOW : GLZ_BACKEND_HEADLESS;
  options.mode = GLZ_MODE_640X480X256;
  options.title = "glz-beside";
  glz_screen* screen = NULL;
  int status = glz_open(&options, &screen);
  Check(status == GLZ_OK, "glz_open beside the program's SDL");
  if (status != GLZ_OK) {
    printf("%s\n", glz_last_error());
    return 1;
  }
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  glz_get_info(screen, &info);
  Check(info.backend == options.backend && info.width == 640 && info.has_picture,
        "a 640x480 glifoza picture");
  glz_install_glyph_sets(screen);
  glz_set_colours(screen, 14, 1);
  glz_clear(screen, GLZ_CLEAR_SCREEN);
  Check(glz_print_utf8(screen, "Привет, мир", -1) == GLZ_OK, "glz_print_utf8");
  uint32_t lit = 0;
  for (int x = 0; x < 8 && lit != 14; ++x)
    for (int y = 0; y < 16 && lit != 14; ++y) glz_get_pixel(screen, x, y, &lit);
  Check(lit == 14, "the greeting is drawn");
  if (picture) {
    Check(glz_save_png(screen, picture) == GLZ_OK, "glz_save_png");
    glz_event event = GLZ_EVENT_INIT;
    Check(glz_wait_key(screen, &event) == GLZ_OK && event.kind == GLZ_EVENT_KEY,
          "a key in the glifoza window ends its wait");
  }
  glz_close(screen);

  /* The program's SDL is as it left it. */
  Check(SDL_WasInit(SDL_INIT_VIDEO) != 0, "SDL's video is still up after glz_close");
  Check(own != NULL && SDL_GetWindowFromID(ownId) == own, "the program's window is still there");
  const char* title = own ? SDL_GetWindowTitle(own) : "";
  Check(strcmp(title, "own") == 0, "the program's window keeps its title");
  if (own) SDL_DestroyWindow(own);
  SDL_Quit();
  return failures != 0;
}
