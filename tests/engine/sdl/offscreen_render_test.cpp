// Drawing through a real GL context on SDL's offscreen driver (Mesa's software rasteriser):
// the demo scene's picture, batching, and framebuffers that follow the quality level.
// Without a GL context (no offscreen driver, no Mesa) these tests skip, never fail.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/quality.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_frame.h"
#include "engine/sdl/frame_targets.h"
#include "engine/sdl/frontend.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/window.h"
#include "engine/ui/rect_transform.h"
#include "support/demo_scene.h"

namespace gk::sdl {
namespace {

using gk::test::DemoScene;

// Never a real window, even on a desktop: the tests look at pixels, not at the screen.
void UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

std::string OutputPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(GK_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

struct Rgb {
  int r, g, b;
};

// The mean colour of a (2k+1)^2 patch around a screen point (origin bottom-left, y up).
Rgb MeanAround(const Image& image, glm::vec2 screen, int k = 2) {
  const int cx = static_cast<int>(screen.x), cy = image.size.y - 1 - static_cast<int>(screen.y);
  int r = 0, g = 0, b = 0, n = 0;
  for (int y = cy - k; y <= cy + k; ++y) {
    for (int x = cx - k; x <= cx + k; ++x) {
      if (x < 0 || y < 0 || x >= image.size.x || y >= image.size.y) continue;
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.size.x + x) * 4];
      r += p[0];
      g += p[1];
      b += p[2];
      ++n;
    }
  }
  return n ? Rgb{r / n, g / n, b / n} : Rgb{0, 0, 0};
}

// Pixels inside a screen rectangle whose every channel is above `threshold`.
int BrightPixelsIn(const Image& image, const Rect& rect, int threshold) {
  int count = 0;
  for (int sy = static_cast<int>(rect.min.y); sy < static_cast<int>(rect.max().y); ++sy) {
    const int y = image.size.y - 1 - sy;
    for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x) {
      if (x < 0 || y < 0 || x >= image.size.x || y >= image.size.y) continue;
      const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.size.x + x) * 4];
      if (p[0] > threshold && p[1] > threshold && p[2] > threshold) ++count;
    }
  }
  return count;
}

