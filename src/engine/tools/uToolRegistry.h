// The tools by tool code. Codes that are current only while a command runs
// (the zoom steps) and unknown codes answer with the arrow and do nothing.
#pragma once

#include "engine/tools/uTool.h"

#include <array>
#include <memory>
#include <vector>

namespace inkora {

class TToolRegistry {
 public:
  explicit TToolRegistry(TToolContext& ctx);
  ~TToolRegistry();
  TToolRegistry(const TToolRegistry&) = delete;
  TToolRegistry& operator=(const TToolRegistry&) = delete;

  ITool& Tool(uint8_t code) const { return *FByCode[code]; }
  // Every tool once, for cancelling all at once.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& t : FOwned) f(*t);
  }

 private:
  ITool* Add(std::unique_ptr<ITool> tool);

  std::vector<std::unique_ptr<ITool>> FOwned;
  std::array<ITool*, 256> FByCode{};
};

}  // namespace inkora
