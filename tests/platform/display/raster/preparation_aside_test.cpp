// SPDX-License-Identifier: MIT
// The list's face is made ready on a thread of its own while the program
// starts: the source is prepared once, away from the caller, and is the
// caller's again when finish() returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/display/raster/preparation_aside.h"

namespace {

using tav::display::raster::GlyphSource;
using tav::display::raster::PixelBuffer;
using tav::display::raster::PixelRect;
using tav::display::raster::PreparationAside;

// A source whose preparation waits (for at most 10 s) until the test lets
// it go on, and notes where it ran.
class SlowSource final : public GlyphSource {
  public:
  tav::display::FontMetrics const& metrics() const override { return m_metrics; }
  int advance(std::uint8_t) const override { return 1; }
  int width(std::string_view bytes) const override { return static_cast<int>(bytes.size()); }
  int draw(PixelBuffer&, PixelRect, int x, int, std::string_view, tav::display::raster::Argb) const override
  {
    return x;
  }
  bool prepare_some() const override
  {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_go && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_thread = std::this_thread::get_id();
    ++m_prepared;
    return false;
  }

  std::atomic<bool> m_go { false };
  mutable std::thread::id m_thread;
  mutable std::atomic<int> m_prepared { 0 };

  private:
  tav::display::FontMetrics m_metrics;
};

TEST(PreparationAside, PreparesOnceOnAnotherThreadAndIsDoneWhenFinished)
{
  SlowSource source;
  {
    PreparationAside aside(source);
    ASSERT_TRUE(aside.running());
    // The caller goes on while the source is being prepared.
    EXPECT_EQ(source.m_prepared.load(), 0);
    source.m_go = true;
    aside.finish();
    EXPECT_EQ(source.m_prepared.load(), 1);
    EXPECT_NE(source.m_thread, std::this_thread::get_id());
    aside.finish();
    EXPECT_FALSE(aside.running());
  }
  EXPECT_EQ(source.m_prepared.load(), 1);
}

TEST(PreparationAside, EndingWithoutFinishingWaitsForTheThread)
{
  SlowSource source;
  source.m_go = true;
  {
    PreparationAside aside(source);
  }
  EXPECT_EQ(source.m_prepared.load(), 1);
}

}
