#include "engine/uBars.h"

#include <iterator>

namespace inkora {

namespace {

using T = TCommandId;

// Buttons of features still to come (window mode, recording) are left out
// rather than shown dead.
constexpr TBarItem kDockedBar[] = {
    {.Id = T::PaperClick, .Flags = bfArrow},
    {.Id = T::ColorClick, .Flags = bfArrow},
    {.Id = T::PenWidth, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -40},
    {.Id = T::ToggleHighlighter},
    {.Id = T::FigureClick, .Flags = bfArrow, .PanelTop = 180},
    {.Id = T::EraserClick, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -40},
    {.Id = T::PrevNote},
    {.Id = T::NextNote},
    {.Id = T::SelectClick, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -40},
    {.Id = T::NoteList},
    {.Id = T::ZoomClick, .Flags = bfArrow | bfPanelByArrow, .PanelTop = -110},
};

constexpr TBarItem kPositionMenu[] = {{.Id = T::DockBottom}, {.Id = T::DockTop}, {.Id = T::DockLeft}, {.Id = T::DockRight}};

// The file items, the bar's position, closing.
constexpr TBarItem kBoardMenu[] = {
    {.Id = T::New},
    {.Id = T::Open},
    {.Id = T::Save},
    {.Id = T::SaveAs},
    {.Id = T::SaveNote},
    {.Id = T::PrintNote},
    {.Id = T::ToolbarPosition, .Flags = bfSeparator, .Items = kPositionMenu, .ItemCount = std::size(kPositionMenu)},
    {.Id = T::Close, .Flags = bfSeparator},
};

// The editing items; the stacking order is the order the objects were made,
// so its four items are never shown.
constexpr TBarItem kPopupMenu[] = {
    {.Id = T::Cut},
    {.Id = T::Copy},
    {.Id = T::Paste},
    {.Id = T::Delete, .Flags = bfSeparator},
    {.Id = T::SelectAll, .Flags = bfSeparator},
    {.Id = T::BringToFront, .Flags = bfSeparator | bfHidden},
    {.Id = T::SendToBack, .Flags = bfHidden},
    {.Id = T::BringForward, .Flags = bfHidden},
    {.Id = T::SendBackward, .Flags = bfHidden},
    {.Id = T::ResetShape, .Flags = bfSeparator},
};

constexpr std::span<const TBarItem> kAllBars[] = {kDockedBar, kBoardMenu, kPopupMenu};

}  // namespace

std::span<const TBarItem> DockedBarItems() { return kDockedBar; }
std::span<const TBarItem> BoardMenuItems() { return kBoardMenu; }
std::span<const TBarItem> PopupMenuItems() { return kPopupMenu; }
std::span<const std::span<const TBarItem>> AllBars() { return kAllBars; }

}  // namespace inkora
