// Small makers of board content and input for tests.
#pragma once

#include "model/uDocument.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace inkora::test {

// A figure or image of this kind on note 1 with these bounds (P1 and P2 its
// top-left and bottom-right corners), captured on a board of this size and
// turned by angle; returns its ObjId.
inline int AddFigure(TDocument& doc, uint8_t kind, TRectS bounds, QSize capturedOn = {200, 200}, float angle = 0) {
  TDrawObj o;
  o.Kind = kind;
  o.NoteNo = 1;
  o.BoardWidth = capturedOn.width();
  o.BoardHeight = capturedOn.height();
  o.DrawClass = kind == okImage ? dcImageOrEvent : dcFigure;
  o.Bounds = o.OrgBounds = bounds;
  o.Corners = o.OrgCorners = RectCorners(bounds);
  // A turned object's corners are turned with it about its centre.
  const double a = angle * 3.14159265358979323846 / 180, cx = bounds.X + bounds.Width / 2.0,
               cy = bounds.Y + bounds.Height / 2.0;
  for (TPointS& c : o.Corners) {
    const double dx = c.X - cx, dy = c.Y - cy;
    c = {float(cx + std::cos(a) * dx - std::sin(a) * dy), float(cy + std::sin(a) * dx + std::cos(a) * dy)};
  }
  o.P1 = o.OrgP1 = o.LineP1 = QPoint(int(bounds.X), int(bounds.Y));
  o.P2 = o.OrgP2 = o.LineP2 = QPoint(int(bounds.X + bounds.Width), int(bounds.Y + bounds.Height));
  o.Angle = angle;
  o.Width = 1;
  return doc.AppendObject(o);
}

// A rectangle outline whose Corners stay upright whatever its angle.
inline int AddRect(TDocument& doc, TRectS bounds, QSize capturedOn = {200, 200}, float angle = 0) {
  const int id = AddFigure(doc, okRectangle, bounds, capturedOn);
  TDrawObj o = *doc.Obj(id);
  o.Angle = angle;
  doc.ReplaceObject(id, o);
  return id;
}

// A free-pen stroke through these samples on note 1; its bounds are the
// samples' box.
inline int AddStroke(TDocument& doc, std::initializer_list<QPoint> samples, QSize capturedOn = {200, 200},
                     int width = 3) {
  int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
  for (const QPoint& p : samples) {
    minX = std::min(minX, p.x());
    minY = std::min(minY, p.y());
    maxX = std::max(maxX, p.x());
    maxY = std::max(maxY, p.y());
  }
  TDrawObj o;
  o.Kind = okFreePen;
  o.NoteNo = 1;
  o.BoardWidth = capturedOn.width();
  o.BoardHeight = capturedOn.height();
  o.DrawClass = dcStroke;
  o.Width = width;
  o.Bounds = o.OrgBounds = {float(minX), float(minY), float(maxX - minX), float(maxY - minY)};
  o.Corners = o.OrgCorners = RectCorners(o.Bounds);
  const int id = doc.AppendObject(o);
  int k = 0;
  const int n = int(samples.size());
  for (const QPoint& p : samples) {
    TPoints s;
    s.PtKind = k == 0 ? pkFirst : (k == n - 1 ? pkLast : pkMiddle);
    s.Pt = s.OrgPt = s.SparePt = p;
    doc.AppendSample(id, s);
    ++k;
  }
  return id;
}

}  // namespace inkora::test
