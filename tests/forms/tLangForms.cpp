/*
 * Checks that ApplyFont sets a form's family and point size from a numeric code, keeps the bold
 * flag it already had, and reaches its child widgets.
 */
#include "forms/shell/uLangForms.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace inkora {
namespace {

TEST(LangFont, ApplyFontSetsTheFormAndItsControls) {
  QWidget form;
  auto* child = new QWidget(&form);
  QFont bold = form.font();
  bold.setBold(true);
  form.setFont(bold);
  ApplyFont(&form, 1041);
  EXPECT_EQ(form.font().family(), "MS UI Gothic");
  EXPECT_EQ(form.font().pointSize(), 9);
  EXPECT_TRUE(form.font().bold());
  EXPECT_EQ(child->font().family(), "MS UI Gothic");
  // A second call replaces the family and size that the first one set.
  ApplyFont(&form, 1042);
  EXPECT_EQ(form.font().family(), "Tahoma");
  EXPECT_EQ(form.font().pointSize(), 8);
}

}  // namespace
}  // namespace inkora
