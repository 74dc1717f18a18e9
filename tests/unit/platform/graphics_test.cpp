// SPDX-License-Identifier: MIT
// The graphics library and the mouse driver, on the machine without a back end, or with a
// small recording back end where the test is about what the back end says or is asked.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/bios.h"

namespace {

// Exercises drawing, image and mouse calls through their public interface and judges them by what
// can be read back: pixels through getpixel, errors through graphresult, and the fields of
// platform::machine(). The fixture starts each test with no back end and a reset machine, and
// tests that loop over drawing cases reset again inside the loop, so that one case's pixels cannot
// satisfy or spoil the next. Drawing tests mostly describe the whole expected picture as a
// function of x and y and hand it to a comparison over the full surface, which also catches stray
// pixels. Only tests about capabilities or polling install the recording back end, whose list of
// waits shows what the driver asked for and in what order.
constexpr int kW = 640;
constexpr int kH = 480;

// A back end that shows nothing: it answers the capability questions as told and records
// the waits it is asked for, delivering one mouse state on the first wait for input when
// one is pending.
class RecordingBackend : public platform::Backend {
 public:
  RecordingBackend(bool graphics, bool mouse) : graphics_(graphics), mouse_(mouse) {}

  // Each request is recorded before anything is delivered, so the list also shows the wait that
  // brought the mouse state. The state goes in through platform::deliver_mouse while the driver is
  // still inside its wait, so the caller can find it on return.
  void wait(int timeout_ms, bool want_input) override {
    waits.emplace_back(timeout_ms, want_input);
    if (want_input && pending_mouse) {
      // Cleared first, so one pending state is delivered once and later waits for input bring
      // nothing until a test sets the flag again.
      pending_mouse = false;
      platform::deliver_mouse(pending_x, pending_y, pending_buttons);
    }
  }
  // The clock stands still: the passing of time shows only as recorded waits.
  std::uint64_t now_ms() override { return 0; }
  void tone(unsigned) override {}
  bool has_graphics() override { return graphics_; }
  bool has_mouse() override { return mouse_; }
  void shutdown() override {}

  // Pairs of timeout_ms and want_input in call order. Tests clear the list just before the call
  // they examine, because earlier calls may have added to it.
  std::vector<std::pair<int, bool>> waits;
  // Set by a test to arm the next wait for input; the three values below are read only while this
  // is true.
  bool pending_mouse = false;
  int pending_x = 0;
  int pending_y = 0;
  int pending_buttons = 0;

 private:
  bool graphics_;
  bool mouse_;
};

// One fixture serves all the suites through the aliases below, which exist to group the tests by
// name. The back end and the machine are global and outlive a test, so both are put back in SetUp;
// TearDown drops the back end again so that nothing a test installed remains after it.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_backend(nullptr);
    platform::reset_machine();
  }
  void TearDown() override { platform::set_backend(nullptr); }

  // Ownership goes to the platform; the returned pointer is borrowed and may be used only while
  // this back end stays installed. Another install or TearDown ends that.
  RecordingBackend* install_backend(bool graphics, bool mouse) {
    auto owned = std::make_unique<RecordingBackend>(graphics, mouse);
    // Taken before the move, which leaves the unique_ptr empty.
    RecordingBackend* raw = owned.get();
    platform::set_backend(std::move(owned));
    return raw;
  }
};

using GraphicsInit = GraphicsTest;
using GraphicsLine = GraphicsTest;
using GraphicsBar = GraphicsTest;
using GraphicsFloodFill = GraphicsTest;
using GraphicsImage = GraphicsTest;
using GraphicsMode = GraphicsTest;
using MouseDriver = GraphicsTest;

unsigned px(int x, int y) { return getpixel(x, y); }

// Every pixel of the surface that is not `expected(x, y)`, as "x,y=colour" (at most a
// few), so that a failure shows where the picture is wrong.
template <typename Expected>
std::string wrong_pixels(Expected expected) {
  // An empty result means that the picture matches, so tests compare it with "" and a failure
  // prints the differences themselves.
  std::ostringstream out;
  int count = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const unsigned want = expected(x, y);
      const unsigned got = getpixel(x, y);
      if (got != want) {
        // Only the first eight mismatches are spelled out, but all are counted: a fill that did
        // nothing on a 640 by 480 surface would otherwise list 307200 entries.
        if (count < 8) out << x << "," << y << "=" << got << " (want " << want << ") ";
        ++count;
      }
    }
  }
  if (count > 0) out << "[" << count << " wrong]";
  return out.str();
}