TEST(OffscreenRender, DemoSceneShowsTheKeepTheButtonAndItsLabel) {
  UseOffscreenDriver();
  Engine engine(DemoScene::Source(), {DemoScene::kName});
  ASSERT_EQ(engine.scenes().LoadNow(DemoScene::kName), "");
  FrontendOptions options;
  options.windowSize = {1280, 720};
  options.screenshotPath = OutputPath("demo_scene.png");
  options.frames = 3;
  std::filesystem::remove(options.screenshotPath);
  Frontend frontend(options);
  const FrontendResult result = frontend.Run(engine);
  if (result.noDisplay || result.error.find("OpenGL") != std::string::npos ||
      result.error.find("window") != std::string::npos) {
    GTEST_SKIP() << "no GL context on the offscreen driver: " << result.error;
  }
  ASSERT_EQ(result.exitCode, 0) << result.error;
  EXPECT_EQ(result.framesRun, 3);

  std::string error;
  const Image image = ReadPng(options.screenshotPath, error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(image.size, glm::ivec2(1280, 720));

  Scene& scene = *engine.activeScene();
  // The keep: red where the camera sees the middle of its sunlit top face, near the centre
  // of the picture.
  Camera* camera = Camera::main(scene);
  ASSERT_NE(camera, nullptr);
  const Transform& keepTransform = scene.Find(DemoScene::kKeep)->transform();
  const glm::vec3 keep = camera->WorldToScreenPoint(keepTransform.TransformPoint({0, 0.5f, 0}));
  EXPECT_NEAR(keep.x, 640, 160);
  EXPECT_NEAR(keep.y, 360, 120);
  const Rgb cube = MeanAround(image, glm::vec2(keep));
  EXPECT_GT(cube.r, 150);
  EXPECT_GT(cube.r, 2 * cube.g);
  EXPECT_GT(cube.r, 2 * cube.b);

  // The Play button: its own green in the lower part of its rectangle, beside the label.
  const Rect button =
      scene.Find(DemoScene::kPlayButton)->GetComponent<RectTransform>()->screenRect();
  ASSERT_GT(button.size.x, 100);
  const Rgb face = MeanAround(image, {button.min.x + 14, button.min.y + button.size.y * 0.25f}, 1);
  EXPECT_NEAR(face.r, 51, 14);   // 0.20
  EXPECT_NEAR(face.g, 158, 14);  // 0.62
  EXPECT_NEAR(face.b, 66, 14);   // 0.26

  // Its label: white glyph pixels inside the button, but far from filling it.
  const Rect label = scene.Find(DemoScene::kPlayLabel)->GetComponent<RectTransform>()->screenRect();
  const int white = BrightPixelsIn(image, label, 200);
  EXPECT_GT(white, 150);
  EXPECT_LT(white, static_cast<int>(label.size.x * label.size.y * 0.4f));
  // And none of that white outside the button, just left of it (grass and road there).
  EXPECT_EQ(BrightPixelsIn(image, {{button.min.x - 60, label.min.y}, {50, label.size.y}}, 200), 0);

  // A walker's health bar floats where its anchor point projects, drawn in the bar's green.
  GameObject* panel = scene.Find("HealthPanel");
  ASSERT_NE(panel, nullptr);
  const glm::vec3 anchor = camera->WorldToScreenPoint(panel->transform().position());
  const Rect bar = panel->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(bar.center().x, anchor.x, 1.0f);
  EXPECT_NEAR(bar.center().y, anchor.y, 1.0f);
  const Rgb fill = MeanAround(image, {bar.min.x + 8, bar.center().y}, 1);
  EXPECT_NEAR(fill.r, 89, 14);   // 0.35
  EXPECT_NEAR(fill.g, 217, 14);  // 0.85
  EXPECT_NEAR(fill.b, 77, 14);   // 0.30
}

// Switches the run's quality level in its Update of a chosen frame, as the menu's dropdown does.
class QualitySwitch : public Component {
  GK_COMPONENT(QualitySwitch)
  int atFrame = 2;
  int level = 0;
  void Update() override {
    if (time().frameCount() == atFrame) context().Get<Quality>().SetQualityLevel(level);
  }
};

TEST(OffscreenRender, AQualityChangeAppliesInTheSameFrame) {
  UseOffscreenDriver();
  Engine engine(DemoScene::Source(), {DemoScene::kName});
  engine.context().Own<Quality>(Quality::kDefaultLevel);
  ASSERT_EQ(engine.scenes().LoadNow(DemoScene::kName), "");
  auto* change = engine.activeScene()->CreateObject("Menu")->AddComponent<QualitySwitch>();
  change->atFrame = 3;
  change->level = 0;  // "Very Low": half resolution, no multisampling, no shadows
  FrontendOptions options;
  options.windowSize = {640, 360};
  options.screenshotPath = OutputPath("quality_change.png");
  options.frames = 3;
  const FrontendResult result = Frontend(options).Run(engine);
  if (result.error.find("OpenGL") != std::string::npos || result.noDisplay)
    GTEST_SKIP() << result.error;
  ASSERT_EQ(result.exitCode, 0) << result.error;
  EXPECT_EQ(result.sceneSize, glm::ivec2(320, 180));
  EXPECT_EQ(result.samples, 1);
}

TEST(SoftwareRasteriser, KnownCpuRenderersAreRecognisedByTheirGlNames) {
  const struct {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa swrast", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.name), c.software) << c.name;
}

// A GPU keeps the level's multisampling; a rasteriser on the processor draws once per pixel
// and filters the edges; a level without smoothing gets neither.
TEST(SoftwareRasteriser, MultisamplingStaysOnAGpuAndTurnsToTheEdgeFilterOnTheProcessor) {
  const struct {
    int samples;
    const char* renderer;
    AntiAliasing expected;
  } cases[] = {
      {0, "llvmpipe (LLVM 15.0.6, 256 bits)", {1, false}},
      {1, "llvmpipe (LLVM 15.0.6, 256 bits)", {1, false}},
      {2, "llvmpipe (LLVM 15.0.6, 256 bits)", {1, true}},
      {8, "softpipe", {1, true}},
      {2, "NVIDIA GeForce RTX 3060/PCIe/SSE2", {2, false}},
      {4, "AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)", {4, false}},
      {0, "AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)", {1, false}},
      {4, "", {4, false}},
  };
  for (const auto& c : cases) {
    const AntiAliasing got = AntiAliasingFor(c.samples, c.renderer);
    EXPECT_EQ(got.samples, c.expected.samples) << c.samples << " on " << c.renderer;
    EXPECT_EQ(got.edgeFilter, c.expected.edgeFilter) << c.samples << " on " << c.renderer;
  }
}

// The offscreen driver draws with Mesa on the processor: a run that leaves the level alone
// starts at one of the menu's steps, High or Very Low by the measured draw, and says so; one
// whose level was chosen (stored by the player, or set away from the default before the
// window opens) keeps it. The start-up line names the level and why.
TEST(SoftwareRasteriser, AnUnchosenLevelStartsAtAMenuStepAndAChosenOneStays) {
  UseOffscreenDriver();
  EXPECT_EQ(SoftwareStartLevel(0.004), kSoftwareHighLevel);
  EXPECT_EQ(SoftwareStartLevel(kSoftwareProbeBudget), kSoftwareHighLevel);
  EXPECT_EQ(SoftwareStartLevel(0.05), kSoftwareLowLevel);
  const struct {
    bool chosenByOption;
    int startLevel;
    int expectedLevel;  // -1: High or Very Low, by the measurement
    const char* why;
  } cases[] = {
      {false, Quality::kDefaultLevel, -1, "software start"},
      {true, Quality::kDefaultLevel, Quality::kDefaultLevel, "stored"},
      {true, 1, 1, "stored"},
      {false, 5, 5, "set by the program"},
  };
  for (const auto& c : cases) {
    Engine engine(DemoScene::Source(), {DemoScene::kName});
    Quality& quality = engine.context().Own<Quality>(c.startLevel);
    ASSERT_EQ(engine.scenes().LoadNow(DemoScene::kName), "");
    FrontendOptions options;
    options.windowSize = {320, 180};
    options.screenshotPath = OutputPath("software_start.png");
    options.qualityChosen = c.chosenByOption;
    options.qualityOrigin = "stored";
    const FrontendResult result = Frontend(options).Run(engine);
    if (result.error.find("OpenGL") != std::string::npos || result.noDisplay)
      GTEST_SKIP() << result.error;
    ASSERT_EQ(result.exitCode, 0) << result.error;
    if (!IsSoftwareRasteriser(result.glRenderer))
      GTEST_SKIP() << "the offscreen driver is not a software rasteriser here";
    SCOPED_TRACE(result.qualityLine);
    if (c.expectedLevel >= 0) {
      EXPECT_EQ(quality.currentLevel(), c.expectedLevel);
    } else {
      EXPECT_TRUE(quality.currentLevel() == kSoftwareHighLevel ||
                  quality.currentLevel() == kSoftwareLowLevel);
    }
    EXPECT_NE(result.qualityLine.find(c.why), std::string::npos);
    EXPECT_NE(result.qualityLine.find("\"" + quality.settings().name + "\""), std::string::npos);
  }
}

// A window and renderer for tests that draw by hand.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOffscreenDriver();
    WindowOptions options;
    options.size = {320, 180};
    options.allowHeadless = true;
    options.vsync = false;
    WindowOpen opened = Window::Open(options);
    if (!opened.window) GTEST_SKIP() << "no GL context on the offscreen driver: " << opened.error;
    window_ = std::move(opened.window);
    RendererBuild built = Renderer::Create();
    ASSERT_TRUE(built.renderer) << built.error;
    renderer_ = std::move(built.renderer);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  // A frame looking down at `count` cubes of one shared material in a grid.
  static RenderFrame Cubes(int count, const Material* material) {
    RenderFrame frame;
    frame.camera.valid = true;
    frame.camera.view = glm::lookAtLH(glm::vec3(0, 30, -30), glm::vec3(0), glm::vec3(0, 1, 0));
    frame.camera.projection = glm::orthoLH_NO(-30.0f, 30.0f, -17.0f, 17.0f, 0.1f, 100.0f);
    frame.camera.viewProjection = frame.camera.projection * frame.camera.view;
    frame.camera.forward = glm::normalize(glm::vec3(0, -1, 1));
    frame.hasLight = true;
    MeshBatch batch;
    batch.mesh = MeshKind::kCube;
    batch.material = material;
    for (int i = 0; i < count; ++i) {
      const glm::vec3 at(static_cast<float>(i % 50) - 25, 0, static_cast<float>(i / 50) - 20);
      batch.instances.push_back(
          {glm::translate(glm::mat4(1), at), {0.8f, 0.3f, 0.2f, 1}, {0, 0, 0, 0}});
    }
    frame.batches.push_back(std::move(batch));
    return frame;
  }

  // Draws `frame` with `settings` into fresh targets of the window's size and reads the
  // picture back.
  Image DrawAndRead(const RenderFrame& frame, const RenderSettings& settings) {
    FrameTargets targets;
    EXPECT_EQ(targets.Prepare({320, 180}, settings), "");
    renderer_->Apply(settings);
    targets.BindScene();
    renderer_->Draw(frame, targets.sceneSize());
    targets.Present();
    return ReadBackBuffer({320, 180});
  }
  // Where the frame's camera shows a world point in the picture (origin bottom-left).
  static glm::vec2 Screen(const RenderFrame& frame, const glm::vec3& world) {
    const glm::vec4 clip = frame.camera.viewProjection * glm::vec4(world, 1);
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(320, 180);
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(GlTest, DrawCallsStayTheSameFromTenInstancesToTwoThousand) {
  const Material material;
  FrameTargets targets;
  ASSERT_EQ(targets.Prepare({320, 180}, RenderSettings{1, 1, 512}), "");
  renderer_->Apply(RenderSettings{1, 1, 512});
  int calls[2] = {};
  int instances[2] = {};
  const int counts[2] = {10, 2000};
  for (int i = 0; i < 2; ++i) {
    targets.BindScene();
    RenderFrame frame = Cubes(counts[i], &material);
    frame.camera.orthographic = true;  // every cube the same size on screen
    renderer_->Draw(frame, targets.sceneSize());
    calls[i] = renderer_->stats().drawCalls;
    instances[i] = renderer_->stats().instances;
  }
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_EQ(calls[0], 2);  // the shadow map and the lit pass, one batch each
  EXPECT_EQ(instances[0], 10);
  EXPECT_EQ(instances[1], 2000);
}

TEST_F(GlTest, ParticlesAndTheDebugOverlayShowOverTheScene) {
  FrameTargets targets;
  ASSERT_EQ(targets.Prepare({320, 180}, RenderSettings{1, 1, 0}), "");
  RenderFrame frame = Cubes(0, nullptr);
  frame.camera.clearColor = {0, 0, 1, 1};
  // A big red particle at the centre of the view, a translucent green triangle over the left
  // side and an opaque white line across the lower part.
  frame.particles.push_back({glm::vec3(0), 6, {1, 0, 0, 1}});
  frame.debugTriangles.push_back({{-30, 0, -20}, {-14, 0, -20}, {-22, 0, 20}, {0, 1, 0, 0.5f}});
  frame.debugLines.push_back({{-30, 0, -8}, {30, 0, -8}, {1, 1, 1, 1}});
  targets.BindScene();
  renderer_->Draw(frame, targets.sceneSize());
  targets.Present();
  const Image image = ReadBackBuffer({320, 180});
  auto screen = [&](const glm::vec3& world) { return Screen(frame, world); };
  const Rgb centre = MeanAround(image, screen({0, 0, 0}), 1);
  EXPECT_GT(centre.r, 230);
  EXPECT_LT(centre.b, 30);
  const Rgb tinted = MeanAround(image, screen({-22, 0, -5}), 1);
  EXPECT_NEAR(tinted.g, 128, 20);  // half green over the blue background
  EXPECT_NEAR(tinted.b, 128, 20);
  // The line lies along a row of the picture: find white somewhere in its neighbourhood.
  const glm::vec2 onLine = screen({10, 0, -8});
  EXPECT_GT(BrightPixelsIn(image, {{onLine.x - 3, onLine.y - 3}, {7, 7}}, 200), 0);
}

TEST_F(GlTest, FramebuffersFollowEveryQualityLevelAndRebuildOnlyOnChange) {
  FrameTargets targets;
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int rebuilds = 0;
  for (const QualityLevel& level : Quality::Levels()) {
    const RenderSettings settings = SettingsFor(level);
    const std::string note = targets.Prepare({320, 180}, settings);
    const glm::ivec2 expected =
        glm::ivec2(glm::round(glm::vec2(320, 180) * settings.resolutionScale));
    EXPECT_EQ(targets.sceneSize(), expected) << level.name;
    const AntiAliasing asked = AntiAliasingFor(settings.msaaSamples, renderer_->glRenderer());
    EXPECT_EQ(targets.samples(), std::min(asked.samples, maxSamples)) << level.name;
    EXPECT_EQ(targets.edgeFilter(), asked.edgeFilter) << level.name;
    // A sample count beyond the driver's is granted as far as it goes, and said so.
    EXPECT_EQ(note.empty(), asked.samples <= maxSamples) << level.name << ": " << note;
    if (targets.rebuilds() > rebuilds) rebuilds = targets.rebuilds();
    EXPECT_EQ(targets.Prepare({320, 180}, settings), "");
    EXPECT_EQ(targets.rebuilds(), rebuilds) << "the same settings twice must not rebuild";
  }
  targets.Prepare({640, 360}, SettingsFor(Quality::Levels().back()));
  EXPECT_EQ(targets.rebuilds(), rebuilds + 1) << "a new window size rebuilds";
}

// The edge filter blends a slanted silhouette's stair steps into the colours on both sides and
// leaves flat colour and straight rows as they were: a red square turned 30 degrees on blue.
TEST_F(GlTest, TheEdgeFilterSoftensSlantedEdgesAndLeavesFlatColourAlone) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.camera.clearColor = {0, 0, 1, 1};
  frame.batches[0].unlit = true;
  frame.batches[0].instances.push_back(
      {glm::scale(glm::rotate(glm::mat4(1), 0.52f, glm::vec3(0, 1, 0)), glm::vec3(14, 0.2f, 14)),
       {1, 0, 0, 1},
       {0, 0, 0, 0}});
  const Image plain = DrawAndRead(frame, RenderSettings{1, 1, 0});
  FrameTargets targets;
  ASSERT_EQ(targets.Prepare({320, 180}, RenderSettings{2, 1, 0}), "");
  if (!targets.edgeFilter()) GTEST_SKIP() << "multisampled here: " << renderer_->glRenderer();
  renderer_->Apply(RenderSettings{2, 1, 0});
  targets.BindScene();
  renderer_->Draw(frame, targets.sceneSize());
  targets.Present();
  const Image filtered = ReadBackBuffer({320, 180});
  // Pixels that are neither the square's red nor the background's blue: the blended ones.
  auto mixed = [](const Image& image) {
    int n = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      const int r = image.rgba[i], b = image.rgba[i + 2];
      n += r > 24 && r < 232 && b > 24 && b < 232 ? 1 : 0;
    }
    return n;
  };
  EXPECT_LT(mixed(plain), 20);
  EXPECT_GT(mixed(filtered), 150);  // along some 110 pixels of slanted outline
  for (const glm::vec3 flat :
       {glm::vec3(0, 0.1f, 0), glm::vec3(-27, 0, 14), glm::vec3(27, 0, -14)}) {
    const glm::vec2 at = Screen(frame, flat);
    const Rgb a = MeanAround(plain, at, 1), b = MeanAround(filtered, at, 1);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.b, b.b);
  }
}

