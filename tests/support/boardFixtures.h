// Small makers of board content and input for tests.
#pragma once

#include "model/uDocument.h"


namespace inkora::test {

// A rectangle object on note 1 with these bounds, captured on a board of
// this size; returns its ObjId.
inline int AddRect(TDocument& doc, TRectS bounds, QSize capturedOn = {200, 200}, float angle = 0) {
  TDrawObj o;
  o.Kind = okRectangle;
  o.NoteNo = 1;
  o.BoardWidth = capturedOn.width();
  o.BoardHeight = capturedOn.height();
  o.Bounds = o.OrgBounds = bounds;
  o.Corners = o.OrgCorners = RectCorners(bounds);
  o.Angle = angle;
  o.Width = 1;
  return doc.AppendObject(o);
}

}  // namespace inkora::test