// A fill that stopped early leaves a filled pixel beside an untouched one with no border
// between them: find one, or "".
std::string unfinished_fill(unsigned filled, unsigned untouched) {
  // Only the four side neighbours are looked at. Pixels that touch at a corner may differ rightly,
  // since a diagonal border separates them.
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (px(x, y) != filled) continue;
      const int nx[] = {x - 1, x + 1, x, x};
      const int ny[] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        // Neighbours off the surface must be skipped: getpixel reads 0 there, which is the
        // untouched colour in these tests, so a fill that reached the edge would look unfinished.
        if (nx[k] < 0 || nx[k] >= kW || ny[k] < 0 || ny[k] >= kH) continue;
        if (px(nx[k], ny[k]) == untouched) {
          return std::to_string(x) + "," + std::to_string(y) + " filled next to " +
                 std::to_string(nx[k]) + "," + std::to_string(ny[k]);
        }
      }
    }
  }
  return "";
}

// --- initgraph, graphresult, grapherrormsg ------------------------------------------------

TEST_F(GraphicsInit, WithoutBackEndSucceedsAndShowsACleanSurface) {
  // Drawn before initgraph so that reading 0 afterwards proves the surface was cleared. Drawing
  // does not need graphics mode; most tests below draw straight after a reset.
  putpixel(5, 5, 9);
  int driver = DETECT;
  int mode = 0;
  // Driver and mode are passed by address and written back: DETECT becomes VGA, and the 0 in mode
  // becomes VGAHI.
  initgraph(&driver, &mode, "");
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_TRUE(platform::machine().video.graphics_mode);
  EXPECT_EQ(px(5, 5), 0u);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(getgraphmode(), VGAHI);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getmaxcolor(), 15);
}

TEST_F(GraphicsInit, BackEndWithGraphicsSucceeds) {
  install_backend(true, true);
  int driver = VGA;
  int mode = VGAHI;
  initgraph(&driver, &mode, "C:\\DRIVERS");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_TRUE(platform::machine().video.graphics_mode);
}

TEST_F(GraphicsInit, BackEndWithoutGraphicsFailsAndStaysInText) {
  install_backend(false, true);
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  // The failure is reported twice, in the driver variable and through graphresult.
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_FALSE(platform::machine().video.graphics_mode);
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(graphresult(), grOk) << "graphresult reports an error once";
  // Outside graphics mode getgraphmode returns the error and also records it. The graphresult
  // calls above have already cleared grNotDetected, so the next one can only see this new error.
  EXPECT_EQ(getgraphmode(), grNoInitGraph);
  EXPECT_EQ(graphresult(), grNoInitGraph);
}

TEST_F(GraphicsInit, RejectsOtherDriversAndModes) {
  struct Case {
    int driver;
    int mode;
    int error;
  };
  // Modes 0 and 1 are refused when VGA is named outright, although the tests above pass mode 0
  // along with DETECT: there the mode is filled in, not checked.
  const Case cases[] = {
      {3, VGAHI, grInvalidDriver},  // another adapter
      {-7, 0, grInvalidDriver},
      {VGA, 0, grInvalidMode},
      {VGA, 1, grInvalidMode},
  };
  for (const Case& c : cases) {
    // Without the reset, an error or mode left by the previous case could decide this one.
    platform::reset_machine();
    int driver = c.driver;
    int mode = c.mode;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(driver, c.error) << "driver " << c.driver << " mode " << c.mode;
    EXPECT_EQ(graphresult(), c.error) << "driver " << c.driver << " mode " << c.mode;
    EXPECT_FALSE(platform::machine().video.graphics_mode) << "driver " << c.driver;
  }
}

TEST_F(GraphicsInit, ErrorMessagesAreDistinctPlainText) {
  const int codes[] = {grOk,        grNoInitGraph, grNotDetected, grFileNotFound, grInvalidDriver,
                       grNoLoadMem, grInvalidMode, grError};
  std::set<std::string> seen;
  for (int code : codes) {
    const std::string message = grapherrormsg(code);
    EXPECT_FALSE(message.empty()) << code;
    // insert reports false in second when the text is already in the set, which is how two codes
    // sharing a message are caught.
    EXPECT_TRUE(seen.insert(message).second) << "duplicate message for " << code << ": " << message;
  }
  // Wrapped in std::string to compare the text; EXPECT_EQ on plain char pointers would compare
  // addresses.
  EXPECT_EQ(std::string(grapherrormsg(grOk)), "No error");
  EXPECT_EQ(std::string(grapherrormsg(grNotDetected)), "Graphics hardware not detected");
  const std::string unknown = grapherrormsg(-99);
  EXPECT_FALSE(unknown.empty());
  EXPECT_EQ(seen.count(unknown), 0u) << "an unknown code must not pass for a known one";
}