// Instances wholly outside the view are left out of the picture but not out of the shadow
// map (a caster beside the view still throws its shadow in); one that reaches into the view
// by a corner is drawn.
TEST_F(GlTest, InstancesOutsideTheViewCastShadowsButAreNotDrawn) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  auto cube = [](glm::vec3 at, float size) {
    return MeshInstance{glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(size)),
                        {0.8f, 0.3f, 0.2f, 1},
                        {0, 0, 0, 0}};
  };
  // The view spans x in [-30, 30]: in it, far beside it, and a big one whose edge reaches in.
  frame.batches[0].instances = {cube({0, 0, 0}, 2), cube({200, 0, 0}, 2), cube({34, 0, 0}, 10)};
  FrameTargets targets;
  ASSERT_EQ(targets.Prepare({320, 180}, RenderSettings{1, 1, 512}), "");
  renderer_->Apply(RenderSettings{1, 1, 512});
  targets.BindScene();
  renderer_->Draw(frame, targets.sceneSize());
  EXPECT_EQ(renderer_->stats().instances, 2);
  EXPECT_EQ(renderer_->stats().culled, 1);
  EXPECT_EQ(renderer_->stats().shadowCasters, 3);
  targets.Present();
  const Image image = ReadBackBuffer({320, 180});
  const Rgb edge = MeanAround(image, {318, 90}, 1);  // the big cube's side at the right edge
  EXPECT_GT(edge.r, edge.b + 40);
}

