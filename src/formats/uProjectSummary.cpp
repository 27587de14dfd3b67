/*
 * Builds a JSON summary of a loaded document for people and scripts. ProjectSummary makes one pass
 * over the object list, adding each object to a whole-document count by kind and to a tally for
 * its note. It then reads each note picture's header to get its size, and copies the fields of the
 * information record. kindCounts turns a kind tally into a JSON object keyed by ObjectKindName, so
 * a code the program does not know still shows up as "Kind<n>". dateTimeValue turns the record's
 * day counts into ISO text with milliseconds.
 */
#include "formats/uProjectSummary.h"


#include <QImageReader>
#include <QJsonArray>

#include <map>
#include <vector>

namespace inkora {

namespace {

// A day count that DaysToDateTime cannot turn into a valid time becomes JSON null rather than an
// empty string.
QJsonValue dateTimeValue(double days) {
  const QDateTime t = DaysToDateTime(days);
  return t.isValid() ? QJsonValue(t.toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

// Only kinds that were counted are keys, so a kind with no objects is absent rather than zero.
QJsonObject kindCounts(const std::map<int, int>& counts) {
  QJsonObject o;
  for (const auto& [kind, n] : counts) o.insert(ObjectKindName(kind), n);
  return o;
}

}  // namespace

QString ObjectKindName(int kind) {
  switch (kind) {
    case okNoteBackground: return "NoteBackground";
    case okImage: return "Image";
    case okFreePen: return "FreePen";
    case okBrushPen: return "BrushPen";
    case okLine: return "Line";
    case okRectangle: return "Rectangle";
    case okFilledRectangle: return "FilledRectangle";
    case okEllipse: return "Ellipse";
    case okFilledEllipse: return "FilledEllipse";
    case okDoubleArrow: return "DoubleArrow";
    case okSingleArrow: return "SingleArrow";
    case okNoteChange: return "NoteChange";
    case okEraseAll: return "EraseAll";
    case okErase: return "Erase";
    case okZoom: return "Zoom";
    case okScroll: return "Scroll";
    // An unknown code is named by its number, e.g. 42 gives "Kind42".
    default: return QStringLiteral("Kind%1").arg(kind);
  }
}

QJsonObject ProjectSummary(const TDocument& doc, const QString& path) {
  const int notes = doc.NoteCount();
  struct TNoteTally {
    std::map<int, int> kinds;
    int objects = 0, deleted = 0;
    qint64 samples = 0;
  };
  // Any NoteNo outside 1..notes (e.g. 0 or notes+1) falls into slot 0. Such objects still count in
  // objectsByKind and deletedObjects but appear in no note entry.
  std::vector<TNoteTally> perNote(size_t(notes) + 1);  // [0]: objects of no note
  std::map<int, int> kinds;
  int deleted = 0;
  for (const TDrawObj& o : doc.ObjList()) {
    TNoteTally& t = perNote[o.NoteNo >= 1 && o.NoteNo <= notes ? size_t(o.NoteNo) : 0];
    ++kinds[o.Kind];
    ++t.kinds[o.Kind];
    ++t.objects;
    // A note's sample count is the sum of SampleCount over its objects, deleted ones included.
    t.samples += doc.SampleCount(o.ObjId);
    if (o.Deleted) {
      ++deleted;
      ++t.deleted;
    }
  }

  QJsonArray noteList;
  for (int n = 1; n <= notes; ++n) {
    // Note n's key is entry n-1 of the note index, and its picture is the file of that name in the
    // work folder.
    const QString key = doc.NoteIndex()[n - 1];
    QImageReader reader(doc.WorkFolder() + key);
    // The format is taken from the file's bytes, not its suffix. size() reads only the header, and
    // a missing or unreadable picture gives an invalid QSize, reported as width and height -1.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    const TNoteTally& t = perNote[size_t(n)];
    noteList.append(QJsonObject{{"number", n},
                                {"key", key},
                                {"width", size.width()},
                                {"height", size.height()},
                                {"objects", t.objects},
                                {"deleted", t.deleted},
                                {"samples", t.samples},
                                {"kinds", kindCounts(t.kinds)}});
  }

  const TProjectInfo& info = doc.ProjectInfo();
  // The totals "objects" and "samples" are the document's own counts (ObjCount and the size of
  // PtList), not sums of the tallies. The top-level noteCount is the document's, while
  // info.noteCount is the value stored in the record.
  return QJsonObject{
      {"file", path},
      {"noteCount", notes},
      {"notes", noteList},
      {"objects", doc.ObjCount()},
      {"objectsByKind", kindCounts(kinds)},
      {"deletedObjects", deleted},
      {"samples", qint64(doc.PtList().size())},
      {"info", QJsonObject{{"creationTime", dateTimeValue(info.CreationTime())},
                           {"lastSaveTime", dateTimeValue(info.LastSaveTime())},
                           {"version", info.Version()},
                           {"noteCount", info.NoteCount()},
                           {"logoFile", info.LogoFile()},
                           {"logoPos", info.LogoPos()},
                           {"logoTrans", info.LogoTrans()},
                           {"bgFile", info.BGFile()},
                           {"bgTrans", info.BGTrans()}}},
  };
}

}  // namespace inkora
