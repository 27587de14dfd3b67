/*
 * Tests the tool state and the recording clock. Each setter is announced through its signal only
 * when the stored value changes. Out-of-range colour indexes fall back to entry 0, and a pen width
 * of 0 is read back as 1. Only rsRecording counts as recording with a timeline.
 */
#include "model/uRecClock.h"
#include "model/uToolState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace inkora {
namespace {

TEST(ToolState, ChangesAreAnnouncedOnceAndOddValuesAreMended) {
  TToolState t;
  QSignalSpy tool(&t, &TToolState::ToolChanged);
  QSignalSpy color(&t, &TToolState::ColorChanged);
  QSignalSpy width(&t, &TToolState::PenWidthChanged);

  t.SetTool(tcLine);
  t.SetTool(tcLine);
  EXPECT_EQ(t.CurTool(), tcLine);
  EXPECT_EQ(tool.count(), 1);

  const struct {
    int32_t Index, Kept;
  } colors[] = {{9, 9}, {-1, 0}, {17, 0}, {16, 16}};
  // The palette has entries 0 to 16, so -1 and 17 both come back as 0, while 16 is kept.
  for (const auto& c : colors) {
    t.SetColorIndex(c.Index);
    EXPECT_EQ(t.ColorIndex(), c.Kept) << c.Index;
    EXPECT_EQ(t.CurColor(), PaletteColors[size_t(c.Kept)]) << c.Index;
  }
  EXPECT_EQ(color.count(), 3);  // 9, 0, 16: the second 0 changed nothing

  // The automatic entry draws with the colour last sampled.
  t.SetLastAutoColor(0x123456);
  EXPECT_EQ(t.ResolveColor(), 0x123456);
  t.SetColorIndex(12);
  EXPECT_EQ(t.ResolveColor(), PaletteColors[12]);

  // The width is mended to 1 here, and PenWidthChanged counts nothing for it.
  t.SetPenWidth(0);
  EXPECT_EQ(t.PenWidth(), 1);
  EXPECT_EQ(width.count(), 0);
  t.SetPenWidth(7);
  EXPECT_EQ(width.count(), 1);
}

TEST(RecClock, OnlyARecordingWithTimelineCountsAsRecording) {
  TRecClock c;
  QSignalSpy state(&c, &TRecClock::RecStateChanged);
  for (int32_t s : {rsInitial, rsScreenRecording, rsStopped}) {
    c.SetRecState(s);
    EXPECT_FALSE(c.RecordingTimeline()) << s;
  }
  c.SetRecState(rsRecording);
  EXPECT_TRUE(c.RecordingTimeline());
  // Four states are set but only three are announced, because setting rsInitial first changes
  // nothing.
  EXPECT_EQ(state.count(), 3);
}

}  // namespace
}  // namespace inkora