// Instances of one batch are drawn nearest first, and frames without shadows use a program
// without the shadow map: neither may change the picture. A big red cube stands in front of
// a small blue one that shows above it; both list orders, with and without shadows, give the
// same colours at the same places.
TEST_F(GlTest, ListOrderAndShadowsLeaveTheColoursOfAnOpenSceneAlone) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.light.direction = glm::normalize(glm::vec3(0.2f, -1, 0.3f));
  const MeshInstance nearRed{glm::scale(glm::translate(glm::mat4(1), {0, 0, -6}), glm::vec3(8)),
                             {0.8f, 0.1f, 0.1f, 1},
                             {0, 0, 0, 0}};
  const MeshInstance farBlue{glm::scale(glm::translate(glm::mat4(1), {0, 4, 6}), glm::vec3(6)),
                             {0.1f, 0.1f, 0.8f, 1},
                             {0, 0, 0, 0}};
  auto screen = [&](const glm::vec3& world) { return Screen(frame, world); };
  struct Case {
    bool redFirst;
    int shadowMap;
  };
  std::vector<std::pair<Rgb, Rgb>> seen;  // (red cube's top, blue cube's top) per case
  for (const Case c : {Case{true, 512}, Case{false, 512}, Case{true, 0}, Case{false, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << "red first " << c.redFirst << ", shadow map " << c.shadowMap);
    frame.batches[0].instances =
        c.redFirst ? std::vector{nearRed, farBlue} : std::vector{farBlue, nearRed};
    const Image image = DrawAndRead(frame, RenderSettings{1, 1, c.shadowMap});
    const Rgb red = MeanAround(image, screen({0, 4, -6}), 1);
    const Rgb blue = MeanAround(image, screen({0, 7, 6}), 1);
    EXPECT_GT(red.r, red.b + 60);
    EXPECT_GT(blue.b, blue.r + 60);
    seen.emplace_back(red, blue);
  }
  for (const auto& [red, blue] : seen) {
    EXPECT_NEAR(red.r, seen[0].first.r, 2);
    EXPECT_NEAR(red.b, seen[0].first.b, 2);
    EXPECT_NEAR(blue.r, seen[0].second.r, 2);
    EXPECT_NEAR(blue.b, seen[0].second.b, 2);
  }
}

