#include "surface/raster/OwedPixels.h"

#include <cstdint>
#include <mutex>
#include <thread>

#include "surface/raster/DrawBatch.h"

namespace quendle {

namespace raster {

namespace {

// One masked frame's debt: its calls but the copy to the box, the bitmaps
// that owe their pixels and those the calls read.
struct TDebt {
  TMaskCalls Calls;
  TBitmap* Owed[2] = {};
  const TBitmap* Read[2] = {};
  bool Live = false;
  std::uint64_t Age = 0;  // when it was booked
  std::thread::id Owner;  // the thread that drew the frame

  bool Owes(const TBitmap* b) const { return b && (Owed[0] == b || Owed[1] == b); }
  bool Reads(const TBitmap* b) const { return b && (Read[0] == b || Read[1] == b); }
};

constexpr int kMaxDebts = 32;
std::mutex gDebtsLock;
TDebt gDebts[kMaxDebts];
std::uint64_t gBooked = 0;  // debts booked so far

// The oldest debt of this thread's frames, or null. Another thread's debts
// are left alone: that thread may be drawing on their bitmaps right now.
TDebt* OldestOfThisThread() {
  TDebt* oldest = nullptr;
  for (TDebt& d : gDebts)
    if (d.Live && d.Owner == std::this_thread::get_id() && (!oldest || d.Age < oldest->Age))
      oldest = &d;
  return oldest;
}

// Takes the debt off the books: its bitmaps lose their marks. Under the lock.
TDebt Unbook(TDebt& d) {
  TDebt taken = d;
  d = TDebt{};
  for (TBitmap* b : taken.Owed)
    if (b) b->SetOwed(false);
  for (const TBitmap* b : taken.Read)
    if (b) b->CountOwedReader(-1);
  return taken;
}

void Record(const TDebt& d, TDrawBatch& into) {
  for (int i = 0; i < d.Calls.Count; ++i) into.RecordCall(d.Calls.Items[i]);
}

// Outside the lock, now: after what the batch recorded (it may draw on the
// bitmaps the debt reads) and in bands where more threads draw.
void Draw(const TDebt& d) {
  const TBandedDrawing banded;  // within an open scope its batch records the calls
  if (TDrawBatch* batch = RecordingBatch()) {
    Record(d, *batch);
    batch->Flush();
    return;
  }
  for (int i = 0; i < d.Calls.Count; ++i) d.Calls.Items[i].Draw();
}

// Takes one debt matching `match` off the books into `out`; false when none does.
template <class F>
bool TakeOne(const F& match, TDebt& out) {
  std::lock_guard<std::mutex> hold(gDebtsLock);
  for (TDebt& d : gDebts)
    if (d.Live && match(d)) {
      out = Unbook(d);
      return true;
    }
  return false;
}

}  // namespace

void SettleDebtsOf(const TBitmap& b, TDrawBatch* into) {
  TDebt d;
  while (TakeOne([&](const TDebt& x) { return x.Owes(&b) || x.Reads(&b); }, d)) {
    if (into)
      Record(d, *into);
    else
      Draw(d);
  }
}

bool OweMaskedFrame(const TMaskCalls& calls, const TMaskedFrame& frame) {
  TBitmap* const owed[2] = {frame.Work, frame.Ground};
  auto covered = [&](const TDebt& d) {
    for (TBitmap* b : d.Owed)
      if (b && b != owed[0] && b != owed[1]) return false;
    return true;
  };
  TDebt d;
  for (;;) {
    std::unique_lock<std::mutex> hold(gDebtsLock);
    TDebt* other = nullptr;  // a debt of these bitmaps that the frame does not cover
    for (TDebt& x : gDebts)
      if (x.Live && (x.Owes(owed[0]) || x.Owes(owed[1]))) {
        if (covered(x))
          Unbook(x);
        else
          other = &x;
      }
    TDebt* slot = nullptr;
    for (TDebt& x : gDebts)
      if (!x.Live) slot = &x;
    if (!other && slot) {
      slot->Calls = calls;
      --slot->Calls.Count;  // the copy to the box is drawn
      slot->Owed[0] = frame.Work;
      slot->Owed[1] = frame.Ground;
      slot->Read[0] = frame.Picture;
      slot->Read[1] = frame.Backdrop;
      slot->Live = true;
      slot->Age = ++gBooked;
      slot->Owner = std::this_thread::get_id();
      for (TBitmap* b : owed)
        if (b) b->SetOwed(true);
      for (const TBitmap* b : slot->Read)
        if (b) b->CountOwedReader(1);
      return true;
    }
    // Every slot taken: the oldest is drawn.
    TDebt* drawn = other ? other : OldestOfThisThread();
    if (!drawn) return false;
    d = Unbook(*drawn);
    hold.unlock();
    Draw(d);
  }
}

}  // namespace raster

}  // namespace quendle
