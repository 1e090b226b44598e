// SPDX-License-Identifier: MIT
// The faces get ready to draw while the device waits for its first events,
// a step at a time: an event that comes meanwhile is served first, and the
// rest is done at the next wait, before it sleeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/display/raster/pixel_device.h"

namespace {

using namespace tav::display;
using raster::Argb;
using raster::PixelBuffer;
using raster::PixelRect;

// Every face is one of these; all count their steps in one tally.
struct Tally {
  int steps { 0 };
};

class SteppedSource final : public raster::GlyphSource {
  public:
  explicit SteppedSource(Tally& tally)
      : m_tally(tally)
  {
    m_metrics.ascent = 8;
    m_metrics.descent = 2;
    m_metrics.average_advance = 6;
    m_metrics.max_advance = 6;
    m_metrics.fixed_pitch = true;
  }
  FontMetrics const& metrics() const override { return m_metrics; }
  int advance(std::uint8_t) const override { return 6; }
  int width(std::string_view bytes) const override { return 6 * static_cast<int>(bytes.size()); }
  int draw(PixelBuffer&, PixelRect, int x, int, std::string_view bytes, Argb) const override
  {
    return x + width(bytes);
  }
  bool prepare_some() const override
  {
    if (m_left == 0)
      return false;
    --m_left;
    ++m_tally.steps;
    return m_left > 0;
  }

  private:
  Tally& m_tally;
  FontMetrics m_metrics;
  mutable int m_left { 10 };
};

class SteppedSources final : public raster::GlyphSources {
  public:
  explicit SteppedSources(Tally& tally)
      : m_tally(tally)
  {
  }
  int system_points() const override { return 9; }
  std::string family_for(std::string_view face) const override { return face == "Courier" ? "Courier" : "System"; }
  std::unique_ptr<raster::GlyphSource> open(std::string_view, int, int, std::string&) const override
  {
    return std::make_unique<SteppedSource>(m_tally);
  }

  private:
  Tally& m_tally;
};

// A screen on which a key is waiting after the third look, and which
// hangs up when it is waited on.
class Screen final : public raster::PixelPresenter {
  public:
  int dpi() const override { return 96; }
  int width() const override { return 64; }
  int height() const override { return 48; }
  void show(PixelBuffer const&, std::vector<PixelRect> const&) override { }
  void take_waiting(PixelBuffer&, Argb, std::vector<TimedEvent>& out) override
  {
    if (++looks == 3)
      out.push_back({ KeyEvent {}, 0 });
  }
  void wait(PixelBuffer&, Argb, std::vector<TimedEvent>& out) override
  {
    ++waits;
    out.push_back({ HangupEvent {}, 0 });
  }
  void set_title(std::string_view) override { }

  int looks { 0 };
  int waits { 0 };
};

TEST(IdleFonts, AKeyComingMeanwhileIsServedAndTheRestIsDoneBeforeTheSleep)
{
  Tally tally;
  auto screen = std::make_unique<Screen>();
  Screen& s = *screen;
  std::string error;
  auto device = raster::PixelDevice::open(std::move(screen), std::make_unique<SteppedSources>(tally), error);
  ASSERT_TRUE(device) << error;
  // The list's face was made ready on its own thread: its ten steps.
  std::vector<TimedEvent> events;
  device->wait_input(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<KeyEvent>(events[0].event));
  EXPECT_EQ(s.waits, 0);
  // Two of the system font's steps were taken before the key was seen.
  EXPECT_EQ(tally.steps, 10 + 2);

  events.clear();
  device->wait_input(events);
  EXPECT_EQ(tally.steps, 10 + 10);
  EXPECT_EQ(s.waits, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<HangupEvent>(events[0].event));

  // Ready: a later wait only waits.
  int const looks = s.looks;
  events.clear();
  device->wait_input(events);
  EXPECT_EQ(s.looks, looks);
  EXPECT_EQ(tally.steps, 20);
}

}