TEST_F(GraphicsInit, UnsupportedFillPatternIsAnErrorAndKeepsTheStyle) {
  setfillstyle(SOLID_FILL, 3);
  // The refused call carries a different colour, 5, so the pixel below tells whether any part of
  // it was taken over. It stays 3: pattern and colour are both kept.
  setfillstyle(7, 5);
  EXPECT_EQ(graphresult(), grError);
  // Corners are inclusive, so a bar from 0,0 to 0,0 paints exactly one pixel.
  bar(0, 0, 0, 0);
  EXPECT_EQ(px(0, 0), 3u);
}

// --- Text mode and back -------------------------------------------------------------------

TEST_F(GraphicsMode, RestoreCrtModeKeepsTheTextPage) {
  // A reference to the live page, whereas before is a copy taken once the page is filled;
  // comparing the two later shows any write in between.
  auto& page = platform::machine().page;
  for (std::size_t i = 0; i < page.size(); ++i) {
    // Since 7919 is odd, the low 16 bits differ between any two cells less than 65536 apart, so a
    // shifted or partly copied page would not compare equal. Cell 1 holds 7919 and cell 9 holds
    // 71271 - 65536 = 5735.
    page[i] = static_cast<std::uint16_t>((i * 7919u) & 0xFFFFu);
  }
  const auto before = page;
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  setfillstyle(SOLID_FILL, 12);
  // Colours every pixel, which gives graphics the best chance to disturb the text page and gives
  // setgraphmode something to clear further down.
  bar(0, 0, 639, 479);
  restorecrtmode();
  EXPECT_FALSE(platform::machine().video.graphics_mode);
  EXPECT_TRUE(page == before) << "the text page changed while graphics was shown";

  // After restorecrtmode graphics can be resumed without a new initgraph; after closegraph, below,
  // the same call fails.
  setgraphmode(VGAHI);
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_TRUE(platform::machine().video.graphics_mode);
  EXPECT_EQ(wrong_pixels([](int, int) { return 0u; }), "") << "setgraphmode clears";

  closegraph();
  EXPECT_FALSE(platform::machine().video.graphics_mode);
  EXPECT_TRUE(page == before);
  setgraphmode(VGAHI);
  EXPECT_EQ(graphresult(), grNoInitGraph) << "closegraph ends graphics until initgraph";
  EXPECT_FALSE(platform::machine().video.graphics_mode);
}

TEST_F(GraphicsMode, SetGraphModeRejectsOtherModes) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  // Back to text first, so that the last check shows that the refused call did not switch modes.
  restorecrtmode();
  setgraphmode(5);
  EXPECT_EQ(graphresult(), grInvalidMode);
  EXPECT_FALSE(platform::machine().video.graphics_mode);
}

// --- Pixels and lines ---------------------------------------------------------------------

TEST_F(GraphicsLine, PixelsOutsideTheSurfaceAreIgnored) {
  // One point just past each of the four edges, then extreme coordinates for which an offset
  // worked out before the bounds check would overflow.
  const int points[][2] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {INT_MIN, INT_MAX}};
  for (const auto& p : points) putpixel(p[0], p[1], 14);
  EXPECT_EQ(wrong_pixels([](int, int) { return 0u; }), "");
  for (const auto& p : points) EXPECT_EQ(getpixel(p[0], p[1]), 0u) << p[0] << "," << p[1];
  putpixel(639, 479, 0x1C);  // colour numbers wrap to 0-15
  // 0x1C is 28, and 28 - 16 = 12.
  EXPECT_EQ(px(639, 479), 12u);
}

// The pixels of a Bresenham line: both end points, one pixel per step of the major axis,
// each within half a pixel of the ideal line.
TEST_F(GraphicsLine, BresenhamPropertiesHold) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // A single point, level and upright lines, both 45 degree diagonals, and shallow and steep
  // slopes. Several are drawn in both directions, because stepping backwards along an axis is a
  // separate case.
  const Case cases[] = {
      {10, 10, 10, 10}, {10, 10, 60, 10},  {60, 20, 10, 20}, {30, 5, 30, 90},
      {30, 90, 30, 5},  {0, 0, 100, 100},  {100, 0, 0, 100}, {5, 7, 200, 51},
      {200, 51, 5, 7},  {13, 200, 40, 11}, {600, 3, 2, 470}, {1, 1, 638, 2},
  };
  for (const Case& c : cases) {
    platform::reset_machine();
    setcolor(9);
    line(c.x1, c.y1, c.x2, c.y2);
    const std::string where = "line " + std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " +
                              std::to_string(c.x2) + "," + std::to_string(c.y2);
    EXPECT_EQ(px(c.x1, c.y1), 9u) << where << ": start";
    EXPECT_EQ(px(c.x2, c.y2), 9u) << where << ": end";
    const int dx = std::abs(c.x2 - c.x1);
    const int dy = std::abs(c.y2 - c.y1);
    // At exactly 45 degrees dx equals dy and either axis would serve; the tie goes to x.
    const bool x_major = dx >= dy;
    const int steps = std::max(dx, dy);
    int count = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (px(x, y) != 9u) continue;
        ++count;
        // Distance along the minor axis from the ideal line through the end points.
        double off = 0;
        // For a single point both differences are 0, and the division would give NaN, which fails
        // every comparison.
        if (steps > 0) {
          if (x_major) {
            off = y - (c.y1 + double(c.y2 - c.y1) * (x - c.x1) / (c.x2 - c.x1));
          } else {
            off = x - (c.x1 + double(c.x2 - c.x1) * (y - c.y1) / (c.y2 - c.y1));
          }
        }
        EXPECT_LE(std::fabs(off), 0.5) << where << ": pixel " << x << "," << y;
      }
    }
    // The distance check alone would accept a line with gaps, so the number of pixels is checked
    // too: 100,0 to 0,100 takes 100 steps and 101 pixels.
    EXPECT_EQ(count, steps + 1) << where;
  }
}