// Closed shapes leave their back faces out, and a mirroring matrix winds its faces the other
// way round. A small cube stands on a big one, lit from the front left: plain, both mirrored,
// and one of each (a batch that cannot leave out either side), with and without shadows, all
// show the same colours on the small cube's top and front and on the big one's top, in the
// small cube's shadow and out of it.
TEST_F(GlTest, MirroredShapesShowTheirOutsideAndCastTheirShadowLikePlainOnes) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.light.direction = glm::normalize(glm::vec3(-0.5f, -1, -0.5f));
  auto cube = [](glm::vec3 at, glm::vec3 size, bool mirrored, glm::vec4 color) {
    if (mirrored) size.x = -size.x;
    return MeshInstance{glm::scale(glm::translate(glm::mat4(1), at), size), color, {0, 0, 0, 0}};
  };
  const glm::vec4 grey{0.7f, 0.7f, 0.7f, 1}, red{0.8f, 0.2f, 0.1f, 1};
  auto screen = [&](const glm::vec3& world) { return Screen(frame, world); };
  // The small cube spans y 2-6 on the big one's top; its shadow reaches 2 units towards -z.
  const glm::vec3 places[] = {{0, 6, 0}, {0, 4, -2}, {0, 2, -3}, {5, 2, -5}};
  const char* const names[] = {"small cube's top", "its front", "its shadow", "open top"};
  struct Case {
    bool bigMirrored, smallMirrored;
    int shadowMap;
  };
  const Case cases[] = {{false, false, 512}, {true, true, 512}, {false, true, 512},
                        {false, false, 0},   {true, true, 0},   {true, false, 0}};
  std::vector<Rgb> plain[2];  // what the plain cubes show, without and with shadows
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "big cube mirrored " << c.bigMirrored << ", small "
                                    << c.smallMirrored << ", shadow map " << c.shadowMap);
    frame.batches[0].instances = {cube({0, 0, 0}, {16, 4, 16}, c.bigMirrored, grey),
                                  cube({0, 4, 0}, {4, 4, 4}, c.smallMirrored, red)};
    const Image image = DrawAndRead(frame, RenderSettings{1, 1, c.shadowMap});
    std::vector<Rgb> seen;
    for (const glm::vec3& place : places) seen.push_back(MeanAround(image, screen(place), 1));
    std::vector<Rgb>& expected = plain[c.shadowMap > 0 ? 1 : 0];
    if (expected.empty()) {
      expected = seen;
      EXPECT_GT(seen[0].r, seen[0].b + 60);  // the red cube's top is lit
      const int shade = seen[3].r + seen[3].g - seen[2].r - seen[2].g;
      if (c.shadowMap > 0) {
        EXPECT_GT(shade, 60) << "the small cube's shadow falls on the big one";
      } else {
        EXPECT_LT(std::abs(shade), 6);
      }
      continue;
    }
    for (std::size_t k = 0; k < seen.size(); ++k) {
      EXPECT_NEAR(seen[k].r, expected[k].r, 2) << names[k];
      EXPECT_NEAR(seen[k].g, expected[k].g, 2) << names[k];
      EXPECT_NEAR(seen[k].b, expected[k].b, 2) << names[k];
    }
  }
}

