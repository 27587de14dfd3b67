// The tool bars' pictures: every name the bars use is drawn, at its size and
// at the screen's device-pixel ratio, and each state looks different.
#include "forms/toolbars/uButtonArt.h"

#include <QImage>

#include <gtest/gtest.h>

namespace inkora {
namespace {

// Every picture name the docked bar, its sub-toolbars and the tool states use.
QStringList namesInUse() {
  QStringList names;
  const QStringList tools = {"FREEPEN", "BRUSHPEN", "LINE", "RECTANGLE", "FILLRECTANGLE", "ELLIPSE", "FILLELLIPSE",
                             "BARROW", "EARROW", "SELECT", "MOVEALL", "ERASERALL", "ERASERFREESEL", "ERASERSEL",
                             "ZOOMIN", "ZOOMOUT", "ZOOMRECT", "TRANS", "WINMODE", "WINMODEINTELIGENT"};
  for (const QString& t : tools)
    for (const char* s : {"", "_OVER", "_UP", "_DOWN", "_SELECT", "_DIS"}) names << t + s;
  const QStringList colours = {"BLACK", "MAROON", "GREEN",   "OLIVE", "NAVY",  "PURPLE", "TEAL",  "GRAY",     "SILVER",
                               "RED",   "LIME",   "YELLOW",  "BLUE",  "FUCHSIA", "AQUA", "WHITE", "AUTOCOLOR"};
  for (const QString& c : colours)
    for (const char* s : {"", "_OVER", "_UP", "_DOWN"}) names << c + s;
  for (int w = 1; w <= 10; ++w)
    for (const char* s : {"", "_over", "_up", "_down"}) names << QStringLiteral("p%1%2").arg(w).arg(s);
  for (const char* e : {"b", "t", "l", "r"})
    for (const char* s : {"", "_over", "_up", "_down"}) names << QString(e) + s;
  // The sub-toolbar items, as the Parts spell them.
  const QStringList items = {"AddNote", "BlackBoard", "MusicNote", "EnglishNote", "ManuScript", "GraphNote",
                             "Office",  "Clipart",    "LoadImage", "FillRectangle", "FillEllipse", "ZoomIn",
                             "ZoomOut", "ZoomRect",   "Zoom100",   "Zoom200",       "Zoom300",     "Zoom400",
                             "Select",  "MoveAll",    "WinMode",   "WINMODEInteligent"};
  for (const QString& i : items)
    for (const char* s : {"", "_Down", "_Up", "_Over"}) names << i + s;
  names << "MoveAll_dis" << "btnPrev" << "btnNext" << "PAPERLIST" << "REC" << "STOP" << "VIEWVIDEO";
  return names;
}

TEST(ButtonArt, EveryNameInUseIsDrawnAtItsSizeAndTheScreensRatio) {
  for (const QString& name : namesInUse()) {
    SCOPED_TRACE(name.toStdString());
    const QSize size = ButtonPictureSize(name);
    ASSERT_TRUE(size.isValid());
    const QPixmap one = ButtonPicture(name, 1.0), two = ButtonPicture(name, 2.0);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.size(), size);
    EXPECT_EQ(two.size(), size * 2);
    EXPECT_EQ(two.deviceIndependentSize().toSize(), size);
  }
  EXPECT_EQ(ButtonPictureSize("b"), kArrowSizeH);
  EXPECT_EQ(ButtonPictureSize("R_over"), kArrowSizeV);
  EXPECT_TRUE(ButtonPicture("NOSUCHTOOL").isNull());
  EXPECT_TRUE(ButtonPicture("p11").isNull());
  // Kept: the same picture comes back.
  EXPECT_EQ(ButtonPicture("line").cacheKey(), ButtonPicture("LINE").cacheKey());
}

TEST(ButtonArt, EachStateLooksDifferentAndFacesShowWhatTheyStandFor) {
  const QImage normal = ButtonPicture("LINE").toImage();
  for (const char* state : {"LINE_OVER", "LINE_DOWN", "LINE_SELECT", "LINE_DIS"})
    EXPECT_NE(ButtonPicture(state).toImage(), normal) << state;
  EXPECT_EQ(ButtonPicture("LINE_UP").toImage(), normal);
  // The red button shows red in its middle; the width buttons a line as thick as their width.
  const QImage red = ButtonPicture("RED").toImage();
  EXPECT_EQ(red.pixelColor(20, 18), QColor(255, 0, 0));
  auto inkRows = [](const QImage& img) {
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) rows += qGray(img.pixel(img.width() / 2, y)) < 80;
    return rows;
  };
  EXPECT_NEAR(inkRows(ButtonPicture("p1").toImage()), 1, 2);
  EXPECT_NEAR(inkRows(ButtonPicture("p7").toImage()), 7, 2);
  EXPECT_NEAR(inkRows(ButtonPicture("p10").toImage()), 10, 2);
  EXPECT_LT(inkRows(ButtonPicture("p7").toImage()), inkRows(ButtonPicture("p10").toImage()));
}

}  // namespace
}  // namespace inkora