// Lines with end points far off the surface draw just their visible part, and at once.
TEST_F(GraphicsLine, FarEndPointsAreClipped) {
  setcolor(2);
  // The distance from INT_MIN to INT_MAX is 4294967295, too large for an int, so clipping has to
  // work in a wider type.
  line(INT_MIN, 240, INT_MAX, 240);
  // Enters the surface at 0,0 and leaves at 479,479, so the visible part is just the pixels with x
  // equal to y.
  line(-1000, -1000, 5000, 5000);
  line(320, INT_MIN, 320, INT_MAX);
  line(-5000, 700, -10, 100);  // entirely off
  EXPECT_EQ(wrong_pixels([](int x, int y) { return (y == 240 || x == y || x == 320) ? 2u : 0u; }),
            "");
}

TEST_F(GraphicsLine, RectangleDrawsItsOutlineOnly) {
  setcolor(5);
  rectangle(300, 200, 100, 100);  // corners in either order
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              const bool on_x = x >= 100 && x <= 300;
              const bool on_y = y >= 100 && y <= 200;
              const bool edge =
                  (on_x && (y == 100 || y == 200)) || (on_y && (x == 100 || x == 300));
              return edge ? 5u : 0u;
            }),
            "");
}

// --- bar ----------------------------------------------------------------------------------

TEST_F(GraphicsBar, FillsInclusiveCornersInAnyOrderAndClips) {
  setfillstyle(SOLID_FILL, 6);
  // A drawing colour different from the fill colour, so a bar that used it or added an outline
  // would show up.
  setcolor(15);
  bar(20, 30, 10, 25);
  // Clipped to x 0-2 and y 0-3, which leaves 12 pixels; the next bar keeps the 10 by 10 corner
  // from 630,470.
  bar(-50, -50, 2, 3);
  bar(630, 470, 9000, 9000);
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              const bool first = x >= 10 && x <= 20 && y >= 25 && y <= 30;
              const bool second = x <= 2 && y <= 3;
              const bool third = x >= 630 && y >= 470;
              return first || second || third ? 6u : 0u;
            }),
            "");
}

TEST_F(GraphicsBar, EmptyFillPaintsTheBackground) {
  setfillstyle(SOLID_FILL, 4);
  bar(0, 0, 639, 479);
  // The colour given here matches the surroundings on purpose: if it were used, the bar would be
  // invisible instead of a hole of colour 0.
  setfillstyle(EMPTY_FILL, 4);
  bar(100, 100, 109, 104);
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              return x >= 100 && x <= 109 && y >= 100 && y <= 104 ? 0u : 4u;
            }),
            "");
}

// --- floodfill ----------------------------------------------------------------------------

TEST_F(GraphicsFloodFill, FillsExactlyTheInsideOfARectangleOutline) {
  // One seed in the middle and three in corners of the inside, so the fill must spread in every
  // direction and right up to the outline.
  const int seeds[][2] = {{150, 120}, {101, 101}, {199, 149}, {101, 149}};
  for (const auto& seed : seeds) {
    platform::reset_machine();
    setcolor(4);
    rectangle(100, 100, 200, 150);
    putpixel(120, 120, 7);  // other colours inside are not borders: painted over
    putpixel(99, 120, 7);   // nor is anything outside touched
    setfillstyle(SOLID_FILL, 2);
    floodfill(seed[0], seed[1], 4);
    EXPECT_EQ(wrong_pixels([](int x, int y) {
                if (x == 99 && y == 120) return 7u;
                const bool inside = x > 100 && x < 200 && y > 100 && y < 150;
                const bool outline = x >= 100 && x <= 200 && y >= 100 && y <= 150 && !inside;
                return inside ? 2u : (outline ? 4u : 0u);
              }),
              "")
        << "seed " << seed[0] << "," << seed[1];
  }
}

