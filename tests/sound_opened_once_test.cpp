// quendle slideshow --audio opens the sound file once: the file it checked
// before the show is the one whose sound goes into the video. Linux's inotify
// counts every open of the file, by any process.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "DemoFixture.h"
#include "ProgramRun.h"
#include "SlideshowPictures.h"
#include "SoundFiles.h"

namespace fs = std::filesystem;

namespace {

// The opens of a file while its watch lasts. Its reads and closes are
// watched too: inotify merges an event into an identical one not yet read,
// and an opened file is read before anything else happens to it, which keeps
// two opens apart.
class TOpenCounter {
 public:
  explicit TOpenCounter(const std::string& path) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (FFd >= 0) FWatch = inotify_add_watch(FFd, path.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE);
  }
  ~TOpenCounter() {
    if (FFd >= 0) close(FFd);
  }
  bool Watching() const { return FFd >= 0 && FWatch >= 0; }

  int Opens() const {
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t got = read(FFd, events, sizeof events);
      if (got <= 0) return opens;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & IN_OPEN) ++opens;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int FFd, FWatch = -1;
};

TEST(SoundOpenedOnce, TheCheckedFileIsTheTrack) {
  TScopedWorkDir dir("sound_opened_once_test");
  WriteShowPicture("a.png", ShowPicture(64, 36, 0));
  WriteShowPicture("b.png", ShowPicture(64, 36, 1));
  WriteToneWav("tone.wav", 44100, 2, 3.0);
  const TOpenCounter counter("tone.wav");
  ASSERT_TRUE(counter.Watching()) << "inotify: " << errno;
  const TProgramResult r =
      RunQuendle({"slideshow", "a.png", "b.png", "-o", "show.mp4", "--size", "64x36", "--hold",
                  "1", "--step", "20", "--effects", "SpotIn", "--audio", "tone.wav", "-q"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ASSERT_TRUE(fs::exists("show.mp4"));
  EXPECT_EQ(counter.Opens(), 1);
}

}  // namespace
