#include "model/uDocument.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

#include <vector>

namespace inkora {
namespace {

TDrawObj objectOnNote(int note, uint8_t kind = okFreePen) {
  TDrawObj o;
  o.Kind = kind;
  o.NoteNo = note;
  return o;
}

TPoints sample(int objId, int x) {
  TPoints p;
  p.ObjId = objId;
  p.Pt = QPoint(x, 0);
  return p;
}

std::vector<int> xsOf(const TDocument& d, int id) {
  std::vector<int> xs;
  d.ForEachSample(id, [&](const TPoints& p) { xs.push_back(p.Pt.x()); });
  return xs;
}

std::vector<int> notesOf(const TDocument& d) {
  std::vector<int> notes;
  for (const TDrawObj& o : d.ObjList()) notes.push_back(o.NoteNo);
  return notes;
}

// Every Changed event, copied out while it is delivered.
struct TChangeLog {
  explicit TChangeLog(TDocument& d) {
    QObject::connect(&d, &TDocument::Changed, [this](const TDocChange& c) {
      Kinds.push_back(c.Kind);
      Ids.emplace_back(c.Ids.begin(), c.Ids.end());
      Notes.push_back(c.Note);
      Rects.push_back(c.Rect);
      Transforms.push_back(c.Transform);
    });
  }
  std::vector<TTransformKind> Transforms;
  std::vector<TChangeKind> Kinds;
  std::vector<std::vector<int32_t>> Ids;
  std::vector<int32_t> Notes;
  std::vector<QRect> Rects;
};

TEST(Document, IndexFindsEachStrokesSamplesInListOrder) {
  // The index built by the document, built by a reader as it read the
  // samples, and one that does not fit the lists (ignored).
  for (const char* index : {"none", "read", "misfit"}) {
  SCOPED_TRACE(index);
  TDocument d;
  // Interleaved, as a loaded or pasted project may have them; a sample that
  // names no object is kept and belongs to none.
  TLoadedPresentation loaded;
  loaded.Objects = {objectOnNote(1), objectOnNote(1), objectOnNote(1)};
  for (int i = 0; i < 3; ++i) loaded.Objects[size_t(i)].ObjId = i;
  loaded.Points = {sample(0, 1), sample(0, 2), sample(1, 10), sample(1, 11), sample(0, 3), sample(7, 99),
                   sample(1, 12)};
  loaded.NoteIndex = {"d_a.bmp"};
  if (std::string(index) != "none") {
    loaded.Index.AddObjects(std::string(index) == "read" ? 3 : 2);
    for (size_t i = 0; i < loaded.Points.size(); ++i) loaded.Index.Link(int32_t(i), loaded.Points[i].ObjId);
  }
  d.Load(std::move(loaded));

  EXPECT_EQ(xsOf(d, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(xsOf(d, 1), (std::vector<int>{10, 11, 12}));
  EXPECT_TRUE(xsOf(d, 2).empty());
  EXPECT_TRUE(xsOf(d, 7).empty());
  EXPECT_TRUE(xsOf(d, -1).empty());
  EXPECT_EQ(d.SampleCount(0), 3);
  EXPECT_EQ(d.SampleCount(7), 0);
  EXPECT_EQ(d.PtList().size(), 7u);
  EXPECT_EQ(d.Obj(3), nullptr);
  ASSERT_NE(d.Obj(1), nullptr);
  EXPECT_EQ(d.Obj(1)->ObjId, 1);
  EXPECT_EQ(d.NoteIndex(), QStringList{"d_a.bmp"});

  // An object appended later starts its own chain; a sample for an object
  // that does not exist is refused.
  const int32_t id = d.AppendObject(objectOnNote(1));
  EXPECT_EQ(id, 3);
  EXPECT_TRUE(d.AppendSample(id, sample(-5, 40)));
  EXPECT_EQ(d.PtList().back().ObjId, id);
  EXPECT_FALSE(d.AppendSample(42, sample(42, 1)));
  EXPECT_EQ(xsOf(d, 3), (std::vector<int>{40}));
  EXPECT_EQ(d.PtList().size(), 8u);

  d.Clear();
  EXPECT_EQ(d.ObjCount(), 0);
  EXPECT_TRUE(d.PtList().empty());
  EXPECT_TRUE(d.NoteIndex().isEmpty());
  EXPECT_TRUE(xsOf(d, 0).empty());
  }
}

TEST(Document, AssignsObjIdsAndAnnouncesEveryChangeOnce) {
  TDocument d;
  TChangeLog log(d);
  TDrawObj first = objectOnNote(2, okRectangle);
  first.ObjId = 77;  // whatever the caller says, the index wins
  first.Bounds = {10, 20, 30, 40};
  first.Width = 2;
  EXPECT_EQ(d.AppendObject(first), 0);
  EXPECT_EQ(d.AppendObject(objectOnNote(2), QRect(1, 2, 3, 4)), 1);
  EXPECT_EQ(d.Obj(0)->ObjId, 0);
  EXPECT_TRUE(d.AppendSample(1, sample(1, 5)));
  TDrawObj moved = *d.Obj(0);
  moved.ObjId = 5;
  moved.Bounds = {100, 20, 30, 40};
  d.ReplaceObject(0, moved);
  const int32_t both[] = {0, 1};
  d.MarkDeleted(both);
  d.MoveSamples(1, QPoint(3, 4));

  const std::vector<TChangeKind> kinds{TChangeKind::ObjectAdded,    TChangeKind::ObjectAdded,
                                       TChangeKind::SampleAdded,    TChangeKind::ObjectReplaced,
                                       TChangeKind::ObjectsDeleted, TChangeKind::SamplesMoved};
  EXPECT_EQ(log.Kinds, kinds);
  EXPECT_EQ(log.Ids[0], std::vector<int32_t>{0});
  EXPECT_EQ(log.Ids[4], (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(log.Notes, (std::vector<int32_t>{2, 2, 2, 2, 2, 2}));
  // Without a rectangle of the caller's, the bounds and the pen's reach.
  EXPECT_TRUE(log.Rects[0].contains(QRect(10, 20, 30, 40)));
  EXPECT_EQ(log.Rects[1], QRect(1, 2, 3, 4));
  // A replaced object names where it was and where it is now.
  EXPECT_TRUE(log.Rects[3].contains(QRect(10, 20, 120, 40)));
  EXPECT_EQ(d.Obj(0)->ObjId, 0);
  EXPECT_EQ(d.Obj(0)->Bounds.X, 100);
  EXPECT_TRUE(d.Obj(0)->Deleted && d.Obj(1)->Deleted);
  EXPECT_EQ(d.PtList()[0].Pt, QPoint(8, 4));
  // The document marks nothing itself: the owner of the project state does.
  EXPECT_FALSE(d.ProjectState().Modified);
}

// Content changes are told from the records of where the teacher looked.
TEST(Document, ChangesOfTheContentAreToldFromLookingAround) {
  TDocument d;
  std::vector<bool> content;
  QObject::connect(&d, &TDocument::Changed, [&](const TDocChange& c) { content.push_back(ChangesContent(d, c)); });
  for (uint8_t kind : {okNoteChange, okZoom, okScroll, okFreePen, okImage, okEraseAll})
    d.AppendObject(objectOnNote(1, kind));
  const TDrawObj pair[] = {objectOnNote(1, okZoom), objectOnNote(1, okLine)};
  d.AppendObjects(pair, {});
  d.InsertNote(0, "a.bmp");
  d.InsertNote(1, "b.bmp");
  d.SetNoteBackground(1, "c.bmp");
  const int order[] = {2, 1};
  d.ReorderNotes(order);
  const int first[] = {1};
  d.DeleteNotes(first);
  d.Clear();
  d.Load({});
  EXPECT_EQ(content, (std::vector<bool>{false, false, false, true, true, true, true, true, true, true, true, true,
                                        false, false}));
}

// Several objects change geometry in one event; each stroke's samples are
// changed through the index, other strokes' samples stay.
TEST(Document, TransformsSeveralObjectsInOneChange) {
  TDocument d;
  for (int i = 0; i < 3; ++i) d.AppendObject(objectOnNote(4));
  for (int id : {0, 1, 0, 2}) d.AppendSample(id, sample(id, 10 * id + 1));
  TChangeLog log(d);
  std::vector<TObjectEdit> edits(3);
  edits[0].ObjId = 2;
  edits[0].Changed = *d.Obj(2);
  edits[0].Changed.Bounds = {5, 6, 7, 8};
  edits[0].Changed.ObjId = 9;  // the id stays the object's
  edits[0].Samples = [](TPoints& p) { p.Pt += QPoint(100, 0); };
  edits[1].ObjId = 0;
  edits[1].Changed = *d.Obj(0);
  edits[1].Changed.Angle = 90;
  edits[1].Samples = [](TPoints& p) { p.SparePt = p.Pt; };
  edits[2].ObjId = 42;  // no such object: skipped
  d.TransformObjects(edits, TTransformKind::Rotate, QRect(0, 0, 50, 50));

  ASSERT_EQ(log.Kinds, std::vector<TChangeKind>{TChangeKind::ObjectsTransformed});
  EXPECT_EQ(log.Ids[0], (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(log.Notes[0], 4);
  EXPECT_EQ(log.Rects[0], QRect(0, 0, 50, 50));
  EXPECT_EQ(log.Transforms[0], TTransformKind::Rotate);
  EXPECT_EQ(d.Obj(2)->ObjId, 2);
  EXPECT_EQ(d.Obj(2)->Bounds, (TRectS{5, 6, 7, 8}));
  EXPECT_EQ(d.Obj(0)->Angle, 90);
  EXPECT_EQ(xsOf(d, 2), std::vector<int>{121});
  EXPECT_EQ(xsOf(d, 1), std::vector<int>{11});
  for (const TPoints& p : d.PtList()) {
    if (p.ObjId == 0) {
      EXPECT_EQ(p.SparePt, p.Pt);
    }
  }

  // Nothing that exists: no event at all.
  d.TransformObjects(std::span(edits).subspan(2), TTransformKind::Move, {});
  EXPECT_EQ(log.Kinds.size(), 1u);
}

TEST(Document, NotesCarryTheirObjectsWhenInsertedDeletedOrReordered) {
  TDocument d;
  TLoadedPresentation loaded;
  loaded.NoteIndex = {"a.bmp", "b.bmp", "c.bmp"};
  d.Load(std::move(loaded));
  d.SetCacheIndex({"ca.bmp", "cb.bmp", "cc.bmp"});
  for (int note : {1, 2, 3, 2}) d.AppendObject(objectOnNote(note));

  // A note after note 1: the objects of notes 2 and 3 move up.
  d.InsertNote(1, "n.bmp");
  d.InsertCacheName(1, "cn.bmp");
  EXPECT_EQ(d.NoteIndex(), (QStringList{"a.bmp", "n.bmp", "b.bmp", "c.bmp"}));
  EXPECT_EQ(notesOf(d), (std::vector<int>{1, 3, 4, 3}));

  // Reordered: the objects go with their notes.
  const int order[] = {4, 1, 2, 3};
  ASSERT_TRUE(d.ReorderNotes(order));
  EXPECT_EQ(d.NoteIndex(), (QStringList{"c.bmp", "a.bmp", "n.bmp", "b.bmp"}));
  EXPECT_EQ(d.CacheIndex(), (QStringList{"cc.bmp", "ca.bmp", "cn.bmp", "cb.bmp"}));
  EXPECT_EQ(notesOf(d), (std::vector<int>{2, 4, 1, 4}));
  // An order that is no permutation of the notes changes nothing.
  for (const std::vector<int>& bad : {std::vector<int>{1, 1, 2, 3}, std::vector<int>{1, 2, 3},
                                      std::vector<int>{0, 1, 2, 3}, std::vector<int>{1, 2, 3, 5}}) {
    EXPECT_FALSE(d.ReorderNotes(bad));
    EXPECT_EQ(d.NoteIndex(), (QStringList{"c.bmp", "a.bmp", "n.bmp", "b.bmp"}));
  }

  // An object erased on note 3 before the notes go.
  const int32_t erased = d.AppendObject(objectOnNote(3));
  d.MarkDeleted(std::span(&erased, 1));

  // Notes 1 and 4 deleted: their objects are marked deleted and take the
  // number their note had when it went (4 became 3 once note 1 was gone);
  // the objects of the other notes are renumbered, the erased one too.
  const int gone[] = {1, 4};
  d.DeleteNotes(gone);
  EXPECT_EQ(d.NoteIndex(), (QStringList{"a.bmp", "n.bmp"}));
  EXPECT_EQ(d.CacheIndex(), (QStringList{"ca.bmp", "cn.bmp"}));
  EXPECT_EQ(notesOf(d), (std::vector<int>{1, 3, 1, 3, 2}));
  std::vector<bool> deleted;
  for (const TDrawObj& o : d.ObjList()) deleted.push_back(o.Deleted);
  EXPECT_EQ(deleted, (std::vector<bool>{false, true, true, true, true}));
}

TEST(Document, ModifiedIsAnnouncedWhenItChangesAndTheProjectFileIsKept) {
  TDocument d;
  QSignalSpy modified(&d, &TDocument::ModifiedChanged);
  d.SetModified(true);
  EXPECT_TRUE(d.ProjectState().Modified);
  d.SetModified(true);  // already modified: announced once
  EXPECT_EQ(modified.count(), 1);
  d.SetModified(false);
  EXPECT_EQ(modified.count(), 2);

  d.SetProjectFile("/x/lesson.ikp");
  EXPECT_TRUE(d.ProjectState().HasFile);
  d.SetProjectFile({});
  EXPECT_FALSE(d.ProjectState().HasFile);
  EXPECT_TRUE(d.ProjectState().ProjectPath.isEmpty());
}

}  // namespace
}  // namespace inkora