// A Bresenham line steps diagonally; a 4-connected fill must not slip through those
// corners. Each line divides the surface in two; the fill of one side must reach every
// pixel of that side and none of the other.
TEST_F(GraphicsFloodFill, DiagonalBorderDoesNotLeak) {
  // Besides the line, a seed on the side to be filled and a probe point on the side that must stay
  // empty.
  struct Case {
    int x1, y1, x2, y2;
    int seed_x, seed_y;    // on the side to fill
    int other_x, other_y;  // on the other side
  };
  // In the last case the line's ideal y is x/639, which passes one half between x = 319 and 320.
  // The line drops to row 1 there, leaving only the pixels 320-639 of row 0 to fill.
  const Case cases[] = {
      {0, 0, 639, 479, 0, 479, 639, 0},      // the main diagonal
      {639, 0, 0, 479, 0, 0, 639, 479},      // the other one
      {200, 0, 260, 479, 0, 240, 639, 240},  // steep
      {0, 100, 639, 141, 320, 0, 320, 479},  // shallow
      {0, 0, 639, 1, 639, 0, 0, 479},        // nearly horizontal, a tiny wedge filled
  };
  for (const Case& c : cases) {
    platform::reset_machine();
    setcolor(1);
    line(c.x1, c.y1, c.x2, c.y2);
    setfillstyle(SOLID_FILL, 2);
    floodfill(c.seed_x, c.seed_y, 1);
    const std::string where = "line " + std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " +
                              std::to_string(c.x2) + "," + std::to_string(c.y2);
    EXPECT_EQ(px(c.seed_x, c.seed_y), 2u) << where;
    EXPECT_EQ(px(c.other_x, c.other_y), 0u) << where << ": leaked to the other side";
    // Needed along with the probe above: a fill that flooded both sides would leave no filled
    // pixel beside an empty one and pass this check, while one that stopped early would pass the
    // probe.
    EXPECT_EQ(unfinished_fill(2, 0), "") << where;
  }
}

TEST_F(GraphicsFloodFill, ClosedTriangleFillsOnlyItsInside) {
  setcolor(3);
  line(320, 20, 600, 400);
  line(600, 400, 40, 450);
  line(40, 450, 320, 20);
  setfillstyle(SOLID_FILL, 10);
  floodfill(320, 300, 3);
  EXPECT_EQ(px(0, 0), 0u);
  EXPECT_EQ(px(639, 479), 0u);
  // The pixel directly above the apex at 320,20.
  EXPECT_EQ(px(320, 19), 0u);
  EXPECT_EQ(px(320, 300), 10u);
  EXPECT_EQ(unfinished_fill(10, 0), "");
  // Everything outside the triangle's bounding box is untouched.
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              // Inside the box the picture is compared with itself and so always matches; only the
              // pixels outside it are really tested here.
              const bool box = x >= 40 && x <= 600 && y >= 20 && y <= 450;
              return box ? getpixel(x, y) : 0u;
            }),
            "");
}

TEST_F(GraphicsFloodFill, WholeScreenAreaFillsWithoutTrouble) {
  // A comb of vertical walls, each open at alternate ends: one long winding area.
  setcolor(15);
  // Walls stand at x = 8, 16 and so on up to 632. Odd ones stop short of the bottom row and even
  // ones start below the top row, so the fill has to run down one lane and up the next through all
  // 80. A fill that recursed for each pixel would go very deep here.
  for (int x = 8; x < kW; x += 8) {
    if ((x / 8) % 2 == 1) {
      line(x, 0, x, kH - 2);
    } else {
      line(x, 1, x, kH - 1);
    }
  }
  setfillstyle(SOLID_FILL, 13);
  floodfill(0, 0, 15);
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              // Column 0 is a multiple of 8 too but has no wall, hence the test for x > 0.
              if (x % 8 == 0 && x > 0) {
                const bool wall = (x / 8) % 2 == 1 ? y <= kH - 2 : y >= 1;
                if (wall) return 15u;
              }
              return 13u;
            }),
            "");

  platform::reset_machine();
  setfillstyle(SOLID_FILL, 9);
  floodfill(639, 479, 4);  // no border at all: the whole surface
  EXPECT_EQ(wrong_pixels([](int, int) { return 9u; }), "");
}

TEST_F(GraphicsFloodFill, SeedOnBorderOrOffSurfaceDoesNothing) {
  setcolor(4);
  rectangle(10, 10, 50, 50);
  setfillstyle(SOLID_FILL, 2);
  // The three seeds lie on the left side of the outline, left of the surface, and one row below
  // it.
  floodfill(10, 30, 4);
  floodfill(-1, 30, 4);
  floodfill(30, 480, 4);
  EXPECT_EQ(px(30, 30), 0u);
  // Would change if the seed on the border had started a fill of the outside.
  EXPECT_EQ(px(0, 0), 0u);
  EXPECT_EQ(px(10, 30), 4u);
}

