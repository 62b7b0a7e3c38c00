// FramePacing: how many whole game frames of kFrameSeconds the window runs for the real time
// since it last showed one, so play advances in the same steps as a headless run (and a
// recording replays exactly). Real time is owed and paid in whole frames; a shown frame runs at
// most kMaxFramesPerShown of them times the game speed, and time owed beyond that is dropped
// (the game slows down instead of taking bigger steps). At 60 Hz that is one frame per shown
// frame; at 30 Hz two; at 144 Hz mostly none or one, so each game state shows two or three
// times. The game speed (1, 2 or 4) multiplies the frames: N whole frames per owed frame.
// One per run, in the context: FramePacing::Of(context).
#pragma once

#include <cstdint>

namespace gk {

class Context;

class FramePacing {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;
  static constexpr int kMaxFramesPerShown = 4;  // at speed 1
  static constexpr int kMaxSpeed = 4;

  static FramePacing& Of(Context& context);

  // The whole frames to run now for `realSeconds` since the last shown frame.
  [[nodiscard]] int FramesFor(double realSeconds);

  // Frames per owed frame: 1, 2 or 4 (others are brought within 1 .. kMaxSpeed).
  void SetSpeed(int speed);
  [[nodiscard]] int speed() const { return speed_; }
  // Game frames dropped so far because the machine fell behind.
  [[nodiscard]] std::int64_t droppedFrames() const { return dropped_; }

  // The window's side of the frame-rate figure: one picture shown `realSeconds` after the last.
  // The game frames all last kFrameSeconds, so only this says how fast pictures really come.
  void NoteShownFrame(double realSeconds);
  // Pictures shown per second of real time over the last measured stretch (about half a
  // second); 0 until a stretch has been measured (a headless run shows none).
  [[nodiscard]] double shownRate() const { return shownRate_; }

 private:
  double owed_ = 0;           // real seconds not yet paid in frames
  int speed_ = 1;             // frames per owed frame
  std::int64_t dropped_ = 0;  // owed frames given up
  double stretchSeconds_ = 0;  // real time of the stretch being measured
  int stretchPictures_ = 0;    // pictures shown in it
  double shownRate_ = 0;       // pictures per second of the last whole stretch
};

}  // namespace gk
