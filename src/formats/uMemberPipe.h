// A member reader on a thread of its own: the pieces an archive inflates
// are handed over as they come, so decoding runs on the second core while
// the first inflates the next piece.
#pragma once

#include "formats/uArchive.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace inkora {

class TMemberPipe final : public IMemberSink {
 public:
  // inner's calls all run on the pipe's thread, in order. At most `depth`
  // pieces wait for it; the archive's side waits beyond that.
  explicit TMemberPipe(IMemberSink& inner, int depth = 8);
  // Stops the thread; pieces still waiting are dropped (a refused archive).
  ~TMemberPipe() override;
  TMemberPipe(const TMemberPipe&) = delete;
  TMemberPipe& operator=(const TMemberPipe&) = delete;

  bool Begin(uint64_t size, QString* why) override;
  bool Take(QByteArray piece, QString* why) override;
  // Waits until inner has taken every piece and ended.
  bool End(QString* why) override;

 private:
  enum class TStep { Begin, Piece, End };
  struct TItem {
    TStep Step;
    uint64_t Size = 0;
    QByteArray Piece;
  };
  void run();
  bool push(TItem item, QString* why);

  IMemberSink& FInner;
  const size_t FDepth;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TItem> FQueue;
  bool FFailed = false;
  bool FStopping = false;
  bool FEnded = false;
  bool FEndResult = false;
  QString FWhy;
  std::thread FThread;
};

}  // namespace inkora
