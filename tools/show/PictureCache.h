#pragma once
// Pictures made ready for the screen ahead of time, on worker threads: the
// window says which files it wants, most wanted first (the one on screen, the
// next, the previous), and the cache decodes and scales them for the window's
// size in that order. It keeps only the wanted ones, so a folder of a thousand
// photos holds a few decoded pictures at any time.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"

// A picture ready to show, or the reason it cannot be shown.
struct TPreparedPicture {
  TDecodedImage Image;
  std::string Error;  // empty when Image holds the picture
};

// A ready picture's pixels, shared without copying: they live on as long as
// anyone holds them, also after the cache has dropped the picture.
inline TSharedImage SharedPixels(const std::shared_ptr<const TPreparedPicture>& picture) {
  return picture ? TSharedImage(picture, &picture->Image) : nullptr;
}

// Makes one picture ready for a width x height window. Runs on a worker
// thread: it must touch nothing but its arguments. Once abandon is set (the
// cache is going away) it should stop soon, by returning or throwing.
using TPreparePicture = std::function<TPreparedPicture(const std::string& file, int width, int height,
                                                       const std::atomic<bool>& abandon)>;

class TPictureCache {
 public:
  TPictureCache(TPreparePicture prepare, std::size_t capacity, int workers = 2);
  // Abandons the pictures being prepared, and waits only for their preparers
  // to notice.
  ~TPictureCache();
  TPictureCache(const TPictureCache&) = delete;
  TPictureCache& operator=(const TPictureCache&) = delete;

  // Called on a worker thread whenever a wanted picture is ready (or failed).
  void SetOnReady(std::function<void(const std::string& file)> onReady);
  // The size pictures are made for; those made for another size are dropped.
  void SetSize(int width, int height);
  // The files to keep, most wanted first; only the first capacity count.
  // Others are dropped; those not ready are prepared in this order.
  void Want(const std::vector<std::string>& files);
  // The picture made for the current size, or none while it is not ready.
  std::shared_ptr<const TPreparedPicture> Get(const std::string& file) const;

  // Pictures held: ready, or being prepared.
  std::size_t Held() const;
  // How many pictures have been prepared since the cache was made.
  std::size_t PreparedCount() const;

 private:
  struct TEntry {
    std::shared_ptr<const TPreparedPicture> Picture;  // null while being prepared
  };
  void Work();
  // The first wanted file with no entry yet; empty when there is none.
  std::string NextJob() const;

  TPreparePicture FPrepare;
  std::size_t FCapacity;
  mutable std::mutex FMutex;
  std::condition_variable FWake;
  std::function<void(const std::string&)> FOnReady;
  std::vector<std::string> FWanted;
  std::map<std::string, TEntry> FEntries;
  int FWidth = 0, FHeight = 0;
  std::size_t FBusy = 0;  // being prepared, wanted or not
  std::size_t FPreparedCount = 0;
  bool FStopping = false;
  std::atomic<bool> FAbandon{false};
  std::vector<std::thread> FWorkers;
};