// Curved shapes take their level of detail by their size on screen, each instance its own:
// small ones the coarse mesh; one so large that the quality level's few segments would show
// flat sides (a hill seen close), the fine one; at the full count there is nothing finer. A
// batch whose instances take different meshes draws once for each mesh, every instance
// where it stands.
TEST_F(GlTest, EachCurvedInstanceTakesTheMeshItsSizeOnScreenNeeds) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.camera.orthographic = true;  // sizes on screen do not shrink with depth
  frame.batches[0].mesh = MeshKind::kSphere;
  const glm::vec4 red{0.8f, 0.1f, 0.1f, 1}, blue{0.1f, 0.1f, 0.8f, 1};
  auto sphere = [](float x, float size, glm::vec4 color) {
    return MeshInstance{glm::scale(glm::translate(glm::mat4(1), {x, 0, 0}), glm::vec3(size)),
                        color,
                        {0, 0, 0, 0}};
  };
  // The view: about 5.3 pixels a unit, so a sphere of size s spans about 9 s pixels; x = -15
  // and 15 are 80 pixels left and right of the middle.
  struct Case {
    int segments;
    std::vector<float> sizes;  // the first at x = -15 in red, the second at 15 in blue
    int coarse, fine, drawCalls;
  };
  const Case cases[] = {
      {6, {5, 4}, 1, 0, 1},   // 46 pixels and less: coarse below 120 at 6 segments
      {6, {15}, 0, 0, 1},     // 137: the level's own 6 segments
      {6, {30}, 0, 1, 1},     // 275: flat sides would show
      {6, {4, 30}, 1, 1, 2},  // a small one and a large one: a draw each
      {6, {4, 15}, 1, 0, 2},
      {18, {5}, 0, 0, 1},     // 46: above the 40 of 18 segments
      {18, {30}, 0, 0, 1},    // nothing finer than 18
      {18, {3, 4}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segments << " segments, sizes " << c.sizes[0] << " ... ("
                                    << c.sizes.size() << ")");
    frame.batches[0].instances.clear();
    for (std::size_t k = 0; k < c.sizes.size(); ++k)
      frame.batches[0].instances.push_back(sphere(k == 0 ? -15.0f : 15.0f, c.sizes[k], k == 0 ? red : blue));
    const Image image = DrawAndRead(frame, RenderSettings{1, 1, 0, c.segments});
    EXPECT_EQ(renderer_->stats().coarseBatches, c.coarse);
    EXPECT_EQ(renderer_->stats().fineBatches, c.fine);
    EXPECT_EQ(renderer_->stats().drawCalls, c.drawCalls);
    if (c.sizes.size() == 2 && c.sizes[1] < 20) {  // two apart: each in its own colour
      const Rgb left = MeanAround(image, {80, 90}, 1), right = MeanAround(image, {240, 90}, 1);
      EXPECT_GT(left.r, left.b + 40);
      EXPECT_GT(right.b, right.r + 40);
    }
  }
}

