/*
 * Worker threads take wanted files one by one, prepare them with the mutex released and store the
 * result under it again, so Get does not wait for a decode. Want and SetSize change what is wanted
 * and wake the workers. An entry with a null picture marks a file as taken. Nothing is prepared
 * until SetSize has given a positive width and height.
 */
#include "PictureCache.h"

#include <algorithm>
#include <exception>

TPictureCache::TPictureCache(TPreparePicture prepare, std::size_t capacity, int workers)
    : FPrepare(std::move(prepare)), FCapacity(std::max<std::size_t>(1, capacity)) {
  // Started in the body, when the members the threads use have all been built.
  for (int i = 0; i < std::max(1, workers); ++i) FWorkers.emplace_back([this] { Work(); });
}

TPictureCache::~TPictureCache() {
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  // Atomic because the preparers read it while they run without the mutex; the joins below then
  // wait for them to return.
  FAbandon = true;
  FWake.notify_all();
  for (std::thread& t : FWorkers) t.join();
}

void TPictureCache::SetOnReady(std::function<void(const std::string&)> onReady) {
  std::lock_guard lock(FMutex);
  FOnReady = std::move(onReady);
}

void TPictureCache::SetSize(int width, int height) {
  {
    std::lock_guard lock(FMutex);
    if (width == FWidth && height == FHeight) return;
    FWidth = width;
    FHeight = height;
    // Pictures being prepared for the old size are dropped when they are done.
    FEntries.clear();
  }
  FWake.notify_all();
}

void TPictureCache::Want(const std::vector<std::string>& files) {
  {
    std::lock_guard lock(FMutex);
    FWanted.clear();
    for (const std::string& f : files) {
      // Counted after duplicates are skipped, so a file named twice takes up one place.
      if (FWanted.size() == FCapacity) break;
      if (std::find(FWanted.begin(), FWanted.end(), f) == FWanted.end()) FWanted.push_back(f);
    }
    std::erase_if(FEntries, [&](const auto& entry) {
      return std::find(FWanted.begin(), FWanted.end(), entry.first) == FWanted.end();
    });
  }
  FWake.notify_all();
}

std::shared_ptr<const TPreparedPicture> TPictureCache::Get(const std::string& file) const {
  std::lock_guard lock(FMutex);
  const auto it = FEntries.find(file);
  return it == FEntries.end() ? nullptr : it->second.Picture;
}

std::size_t TPictureCache::Held() const {
  std::lock_guard lock(FMutex);
  std::size_t ready = 0;
  for (const auto& [file, entry] : FEntries) ready += entry.Picture != nullptr;
  // FBusy is counted apart from the entries, as a picture in preparation may have lost its entry
  // to Want or SetSize.
  return ready + FBusy;
}

std::size_t TPictureCache::PreparedCount() const {
  std::lock_guard lock(FMutex);
  return FPreparedCount;
}

std::string TPictureCache::NextJob() const {
  if (FWidth <= 0 || FHeight <= 0) return {};
  for (const std::string& f : FWanted)
    if (!FEntries.count(f)) return f;
  return {};
}

void TPictureCache::Work() {
  std::unique_lock lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FStopping || !NextJob().empty(); });
    if (FStopping) return;
    const std::string file = NextJob();
    const int width = FWidth, height = FHeight;
    FEntries[file];  // taken: no other worker prepares it
    ++FBusy;
    lock.unlock();
    auto picture = std::make_shared<TPreparedPicture>();
    try {
      *picture = FPrepare(file, width, height, FAbandon);
    } catch (const std::exception& e) {
      // A failure is stored like a picture, so the file is not tried again while its entry stays.
      picture->Error = e.what();
    }
    lock.lock();
    --FBusy;
    ++FPreparedCount;
    // Kept only when still wanted at the size it was made for.
    const auto it = FEntries.find(file);
    if (it == FEntries.end() || width != FWidth || height != FHeight) continue;
    it->second.Picture = std::move(picture);
    if (auto onReady = FOnReady) {
      // Called without the mutex, so the callback can call Get or Want without a deadlock; the
      // copy stays valid if SetOnReady replaces the original.
      lock.unlock();
      onReady(file);
      lock.lock();
    }
  }
}
