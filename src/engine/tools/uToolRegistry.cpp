/*
 * Builds each tool once, owns it, and indexes it by tool code. Every slot first points at the
 * arrow-only tool, so codes not overwritten below answer with the arrow; the figure codes share
 * one class, each made with its own code. The owning vector keeps the pointers valid for the
 * registry's lifetime.
 */
#include "engine/tools/uToolRegistry.h"

#include "engine/tools/uBrushPenTool.h"
#include "engine/tools/uCursorOnlyTool.h"
#include "engine/tools/uEraserTools.h"
#include "engine/tools/uFigureTool.h"
#include "engine/tools/uFreePenTool.h"
#include "engine/tools/uMoveAllTool.h"
#include "engine/tools/uPlaceImageTool.h"
#include "engine/tools/uSelectTool.h"
#include "engine/tools/uZoomRectTool.h"

namespace inkora {

TToolRegistry::TToolRegistry(TToolContext& ctx) {
  ITool* arrow = Add(std::make_unique<TCursorOnlyTool>(TBoardCursor::Arrow));
  FByCode.fill(arrow);
  FByCode[tcPlaceImage] = Add(std::make_unique<TPlaceImageTool>(ctx));
  FByCode[tcFreePen] = Add(std::make_unique<TFreePenTool>(ctx));
  FByCode[tcBrushPen] = Add(std::make_unique<TBrushPenTool>(ctx));
  // One figure tool per code from line to single arrow inclusive.
  for (uint8_t code = tcLine; code <= tcSingleArrow; ++code) FByCode[code] = Add(std::make_unique<TFigureTool>(ctx, code));
  FByCode[tcSelect] = Add(std::make_unique<TSelectTool>(ctx));
  FByCode[tcObjectEraser] = Add(std::make_unique<TObjectEraserTool>(ctx));
  FByCode[tcAreaEraser] = Add(std::make_unique<TAreaEraserTool>(ctx));
  FByCode[tcZoomRect] = Add(std::make_unique<TZoomRectTool>(ctx));
  FByCode[tcMoveAll] = Add(std::make_unique<TMoveAllTool>(ctx));
}

TToolRegistry::~TToolRegistry() = default;

ITool* TToolRegistry::Add(std::unique_ptr<ITool> tool) {
  FOwned.push_back(std::move(tool));
  return FOwned.back().get();
}

}  // namespace inkora
