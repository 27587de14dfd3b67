/*
 * Relays Begin, Take and End from the caller's thread to the inner sink through a bounded queue,
 * served by one worker started in the constructor. FLock guards the queue, the failure flag and
 * message, and the end flags. The single condition variable FChanged wakes both sides on every
 * change. Once the inner sink fails, the queue is emptied and every later call returns false with
 * its message.
 */
#include "formats/uMemberPipe.h"

namespace inkora {

TMemberPipe::TMemberPipe(IMemberSink& inner, int depth)
    : FInner(inner), FDepth(size_t(std::max(depth, 1))), FThread([this] { run(); }) {}

TMemberPipe::~TMemberPipe() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FChanged.notify_all();
  FThread.join();
}

bool TMemberPipe::push(TItem item, QString* why) {
  std::unique_lock<std::mutex> lock(FLock);
  // Waits while FDepth items are queued; a failure also ends the wait, so the caller is not left
  // hanging.
  FChanged.wait(lock, [&] { return FFailed || FQueue.size() < FDepth; });
  if (FFailed) {
    if (why) *why = FWhy;
    return false;
  }
  FQueue.push_back(std::move(item));
  lock.unlock();
  FChanged.notify_all();
  return true;
}

bool TMemberPipe::Begin(uint64_t size, QString* why) { return push({TStep::Begin, size, {}}, why); }

bool TMemberPipe::Take(QByteArray piece, QString* why) {
  return push({TStep::Piece, 0, std::move(piece)}, why);
}

bool TMemberPipe::End(QString* why) {
  if (!push({TStep::End, 0, {}}, why)) return false;
  std::unique_lock<std::mutex> lock(FLock);
  // Waits until the worker has run the End item, so the result is the inner End's own.
  FChanged.wait(lock, [&] { return FFailed || FEnded; });
  if (FFailed && why) *why = FWhy;
  return !FFailed && FEndResult;
}

void TMemberPipe::run() {
  for (;;) {
    TItem item;
    {
      std::unique_lock<std::mutex> lock(FLock);
      // After a failure the worker only wakes to stop. Stopping returns even with items still
      // queued.
      FChanged.wait(lock, [&] { return FStopping || (!FFailed && !FQueue.empty()); });
      if (FStopping) return;
      item = std::move(FQueue.front());
      FQueue.pop_front();
    }
    FChanged.notify_all();  // room for the next piece
    QString why;
    bool ok = true;
    switch (item.Step) {
      case TStep::Begin:
        ok = FInner.Begin(item.Size, &why);
        break;
      case TStep::Piece:
        ok = FInner.Take(std::move(item.Piece), &why);
        break;
      case TStep::End:
        ok = FInner.End(&why);
        break;
    }
    {
      const std::lock_guard<std::mutex> lock(FLock);
      if (!ok) {
        FFailed = true;
        FWhy = why;
        FQueue.clear();
      }
      if (item.Step == TStep::End) {
        FEnded = true;
        FEndResult = ok;
      }
    }
    FChanged.notify_all();
  }
}

}  // namespace inkora