TEST_F(GraphicsFloodFill, FillColourEqualToBorderOrAlreadyPresentEnds) {
  setcolor(4);
  rectangle(10, 10, 50, 50);
  // Fill and border share a colour, so each painted pixel turns into a border for the rest of the
  // fill.
  setfillstyle(SOLID_FILL, 4);
  floodfill(30, 30, 4);
  EXPECT_EQ(px(30, 30), 4u);
  EXPECT_EQ(px(60, 60), 0u);

  platform::reset_machine();
  setcolor(4);
  rectangle(10, 10, 50, 50);
  // Painting 0 over 0 leaves no trace of where the fill has been, so a fill that looked only at
  // colours to know its visited pixels could go round for ever.
  setfillstyle(EMPTY_FILL, 7);  // paints colour 0, the colour already there
  putpixel(20, 20, 7);
  floodfill(30, 30, 4);
  // The pixel of colour 7 lies ten columns and ten rows from the seed; its turning 0 proves that
  // the fill really travelled across pixels that already had its colour.
  EXPECT_EQ(px(20, 20), 0u);
  EXPECT_EQ(px(10, 10), 4u);
}

// --- getimage, putimage -------------------------------------------------------------------

// A recognisable picture: every pixel a function of its place.
unsigned pattern(int x, int y) { return static_cast<unsigned>((x * 3 + y * 5 + x * y) % 16); }

// Both corners are included and must be given in order; reversed ones draw nothing.
void draw_pattern(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) putpixel(x, y, static_cast<int>(pattern(x, y)));
  }
}

TEST_F(GraphicsImage, SizeAndHeaderFollowTheLayout) {
  // Four header bytes and then one byte per pixel: two rows of 300 come to 604 bytes, with the
  // corners in either order.
  EXPECT_EQ(imagesize(10, 20, 10, 20), 4u + 1u);
  EXPECT_EQ(imagesize(10, 20, 309, 21), 4u + 300u * 2u);
  EXPECT_EQ(imagesize(309, 21, 10, 20), 4u + 300u * 2u);
  EXPECT_EQ(imagesize(0, 0, 639, 479), 4u + 640u * 480u);

  draw_pattern(10, 20, 309, 21);
  std::vector<unsigned char> image(imagesize(10, 20, 309, 21));
  getimage(10, 20, 309, 21, image.data());
  // Widened from unsigned char so that a failure prints numbers rather than characters.
  auto at = [&](std::size_t i) { return static_cast<unsigned>(image[i]); };
  // The header holds width and height less one, each as two bytes with the low one first. The
  // picture is wider than 256 so that both bytes count: 299 is stored as 43, 1.
  EXPECT_EQ(at(0), 299u & 0xFFu);
  EXPECT_EQ(at(1), 299u >> 8);
  EXPECT_EQ(at(2), 1u);
  EXPECT_EQ(at(3), 0u);
  EXPECT_EQ(at(4), pattern(10, 20));
  EXPECT_EQ(at(5), pattern(11, 20));
  // Rows follow one another without padding, so the second starts at 4 + 300.
  EXPECT_EQ(at(4 + 300), pattern(10, 21));
  EXPECT_EQ(at(image.size() - 1), pattern(309, 21));
}

TEST_F(GraphicsImage, CapturedImagePutElsewhereReproducesThePixels) {
  draw_pattern(50, 60, 89, 79);
  std::vector<unsigned char> image(imagesize(50, 60, 89, 79));
  getimage(50, 60, 89, 79, image.data());
  putimage(400, 300, image.data(), COPY_PUT);
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              if (x >= 50 && x <= 89 && y >= 60 && y <= 79) return pattern(x, y);
              // The copy is moved by 400 - 50 = 350 and 300 - 60 = 240, so subtracting these leads
              // back to the source pixel.
              if (x >= 400 && x <= 439 && y >= 300 && y <= 319) return pattern(x - 350, y - 240);
              return 0u;
            }),
            "");
}

TEST_F(GraphicsImage, XorPutTwiceRestores) {
  draw_pattern(0, 0, 639, 479);
  // Only the extent matters for the size: 0-63 by 0-31 is 64 by 32 pixels, the same as the area
  // captured from 100,100.
  std::vector<unsigned char> image(imagesize(0, 0, 63, 31));
  getimage(100, 100, 163, 131, image.data());
  putimage(7, 9, image.data(), XOR_PUT);
  // Guards against a putimage that does nothing, which would pass the final comparison.
  EXPECT_NE(wrong_pixels(pattern), "") << "the first XOR changes the screen";
  putimage(7, 9, image.data(), XOR_PUT);
  EXPECT_EQ(wrong_pixels(pattern), "");
}

