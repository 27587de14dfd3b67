// An object with every field set, none to its default, for the storages'
// round trips.
#pragma once

#include "model/uTypes.h"

namespace inkora::test {

// Every field set, none to its default, and no two numeric fields alike, so a
// field written or read at another field's place shows.
inline TDrawObj FullObject() {
  TDrawObj o;
  o.Kind = okDoubleArrow;
  o.EventCode = 28;
  o.Spare1 = 0xA5;
  o.TargetId = 70001;
  o.ObjId = 3;
  o.Time = 12.625;
  o.AuxColor = 0x00112233;
  o.NoteNo = 2;
  o.BoardWidth = 1920;
  o.BoardHeight = 1080;
  o.DrawClass = dcFigure;
  o.Pressure = 1;
  o.OrgP1 = {11, -12};
  o.OrgP2 = {13, 14};
  o.P1 = {-15, 16};
  o.P2 = {17, 18};
  o.LineP1 = {19, 20};
  o.LineP2 = {21, -22};
  o.OrgBounds = {1.25f, 2.5f, 3.75f, 4.125f};
  o.Bounds = {5.25f, 6.5f, 7.75f, 8.125f};
  o.OrgCorners = {TPointS{9.5f, 10.5f}, {11.5f, 12.5f}, {13.5f, 14.5f}, {15.5f, 16.5f}};
  o.Corners = {TPointS{-17.5f, 18.5f}, {19.5f, 20.5f}, {21.5f, 22.5f}, {23.5f, -24.5f}};
  o.Color = 0x00C0FFEE;
  o.Width = 7;
  o.Transparent = 1;
  o.PrevAngle = 33.5f;
  o.Angle = -47.25f;
  o.FileName = QStringLiteral("Bild äöü.png");
  o.Deleted = 1;
  o.Zoom = 1.75f;
  o.VScroll = 480;
  o.HScroll = 640;
  o.PlainNote = 1;
  o.NoteKey = QStringLiteral("d_20261211110352123.bmp");
  return o;
}

}  // namespace inkora::test
