// Frontend: the game in a window. Opens the SDL window with its GL context, sets up Dear ImGui,
// the audio device and the engine services it feeds (Input, Display), then runs the loop:
//
//   events -> Input (and the front end's own keys: F1 inspector, F3 debug overlay,
//             F11 full screen, F12 screenshot, M sound off and on)
//   whole engine frames of 1/60 s, as many as real time calls for (FramePacing: at most a
//             few, the rest dropped with a slowdown); each starts with the interface's pointer
//             pass, so input acts at frame starts; only the last one draws: the scene
//             (RenderFrame via the renderer into the quality level's framebuffers), then the
//             user interface (UiSystem's draw list through ImGui) and the developer windows.
//             A shown frame that owes no game frame draws the latest state again.
//   swap
//
// At start it names on stderr, in one line, the quality level it runs at and why: chosen (by
// the player, stored), a software start (see IsSoftwareRasteriser: a run whose level nobody
// chose draws its first scene a few times at "High" and keeps High when that is fast enough,
// else starts at "Very Low"), or the default.
//
// A screenshot run (`screenshotPath` set) draws `frames` frames of a fixed 1/60 s each, writes
// the last back buffer as a PNG and stops; it works on SDL's offscreen driver without a display.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace gk {
class Context;
class Engine;
class Scene;
struct RenderFrame;
}  // namespace gk

namespace gk::sdl {

struct FrontendOptions {
  glm::ivec2 windowSize{1280, 720};
  bool fullscreen = false;
  bool vsync = true;
  std::string screenshotPath;            // non-empty: a screenshot run
  int frames = 1;                        // frames a screenshot run draws before it writes
  std::string screenshotFolder = ".";    // where F12 puts its pictures
  bool audio = true;                     // open the sound device (screenshot runs never do)
  bool inspector = false;                // the developer inspector open from the start
  bool qualityChosen = false;            // the player picked this run's quality level: a software
                                         // rasteriser does not change it
  std::string qualityOrigin = "chosen";  // why, when chosen: named in the start-up line
  // The game speed: engine frames run per frame shown (1, 2, 4). Above 1 each is a whole
  // frame of 1/60 s, only the last one drawn, so the play is the same frame for frame.
  std::function<int()> framesPerShownFrame;
  // Called at the start of every engine frame right after the interface's pointer pass (a
  // recorder notes what the player did there); and before the events of every shown frame are
  // read (tests push SDL events from it).
  std::function<void()> afterInput;
  // Called once the window is open, before the first frame: the Display then knows the
  // screen's density (the program chooses the interface scale and names it).
  std::function<void()> afterOpen;
  std::function<void(int shownFrame)> beforeEvents;
};

struct FrontendResult {
  int exitCode = 0;
  bool noDisplay = false;  // no display to open a window on: the caller points at gridkeep-sim
  std::string error;       // what stopped the run, empty after a normal end
  int framesRun = 0;
  glm::ivec2 sceneSize{0};  // the 3D scene's framebuffer in the last frame drawn
  int samples = 0;          // its multisampling then
  std::string glRenderer;   // GL_RENDERER of the run's context
  std::string qualityLine;  // what the start-up line said of the quality level
};

class Frontend {
 public:
  explicit Frontend(FrontendOptions options);
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;
  ~Frontend();

  // Runs until the window closes, the engine quits, or the screenshot is written.
  FrontendResult Run(Engine& engine);

 private:
  struct State;  // the window, renderer, ImGui and per-run state; exists only inside Run

  // Initialization: window, renderer, ImGui, the services fed; false (and `result` says why)
  // when there is no window or no renderer.
  bool Open(Engine& engine, FrontendResult& result);
  void Hook(Engine& engine);
  // The start's quality level on a software rasteriser, from a few timed draws at High.
  int ProbeSoftwareLevel(Engine& engine, double& secondsPerFrame);
  // Main loop: events, frame, screenshot, swap.
  void Loop(Engine& engine, FrontendResult& result);
  // Events of one frame into Input and the front end's keys; false once the window closes.
  bool PumpEvents(Context& context);
  // The engine's draw hook: the scene, the interface, the developer windows.
  void DrawScene(Scene& scene);
  void DrawOverlays(Scene& scene, const RenderFrame& frame);
  void DrawEmpty();
  // De-initialization, in reverse.
  void Unhook(Engine& engine);
  void Close();

  FrontendOptions options_;       // as given
  std::unique_ptr<State> state_;  // alive during Run
};

// "1280x720" as a window size; nothing (and `error` saying why) for anything else. Sizes run
// from 160x120 to 16384x16384.
[[nodiscard]] bool ParseWindowSize(const std::string& text, glm::ivec2& size, std::string& error);

}  // namespace gk::sdl