TEST_F(GraphicsImage, OperationsCombineWithTheScreen) {
  struct Case {
    int op;
    unsigned screen, image, result;
  };
  // Results stay within four bits. NOT_PUT ignores the screen and stores the inverted image: 3
  // becomes 12 and 15 becomes 0. For XOR_PUT, 6 and 12 give 10; for AND_PUT they give 4.
  const Case cases[] = {
      {COPY_PUT, 0x5, 0xA, 0xA}, {XOR_PUT, 0x6, 0xC, 0xA}, {OR_PUT, 0x5, 0x2, 0x7},
      {AND_PUT, 0x6, 0xC, 0x4},  {NOT_PUT, 0x5, 0x3, 0xC}, {NOT_PUT, 0x0, 0xF, 0x0},
  };
  for (const Case& c : cases) {
    platform::reset_machine();
    // The one-pixel image is made by drawing its colour at 0,0 and capturing it, so no test has to
    // build the buffer by hand.
    putpixel(0, 0, static_cast<int>(c.image));
    std::vector<unsigned char> image(imagesize(0, 0, 0, 0));
    getimage(0, 0, 0, 0, image.data());
    putpixel(10, 10, static_cast<int>(c.screen));
    putimage(10, 10, image.data(), c.op);
    EXPECT_EQ(px(10, 10), c.result)
        << "op " << c.op << " screen " << c.screen << " image " << c.image;
  }
  putpixel(3, 3, 5);
  std::vector<unsigned char> image(imagesize(0, 0, 0, 0));
  getimage(0, 0, 0, 0, image.data());
  // The image was captured from 0,0, which still holds 15 from the last case, so copying it would
  // visibly replace the 5.
  putimage(3, 3, image.data(), 9);
  EXPECT_EQ(graphresult(), grError);
  EXPECT_EQ(px(3, 3), 5u) << "an unknown operation draws nothing";
}

TEST_F(GraphicsImage, PutClipsAtEveryEdge) {
  draw_pattern(0, 0, 39, 29);
  std::vector<unsigned char> image(imagesize(0, 0, 39, 29));
  getimage(0, 0, 39, 29, image.data());
  // Wipes the drawn original; the captured copy lives in the vector and is not affected.
  platform::reset_machine();
  // The 40 by 30 image overhangs a different corner in each of the first four puts. The last two
  // lie wholly outside, ending at x = -1 and starting at x = 640, and must leave no pixel.
  const int corners[][2] = {{620, 460}, {-20, -15}, {620, -15}, {-20, 460}, {-40, 0}, {640, 0}};
  for (const auto& at : corners) {
    putimage(at[0], at[1], image.data(), COPY_PUT);
  }
  EXPECT_EQ(wrong_pixels([](int x, int y) {
              // Later puts overwrite earlier ones; none of these overlap on the surface.
              if (x >= 620 && y >= 460) return pattern(x - 620, y - 460);
              // A put at -20,-15 hides the first 20 columns and 15 rows, so the surface's 0,0
              // shows image pixel 20,15.
              if (x < 20 && y < 15) return pattern(x + 20, y + 15);
              if (x >= 620 && y < 15) return pattern(x - 620, y + 15);
              if (x < 20 && y >= 460) return pattern(x + 20, y - 460);
              return 0u;
            }),
            "");
}

TEST_F(GraphicsImage, CaptureOffTheSurfaceReadsBackground) {
  setfillstyle(SOLID_FILL, 11);
  // A surface full of 11 keeps real pixels distinct from the 0 read outside it.
  bar(0, 0, 639, 479);
  std::vector<unsigned char> image(imagesize(-2, -1, 1, 0));
  getimage(-2, -1, 1, 0, image.data());
  // 4 x 2 pixels; the row above the surface and the two columns left of it read 0.
  const std::vector<unsigned char> want = {3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 11, 11};
  EXPECT_EQ(image, want);
}

// --- Mouse driver -------------------------------------------------------------------------

MouseRegs call(int ax, int bx = 0, int cx = 0, int dx = 0) {
  // The tests below use service 0 to reset, 1 to show, 2 to hide, 3 to read and 4 to move.
  // Registers go in by value and the result comes back as a new set.
  return mouse_driver({ax, bx, cx, dx});
}

TEST_F(MouseDriver, ResetReportsTheDriverAndCentresAHiddenPointer) {
  // Position, buttons and visibility are moved away from their reset values first, so that the
  // checks after the reset mean something.
  platform::deliver_mouse(10, 20, 3);
  call(1);
  const MouseRegs r = call(0);
  EXPECT_EQ(r.ax, -1);
  EXPECT_EQ(r.bx, 2);
  const platform::MouseState& m = platform::machine().mouse;
  EXPECT_EQ(m.show_counter, -1);
  EXPECT_EQ(m.x, 320);
  EXPECT_EQ(m.y, 240);
  EXPECT_EQ(m.buttons, 0);
  const MouseRegs read = call(3);
  EXPECT_EQ(read.bx, 0);
  EXPECT_EQ(read.cx, 320);
  EXPECT_EQ(read.dx, 240);
}

