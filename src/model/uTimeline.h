// The drawing-event timeline of a lecture recording: one header per logged
// board event, one detail snapshot per object completed or changed, one point
// record per stroke sample, and the contents information written beside them.
// A recorder appends to these lists while a recording with timeline runs; the
// contents file stores them as fixed-size records.
#pragma once

#include "model/uTypes.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

namespace inkora {

// What a detail record says happened to its object.
enum TRecEventCode : uint8_t {
  ecCompleted = 0,  // a stroke released, a figure or image placed
  ecMoved = 19,     // moved, or reset to its initial shape
  ecResized = 20,
  ecRotated = 21,
  ecErased = 24,
  ecPasted = 28,
};

// What the contents file records besides the timeline.
enum TMediaKind : uint8_t { mkNone = 0, mkAudio = 1, mkVideo = 2 };

// One logged board event.
struct TRecHeaderObj {
  int32_t HeaderNo = 0;  // its own index in RecHeaderList
  int32_t ObjId = -1;    // the object the event concerns
  uint8_t HeaderKind = 0;
  double Time = 0;  // the new object's Time, or RecClock at a change
};

// A snapshot of one object. Obj carries the object's fields as they were at
// snapshot time, with Obj.EventCode the event code, Obj.Time the time of the
// snapshot and Obj.NoteKey the note key current then (not the object's own).
struct TRecDetailObj {
  int32_t DetailNo = 0;  // its own index in RecDetailList
  TDrawObj Obj;
};

// One stroke sample of the timeline.
struct TRecPoints {
  double Time = 0;
  Extended PressWidth = 0;
  int32_t ObjId = -1;
  int32_t DetailNo = -1;  // the detail record the sample belongs to
  float BrushWidth = 0;
  QPoint OrgPt;
  QPoint Pt;
  QPoint SparePt;
  uint8_t PtKind = 0;
};

// The contents information ("IKT.dat").
struct TContentsInfo {
  uint8_t MediaKind = mkNone;
  double SavedAt = 0;        // days since 1899-12-30, the fraction the time of day
  double MediaDuration = 0;  // 100-ns units
  QString AppVersion;        // at most 20 characters
  int32_t VideoWidth = 0;
  int32_t VideoHeight = 0;
  int32_t FormWidth = 0;
  int32_t FormHeight = 0;
  int32_t NoteColor = 0;
  QString LogoName;
  int32_t LogoTrans = 0;
  int32_t LogoPos = 0;
  int32_t StartNote = 0;
  int32_t StartLastObj = -1;
};

// The three lists and the contents information of one recording.
struct TTimeline {
  std::vector<TRecHeaderObj> RecHeaderList;
  std::vector<TRecDetailObj> RecDetailList;
  std::vector<TRecPoints> RecPtList;
  TContentsInfo ContentsInfo;

  void Clear() {
    RecHeaderList.clear();
    RecDetailList.clear();
    RecPtList.clear();
    ContentsInfo = {};
  }
};

}  // namespace inkora