// Parts seen a few pixels across are lit at their vertices, shadows and all, and so are cubes of
// any size. A flat face takes the same light at every point, so a cube or an upside-down plane
// seen small shows the colour the same shape shows seen large and lit pixel by pixel (the
// settings' vertexLighting off); a small sphere nearly so. A large cube is lit at its corners,
// with shadows and without, the same again.
TEST_F(GlTest, PartsLitAtTheirVerticesShowTheColoursOfThoseLitPixelByPixel) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.camera.orthographic = true;  // sizes on screen do not shrink with depth
  frame.camera.position = {0, 30, -30};
  frame.light.direction = glm::normalize(glm::vec3(-0.4f, -1, 0.3f));
  frame.batches[0].castShadows = false;  // the shadow map stays empty: only the light differs
  const glm::vec4 color{0.7f, 0.45f, 0.25f, 1};
  // About 5.3 pixels a unit: a sphere of size s spans about 9 s pixels.
  const glm::mat4 tilted = glm::rotate(glm::mat4(1), 0.6f, glm::normalize(glm::vec3(1, 2, 0)));
  const glm::mat4 upsideDown = glm::rotate(glm::mat4(1), 3.1f, glm::vec3(1, 0, 0));
  struct Case {
    const char* name;
    MeshKind mesh;
    glm::mat4 turn;
    float small, large;  // sizes
    int tolerance;       // of the colour in the middle, small against large
  };
  const Case cases[] = {
      {"cube", MeshKind::kCube, tilted, 2, 12, 2},
      {"sphere", MeshKind::kSphere, tilted, 2, 8, 12},
      {"upside-down plane", MeshKind::kPlane, upsideDown, 0.2f, 2, 2},
  };
  auto near = [](const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  };
  const glm::vec2 middle = Screen(frame, glm::vec3(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.batches[0].mesh = c.mesh;
    auto draw = [&](float size, int shadowMap, int atVertices, bool vertexLighting = true) {
      frame.batches[0].instances = {{glm::scale(c.turn, glm::vec3(size)), color, {0, 0, 0, 0}}};
      RenderSettings settings{1, 1, shadowMap};
      settings.vertexLighting = vertexLighting;
      const Image image = DrawAndRead(frame, settings);
      EXPECT_EQ(renderer_->stats().vertexLitInstances, atVertices) << size << ", " << shadowMap;
      return MeanAround(image, middle, 0);
    };
    const Rgb small = draw(c.small, 0, 1);
    const Rgb smallShadowed = draw(c.small, 512, 1);
    const Rgb large = draw(c.large, 512, 0, false);
    EXPECT_GT(small.r, small.b + 30);  // the shape in its own colour, not the background
    EXPECT_TRUE(near(small, smallShadowed, 2));
    EXPECT_TRUE(near(small, large, c.tolerance))
        << small.r << " " << small.g << " " << small.b << " against " << large.r << " "
        << large.g << " " << large.b;
    if (c.mesh == MeshKind::kCube) {
      EXPECT_TRUE(near(draw(c.large, 0, 1), large, 2));
      EXPECT_TRUE(near(draw(c.large, 512, 1), large, 2));
    }
  }
}