TEST_F(MouseDriver, ResetFollowsTheBackEnd) {
  // The two back ends have opposite capabilities, which shows that the answer follows has_mouse
  // and not has_graphics.
  install_backend(true, false);
  EXPECT_EQ(call(0).ax, 0);
  install_backend(false, true);
  EXPECT_EQ(call(0).ax, -1);
}

TEST_F(MouseDriver, ShowAndHideKeepACounter) {
  struct Case {
    std::string calls;  // 's' show, 'h' hide, after a reset
    int counter;
  };
  // A reset gives -1, a show adds one but never goes above 0, and a hide takes one off with no
  // lower limit in these cases. So "hhs" runs -2, -3, -2, and "sshs" runs 0, 0, -1, 0: the second
  // show is not saved up.
  const Case cases[] = {
      {"", -1},    {"s", 0},     {"ss", 0},   {"sss", 0},  {"h", -2},
      {"hhs", -2}, {"hhsss", 0}, {"shh", -2}, {"sshs", 0}, {"hhhhh", -6},
  };
  for (const Case& c : cases) {
    call(0);
    for (char k : c.calls) call(k == 's' ? 1 : 2);
    EXPECT_EQ(platform::machine().mouse.show_counter, c.counter) << "calls \"" << c.calls << "\"";
  }
}

TEST_F(MouseDriver, ReadReturnsTheDeliveredState) {
  call(0);
  platform::deliver_mouse(100, 200, 2);
  MouseRegs r = call(3);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 200);
  // Reading uses up the news flag but not the state itself, which the next read returns again.
  EXPECT_FALSE(platform::machine().mouse.news);
  r = call(3);  // nothing new: the same state again
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 200);
  platform::deliver_mouse(639, 0, 1);
  r = call(3);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 0);
}

TEST_F(MouseDriver, MoveClampsToTheSurface) {
  struct Case {
    int cx, dx, x, y;
  };
  // Each axis is clamped by itself to 0-639 or 0-479, so 5000,-5000 ends in the top right corner.
  const Case cases[] = {
      {10, 20, 10, 20},      {0, 0, 0, 0},   {639, 479, 639, 479},
      {640, 480, 639, 479},  {-1, -1, 0, 0}, {INT_MIN, INT_MAX, 0, 479},
      {5000, -5000, 639, 0},
  };
  for (const Case& c : cases) {
    // Centres the pointer at 320,240, so a move that was ignored could not pass by luck with the
    // previous case's position.
    call(0);
    call(4, 0, c.cx, c.dx);
    const MouseRegs r = call(3);
    EXPECT_EQ(r.cx, c.x) << "move to " << c.cx << "," << c.dx;
    EXPECT_EQ(r.dx, c.y) << "move to " << c.cx << "," << c.dx;
  }
}

TEST_F(MouseDriver, ReadPollsTheBackEndAndLetsAMillisecondPass) {
  RecordingBackend* back_end = install_backend(true, true);
  call(0);

  // Nothing new: a look for input, then one millisecond.
  back_end->waits.clear();
  call(3);
  // The poll has a timeout of 0 and so does not block. As it delivers nothing, the second wait
  // lets a millisecond go by, and time still passes for a program that only reads the mouse in a
  // loop.
  EXPECT_EQ(back_end->waits, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));

  // The back end brings news when asked: no time passes.
  back_end->waits.clear();
  // Arms the back end to deliver from inside the poll, so this same read must already return the
  // new values.
  back_end->pending_mouse = true;
  back_end->pending_x = 33;
  back_end->pending_y = 44;
  back_end->pending_buttons = 1;
  MouseRegs r = call(3);
  EXPECT_EQ(back_end->waits, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 33);
  EXPECT_EQ(r.dx, 44);

  // News already there: no wait at all.
  back_end->waits.clear();
  // Delivered directly, so the news flag is set before the read and the back end need not be
  // asked.
  platform::deliver_mouse(1, 2, 0);
  r = call(3);
  EXPECT_TRUE(back_end->waits.empty());
  EXPECT_EQ(r.cx, 1);
  EXPECT_EQ(r.dx, 2);
}

TEST_F(MouseDriver, OtherServicesChangeNothing) {
  call(0);
  // The register values are all different and not zero, so a swapped or cleared one would show.
  const MouseRegs r = call(77, 1, 2, 3);
  EXPECT_EQ(r.ax, 77);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 2);
  EXPECT_EQ(r.dx, 3);
  EXPECT_EQ(platform::machine().mouse.show_counter, -1);
  EXPECT_EQ(platform::machine().mouse.x, 320);
}

}  // namespace
