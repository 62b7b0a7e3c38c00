// Frontend: window start-up, the event loop and the draw hook.
#include "engine/sdl/frontend.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/frame_pacing.h"
#include "engine/app/quality.h"
#include "engine/audio/audio_mixer.h"
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/display.h"
#include "engine/render/frame_gatherer.h"
#include "engine/render/particle_settings.h"
#include "engine/sdl/audio_device.h"
#include "engine/sdl/frame_targets.h"
#include "engine/sdl/gl.h"
#include "engine/sdl/input_feeder.h"
#include "engine/sdl/inspector.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/ui_fonts.h"
#include "engine/sdl/ui_painter.h"
#include "engine/sdl/window.h"
#include "engine/ui/clear_spot.h"
#include "engine/ui/ui_system.h"

namespace gk::sdl {

struct Frontend::State {
  std::unique_ptr<Window> window;       // declared first: goes last, after every GL object
  std::unique_ptr<Renderer> renderer;   // the 3D scene
  FrameTargets targets;                 // the scene's framebuffers at the quality level
  FrameGatherer gatherer;               // the scene's RenderFrame, reused every frame
  UiFonts fonts;                        // bakes of the interface's typeface
  std::unique_ptr<UiPainter> painter;   // the interface model onto ImGui draw lists
  Inspector inspector;                  // F1
  AudioDevice audio;                    // pulls from the run's mixer
  std::unique_ptr<InputFeeder> feeder;  // SDL events into `input`
  Input* input = nullptr;               // the run's, in the context
  Gamepad* gamepad = nullptr;           // the run's, in the context
  bool controllers = false;             // SDL's game-controller part is up
  Quality* quality = nullptr;           // the run's, in the context
  int qualityListener = 0;              // removed again when the run ends
  RenderSettings settings;              // the quality level in force, as the renderer reads it
  bool drewThisFrame = false;           // the engine's draw hook ran (a scene is loaded)
  bool drawWanted = true;               // the engine frame running is the one shown
  bool screenshotWanted = false;        // F12 in this frame
  std::string lastMessage;              // shown briefly over the picture (screenshots written)
  double messageUntil = 0;              // unscaled time the message stays until
  float fps = 0;                        // smoothed, for the debug overlay
  glm::vec2 statsPanelSize{300, 70};    // the F3 panel's size when last drawn, ImGui units
  std::size_t beforeUpdateIndex = 0;    // our hooks' places in the engine's lists
  std::size_t endOfFrameIndex = 0;
  std::function<void(Scene&)> previousDraw;  // the engine's draw hook before ours
};

namespace {

// A file name for a screenshot taken while playing: gridkeep-YYYYMMDD-HHMMSS.png.
std::string ScreenshotName(const std::string& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "gridkeep-%Y%m%d-%H%M%S.png", &local);
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

Frontend::Frontend(FrontendOptions options) : options_(std::move(options)) {}
Frontend::~Frontend() = default;

FrontendResult Frontend::Run(Engine& engine) {
  FrontendResult result;
  state_ = std::make_unique<State>();
  if (Open(engine, result)) {
    Hook(engine);
    Loop(engine, result);
    result.sceneSize = state_->targets.sceneSize();
    result.samples = state_->targets.samples();
    Unhook(engine);
    Close();
  }
  state_.reset();  // GL objects go while the context is still current; the window last
  return result;
}

bool Frontend::Open(Engine& engine, FrontendResult& result) {
  State& s = *state_;
  const bool screenshotRun = !options_.screenshotPath.empty();
  WindowOptions wo;
  wo.size = options_.windowSize;
  wo.fullscreen = options_.fullscreen && !screenshotRun;
  wo.vsync = options_.vsync && !screenshotRun;
  wo.allowHeadless = screenshotRun;
  WindowOpen opened = Window::Open(wo);
  if (!opened.window) {
    result.exitCode = 1;
    result.noDisplay = opened.noDisplay;
    result.error = opened.error;
    return false;
  }
  s.window = std::move(opened.window);
  {
    // The display's density, for the interface scale's default.
    Display& display = Display::Of(engine.context());
    float ddpi = 0;
    const int index = std::max(0, SDL_GetWindowDisplayIndex(s.window->handle()));
    if (SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
      display.pixelsPerPoint = ddpi / 96.0f;
    int units = 0, pixels = 0;
    SDL_GetWindowSize(s.window->handle(), &units, nullptr);
    pixels = s.window->drawableSize().x;
    // A desktop that scales windows (drawable pixels beyond window units) says so too.
    if (units > 0 && pixels > units)
      display.pixelsPerPoint = std::max(display.pixelsPerPoint, static_cast<float>(pixels) / units);
    display.fullscreen = s.window->fullscreen();
  }
  if (options_.afterOpen) options_.afterOpen();
  RendererBuild built = Renderer::Create();
  if (!built.renderer) {
    result.exitCode = 1;
    result.error = built.error;
    return false;
  }
  s.renderer = std::move(built.renderer);
  result.glRenderer = s.renderer->glRenderer();

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename =
      nullptr;  // no imgui.ini dropped into whatever folder the game runs from
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 6;
  ImGui::GetStyle().FrameRounding = 4;
  ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w =
      0.94f;  // the inspector stays readable over the game
  if (std::string note = s.fonts.Load(); !note.empty())
    std::fprintf(stderr, "gridkeep: %s\n", note.c_str());
  ImGui_ImplSDL2_InitForOpenGL(s.window->handle(), s.window->glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  s.painter = std::make_unique<UiPainter>(s.fonts);
  s.inspector.SetVisible(options_.inspector);

  Context& context = engine.context();
  s.input = context.Find<Input>();
  if (!s.input) s.input = &context.Own<Input>();
  s.input->SetDevices(true, SDL_GetNumTouchDevices() > 0);
  s.gamepad = &Gamepad::Of(context);
  // Controllers plugged in now or later announce themselves as events; without the part
  // (no joystick support here) the game plays on by keyboard, mouse and touch.
  s.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!s.controllers)
    std::fprintf(stderr, "gridkeep: no game controller support: %s\n", SDL_GetError());
  s.feeder = std::make_unique<InputFeeder>(*s.input, s.gamepad);
  s.quality = context.Find<Quality>();
  if (!s.quality) s.quality = &context.Own<Quality>();
  std::string why = options_.qualityChosen                                ? options_.qualityOrigin
                    : s.quality->currentLevel() == Quality::kDefaultLevel ? "default"
                                                                          : "set by the program";
  // Nothing has moved the level off the default before the window opens unless the program
  // did; without a GPU the default may run as a slideshow.
  if (IsSoftwareRasteriser(s.renderer->glRenderer()) && !options_.qualityChosen &&
      s.quality->currentLevel() == Quality::kDefaultLevel) {
    double seconds = 0;
    s.quality->SetQualityLevel(ProbeSoftwareLevel(engine, seconds));
    char note[160];
    std::snprintf(note, sizeof note, "software start: %s drew a frame at \"High\" in %.1f ms",
                  s.renderer->glRenderer().c_str(), seconds * 1e3);
    why = note;
  }
  result.qualityLine = "quality \"" + s.quality->settings().name + "\" (level " +
                       std::to_string(s.quality->currentLevel()) + "): " + why;
  std::fprintf(stderr, "gridkeep: %s\n", result.qualityLine.c_str());
  s.settings = SettingsFor(s.quality->settings());
  s.renderer->Apply(s.settings);
  ParticleSettings::Of(context).SetDensity(s.quality->settings().particleDensity);
  s.qualityListener =
      s.quality->AddListener([&s, &context](const QualityLevel& now, const QualityLevel&) {
        // Applied at once: the shadow map here, the frame targets at this frame's draw.
        s.settings = SettingsFor(now);
        s.renderer->Apply(s.settings);
        ParticleSettings::Of(context).SetDensity(now.particleDensity);
      });
  if (options_.audio && !screenshotRun) {
    if (std::string why = s.audio.Open(AudioMixer::Of(context)); !why.empty()) {
      std::fprintf(stderr, "gridkeep: %s; playing silent\n", why.c_str());
    }
  }
  return true;
}

int Frontend::ProbeSoftwareLevel(Engine& engine, double& secondsPerFrame) {
  State& s = *state_;
  secondsPerFrame = 0;
  Scene* scene = engine.activeScene();
  if (!scene) return kSoftwareLowLevel;  // nothing to measure by: the safe end
  const glm::ivec2 drawable = s.window->drawableSize();
  Display& display = Display::Of(engine.context());
  display.width = drawable.x;
  display.height = drawable.y;
  const RenderSettings high = SettingsFor(Quality::Levels()[kSoftwareHighLevel]);
  s.renderer->Apply(high);
  (void)s.targets.Prepare(drawable, high);
  const RenderFrame& frame = s.gatherer.Gather(*scene);
  auto draw = [&] {
    s.targets.BindScene();
    s.renderer->Draw(frame, s.targets.sceneSize());
    s.targets.Present();
    glFinish();
  };
  draw();  // the first draw also compiles and uploads; it is not counted
  constexpr int kTimed = 3;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTimed; ++i) draw();
  secondsPerFrame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kTimed;
  return SoftwareStartLevel(secondsPerFrame);
}

void Frontend::Hook(Engine& engine) {
  State& s = *state_;
  s.beforeUpdateIndex = engine.frameStart.size();
  engine.frameStart.push_back([this](Scene& scene) {
    // The interface sees this frame's pointers (from the run's Input) before anything of the
    // frame runs: a click acts at the frame's start, as a script's action does.
    scene.Service<UiSystem>().Frame();
    if (options_.afterInput) options_.afterInput();
  });
  s.endOfFrameIndex = engine.endOfFrame.size();
  engine.endOfFrame.push_back([&s] {
    s.input->EndFrame();
    s.gamepad->EndFrame();
  });
  s.previousDraw = engine.draw;
  engine.draw = [this](Scene& scene) { DrawScene(scene); };
}

void Frontend::Unhook(Engine& engine) {
  State& s = *state_;
  engine.draw = s.previousDraw;
  engine.frameStart.erase(engine.frameStart.begin() +
                          static_cast<std::ptrdiff_t>(s.beforeUpdateIndex));
  engine.endOfFrame.erase(engine.endOfFrame.begin() +
                          static_cast<std::ptrdiff_t>(s.endOfFrameIndex));
}

void Frontend::Close() {
  State& s = *state_;
  s.quality->RemoveListener(s.qualityListener);
  s.audio.Close();
  s.feeder.reset();  // closes the controllers it opened
  if (s.controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Frontend::PumpEvents(Context& context) {
  State& s = *state_;
  s.feeder->ClearPressedKeys();
  // What ImGui wanted in the last frame decides who gets this frame's pointer and keys.
  const ImGuiIO& io = ImGui::GetIO();
  const bool pointerToGame = !io.WantCaptureMouse;
  const bool keysToGame = !io.WantCaptureKeyboard;
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(s.window->handle(), &windowW, &windowH);
  const glm::ivec2 drawable = s.window->drawableSize();
  s.input->SetScreenSize(drawable.x, drawable.y);
  bool running = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
      running = false;
    s.feeder->Feed(event, {windowW, windowH}, drawable, pointerToGame, keysToGame);
  }
  for (KeyCode key : s.feeder->pressedKeys()) {
    if (key == KeyCode::kF1) s.inspector.Toggle();
    if (key == KeyCode::kF3) DebugDraw::Of(context).Toggle();
    if (key == KeyCode::kF11) s.window->SetFullscreen(!s.window->fullscreen());
    if (key == KeyCode::kF12) s.screenshotWanted = true;
    if (key == KeyCode::kM && pointerToGame && keysToGame) {
      AudioMixer& mixer = AudioMixer::Of(context);
      mixer.SetMuted(!mixer.muted());
      s.lastMessage = mixer.muted() ? "Sound off (M)" : "Sound on";
      s.messageUntil = context.time().unscaledTime() + 1.5;
    }
  }
  Display& display = Display::Of(context);
  if (display.fullscreenRequest) {
    s.window->SetFullscreen(*display.fullscreenRequest);
    display.fullscreenRequest.reset();
  }
  display.width = drawable.x;
  display.height = drawable.y;
  display.fullscreen = s.window->fullscreen();
  if (!display.fullscreen) {
    display.windowWidth = windowW;
    display.windowHeight = windowH;
  }
  return running;
}

void Frontend::Loop(Engine& engine, FrontendResult& result) {
  State& s = *state_;
  Context& context = engine.context();
  const bool screenshotRun = !options_.screenshotPath.empty();
  const int framesWanted = std::max(1, options_.frames);
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  std::uint64_t last = SDL_GetPerformanceCounter();
  FramePacing& pacing = FramePacing::Of(context);
  constexpr auto kFrame = static_cast<float>(FramePacing::kFrameSeconds);
  while (!engine.quitRequested()) {
    if (options_.beforeEvents) options_.beforeEvents(result.framesRun);
    if (!PumpEvents(context)) break;

    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
    pacing.NoteShownFrame(dt);
    if (dt > 0)
      s.fps =
          s.fps == 0 ? static_cast<float>(1 / dt) : s.fps * 0.95f + 0.05f / static_cast<float>(dt);
    // Game speed N: N whole frames of 1/60 s per owed frame, only the last one drawn, so the
    // play is the same frame for frame. A screenshot run takes one owed frame per picture: the
    // same picture on any machine.
    pacing.SetSpeed(options_.framesPerShownFrame ? options_.framesPerShownFrame() : 1);
    const int frames = screenshotRun ? pacing.speed() : pacing.FramesFor(dt);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    s.drewThisFrame = false;
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
      s.drawWanted = i == frames - 1;  // the shown frame draws the latest state only
      engine.Frame(kFrame);
    }
    if (frames == 0) {
      s.drawWanted = true;
      engine.Redraw();
    }
    if (!s.drewThisFrame) DrawEmpty();
    ++result.framesRun;

    const glm::ivec2 drawable = s.window->drawableSize();
    if (screenshotRun && result.framesRun >= framesWanted) {
      if (std::string err = WritePng(options_.screenshotPath, ReadBackBuffer(drawable));
          !err.empty()) {
        result.exitCode = 1;
        result.error = err;
      }
      return;
    }
    if (s.screenshotWanted) {
      s.screenshotWanted = false;
      const std::string path = ScreenshotName(options_.screenshotFolder);
      const std::string err = WritePng(path, ReadBackBuffer(drawable));
      s.lastMessage = err.empty() ? "Screenshot saved: " + path : err;
      s.messageUntil = context.time().unscaledTime() + 2.5;
      std::fprintf(stderr, "gridkeep: %s\n", s.lastMessage.c_str());
    }
    s.window->Swap();
    // A minimised window swaps at once; do not spin a core drawing nothing.
    if (SDL_GetWindowFlags(s.window->handle()) & SDL_WINDOW_MINIMIZED) SDL_Delay(30);
  }
}

void Frontend::DrawScene(Scene& scene) {
  State& s = *state_;
  if (!s.drawWanted || s.drewThisFrame) return;
  s.drewThisFrame = true;
  const glm::ivec2 drawable = s.window->drawableSize();
  if (std::string note = s.targets.Prepare(drawable, s.settings); !note.empty()) {
    std::fprintf(stderr, "gridkeep: %s\n", note.c_str());
  }
  const RenderFrame& frame = s.gatherer.Gather(scene);
  s.targets.BindScene();
  s.renderer->Draw(frame, s.targets.sceneSize());
  s.targets.Present();
  glViewport(0, 0, drawable.x, drawable.y);

  UiSystem& ui = scene.Service<UiSystem>();
  Scene* scenePtr = &scene;
  ui.SetWorldToScreen(
      [scenePtr](const glm::vec3& world) { return Camera::MainScreenPoint(*scenePtr, world); });
  ui.Layout(glm::vec2(drawable));
  const float unitsPerPixel =
      ImGui::GetIO().DisplaySize.x / static_cast<float>(std::max(1, drawable.x));
  s.painter->Paint(*ImGui::GetBackgroundDrawList(), ui.drawList(), glm::vec2(drawable),
                   unitsPerPixel);

  DrawOverlays(scene, frame);
  s.inspector.Draw(scene);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Frontend::DrawOverlays(Scene& scene, const RenderFrame& frame) {
  State& s = *state_;
  Context& context = scene.context();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  constexpr ImGuiWindowFlags kPanel =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
      ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
  if (DebugDraw::Of(context).enabled()) {
    const RenderStats& stats = s.renderer->stats();
    // Somewhere it covers no button of the scene's interface (its size is last frame's).
    const glm::vec2 pixels(std::max(1, s.window->drawableSize().x),
                           std::max(1, s.window->drawableSize().y));
    const float perPixel = display.x / pixels.x;
    const Rect spot = ClearSpot(scene.Service<UiSystem>().drawList(), pixels,
                                s.statsPanelSize / perPixel, 12 / perPixel);
    ImGui::SetNextWindowPos(ImVec2(spot.min.x * perPixel, (pixels.y - spot.max().y) * perPixel),
                            ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.55f);
    ImGui::Begin("##stats", nullptr, kPanel);
    s.statsPanelSize = glm::vec2(ImGui::GetWindowSize().x, ImGui::GetWindowSize().y);
    ImGui::Text("%.0f fps   %d draw calls", s.fps, stats.drawCalls);
    ImGui::Text("%d instances   %zu particles", stats.instances, frame.particles.size());
    ImGui::Text("%s   %dx%d  %s", s.quality->settings().name.c_str(), s.targets.sceneSize().x,
                s.targets.sceneSize().y,
                s.targets.edgeFilter()
                    ? "edge filter"
                    : ("x" + std::to_string(s.targets.samples()) + " MSAA").c_str());
    ImGui::End();
  }
  if (!s.lastMessage.empty() && context.time().unscaledTime() < s.messageUntil) {
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y - 24), ImGuiCond_Always,
                            ImVec2(0.5f, 1));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##message", nullptr, kPanel);
    ImGui::TextUnformatted(s.lastMessage.c_str());
    ImGui::End();
  }
}

void Frontend::DrawEmpty() {
  // No scene ran this frame (none loaded yet): an empty picture, and the ImGui frame closed.
  const glm::ivec2 drawable = state_->window->drawableSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glClearColor(0.08f, 0.09f, 0.11f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool ParseWindowSize(const std::string& text, glm::ivec2& size, std::string& error) {
  // Digits, a lower-case 'x', digits: nothing before, between or after.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* x = std::find(begin, end, 'x');
  int w = 0, h = 0;
  auto [wEnd, wErr] = std::from_chars(begin, x, w);
  const bool shaped = x != end && begin != x && x + 1 != end && *begin != '-' && *(x + 1) != '-';
  auto [hEnd, hErr] = shaped ? std::from_chars(x + 1, end, h)
                             : std::from_chars_result{end, std::errc::invalid_argument};
  if (!shaped || wErr == std::errc::invalid_argument || hErr == std::errc::invalid_argument ||
      wEnd != x || hEnd != end) {
    error = "window size \"" + text + "\" is not WIDTHxHEIGHT (for example 1280x720)";
    return false;
  }
  if (wErr == std::errc::result_out_of_range || hErr == std::errc::result_out_of_range || w < 160 ||
      h < 120 || w > 16384 || h > 16384) {
    error = "window size \"" + text + "\" is out of range (160x120 to 16384x16384)";
    return false;
  }
  size = {w, h};
  return true;
}

}  // namespace gk::sdl