// A part lit at its vertices takes the shadow it stands in: two small cubes, one under a roof,
// the light from above; the roof (a cube too, lit at its corners) throws the shadow.
TEST_F(GlTest, APartLitAtItsVerticesIsDarkerInAShadow) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.camera.orthographic = true;
  frame.camera.position = {0, 30, -30};
  frame.light.direction = glm::normalize(glm::vec3(0.05f, -1, 0.05f));
  const glm::vec4 color{0.7f, 0.45f, 0.25f, 1};
  auto cube = [&](glm::vec3 at, glm::vec3 size) {
    return MeshInstance{glm::scale(glm::translate(glm::mat4(1), at), size), color, {0, 0, 0, 0}};
  };
  // The roof hangs over the left cube only; seen from the camera it is above and behind it.
  frame.batches[0].instances = {cube({-10, 0, 0}, glm::vec3(2)), cube({10, 0, 0}, glm::vec3(2)),
                                cube({-10, 10, 3}, {10, 0.5f, 10})};
  const Image image = DrawAndRead(frame, RenderSettings{1, 1, 1024});
  EXPECT_EQ(renderer_->stats().vertexLitInstances, 3);
  const Rgb shaded = MeanAround(image, Screen(frame, {-10, 1, 0}), 0);
  const Rgb lit = MeanAround(image, Screen(frame, {10, 1, 0}), 0);
  EXPECT_GT(lit.r, shaded.r + 40) << lit.r << " against " << shaded.r;
  EXPECT_GT(shaded.r, shaded.b);  // still the cube's colour, in the shade
}

// A curved caster throws its shadow from fewer segments the fewer shadow-map texels it spans,
// and still throws it: a sphere above the ground, the light from straight above, large, middling
// and small in the map.
TEST_F(GlTest, SmallerCastersThrowTheirShadowsFromFewerTriangles) {
  const Material material;
  RenderFrame frame = Cubes(0, &material);
  frame.light.direction = glm::normalize(glm::vec3(0.001f, -1, 0.001f));
  const glm::vec4 grey{0.7f, 0.7f, 0.7f, 1};
  frame.batches[0].instances = {
      {glm::scale(glm::translate(glm::mat4(1), {0, -0.5f, 0}), {60, 1, 40}), grey, {0, 0, 0, 0}}};
  MeshBatch spheres;
  spheres.mesh = MeshKind::kSphere;
  spheres.material = &material;
  frame.batches.push_back(spheres);
  (void)DrawAndRead(frame, RenderSettings{1, 1, 512});
  const int ground = renderer_->stats().shadowTriangles;
  int last = std::numeric_limits<int>::max();
  for (const float size : {6.0f, 2.0f, 0.45f}) {
    SCOPED_TRACE(testing::Message() << "sphere of size " << size);
    frame.batches[1].instances = {
        {glm::scale(glm::translate(glm::mat4(1), {0, 4, 0}), glm::vec3(size)), grey, {0, 0, 0, 0}}};
    const Image image = DrawAndRead(frame, RenderSettings{1, 1, 512});
    const int triangles = renderer_->stats().shadowTriangles - ground;
    EXPECT_GT(triangles, 0);
    EXPECT_LT(triangles, last);
    last = triangles;
    const Rgb under = MeanAround(image, Screen(frame, {0, 0, 0}), 0);
    const Rgb open = MeanAround(image, Screen(frame, {8, 0, 0}), 0);
    EXPECT_GT(open.r, under.r + 40) << "the ground under it is in its shadow";
  }
}

}  // namespace
}  // namespace gk::sdl
