// A press while the sound service is slow or hung: the name is on the screen at
// once, the window never waits for the service, a slow start is no failure, and
// one that does not answer for seconds is.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Win32Fixture.h"
#include "ui/SoundStarts.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Names = std::vector<std::string>;

// Watches a rectangle of the screen, on a thread of its own, for the first
// dark pixel: the black letters of a name appearing on the green.
class ScreenWatch {
 public:
  explicit ScreenWatch(RECT screen) : thread_([this, screen] { watch(screen); }) {}
  ~ScreenWatch() {
    stop_ = true;
    thread_.join();
  }
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // When the dark pixels were first seen; nothing while they have not been.
  std::optional<Clock::time_point> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void watch(RECT r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    while (!stop_) {
      BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
      GdiFlush();
      const auto* p = static_cast<const std::uint32_t*>(bits);
      bool dark = false;
      for (int i = 0; i < width * height && !dark; ++i) {
        dark = ((p[i] >> 16) & 0xFF) < 64 && ((p[i] >> 8) & 0xFF) < 64 && (p[i] & 0xFF) < 64;
      }
      if (dark) {
        std::lock_guard lock(mutex_);
        seen_ = Clock::now();
        break;
      }
      Sleep(1);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
  }

  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> seen_;
  std::thread thread_;
};

// A sound service that takes its time, or hangs until it is let go (a few
// seconds at most, so that a fault fails rather than hangs the test). It
// outlives the test, as a call still running may be the last to hold it.
struct Service {
  std::mutex mutex;
  std::condition_variable released;
  bool hangs = false;
  milliseconds takes{0};
  Names calls;
  Clock::time_point lastAnswer;

  bool play(const std::string& name) {
    std::unique_lock lock(mutex);
    calls.push_back(name);
    if (hangs) released.wait_for(lock, std::chrono::seconds(10), [this] { return !hangs; });
    lock.unlock();
    std::this_thread::sleep_for(takes);
    lock.lock();
    lastAnswer = Clock::now();
    return true;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      hangs = false;
    }
    released.notify_all();
  }
  Names called() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

class SoundService : public Win32Form {
 protected:
  SoundService() {
    gPlatform->soundService() = [service = service_](const std::string& name) {
      return service->play(name);
    };
  }
  ~SoundService() override { service_->release(); }

  // Where a name label shows, on the screen.
  RECT nameOnScreen(std::string_view label) const {
    const ui::Rect r = win32ui::shownBounds(control(label));
    POINT origin{r.left, r.top};
    ClientToScreen(formWindow, &origin);
    return {origin.x, origin.y, origin.x + r.width, origin.y + r.height};
  }

  // A left click through the system's input queue, from the moment the button
  // goes down; the pointer is already there.
  Clock::time_point click(POINT at) {
    pointerTo(at);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const auto pressed = Clock::now();
    EXPECT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
    return pressed;
  }

  std::shared_ptr<Service> service_ = std::make_shared<Service>();
};

TEST_F(SoundService, ASlowStartIsNoFailureAndTheNameIsOnTheScreenBeforeIt) {
  // Far longer than the press waits, and far short of the bound.
  for (const milliseconds takes : {milliseconds(50), milliseconds(1500)}) {
    SCOPED_TRACE(takes.count());
    service_->takes = takes;
    const std::size_t before = service_->called().size();
    ScreenWatch name(nameOnScreen("LGlowa"));
    DialogWatcher watcher(DialogWatcher::Answer::Ok);
    click(onScreen("SGlowa", 36, 32));
    ASSERT_TRUE(pumpUntil([&] { return service_->called().size() == before + 1; }));
    pumpFor(static_cast<DWORD>(takes.count()) + 300);
    EXPECT_TRUE(watcher.seen().empty()) << "the service answered late, and it plays";
    ASSERT_TRUE(name.seen().has_value());
    EXPECT_LT(*name.seen(), service_->lastAnswer) << "painted before the service answered";
  }
}

TEST_F(SoundService, AHungServiceHoldsUpNoPressAndNoLaterPressQueuesBehindIt) {
  service_->hangs = true;
  DialogWatcher watcher(DialogWatcher::Answer::Ok);
  struct Press {
    const char* part;
    POINT at;
    const char* label;
  };
  Clock::time_point lastPress;
  for (const Press p : {Press{"SGlowa", {36, 32}, "LGlowa"}, Press{"BSzyja", {16, 4}, "LSzyja"}}) {
    SCOPED_TRACE(p.part);
    ScreenWatch name(nameOnScreen(p.label));
    lastPress = click(onScreen(p.part, p.at.x, p.at.y));
    ASSERT_TRUE(pumpUntil([&] { return name.seen().has_value(); }, 3000)) << "the name was painted";
    EXPECT_LE(*name.seen() - lastPress, milliseconds(100)) << "painted at once";

    // Another thread asks the window, as Windows does before it calls it "Not Responding".
    std::atomic<int> answered{-1};
    std::thread asking([&] {
      DWORD_PTR result = 0;
      answered =
          SendMessageTimeoutW(formWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) ? 1 : 0;
    });
    pumpUntil([&] { return answered >= 0; }, 3000);
    asking.join();
    EXPECT_EQ(answered, 1) << "the window answers while the service hangs";
  }
  const auto shortOfTheBound = lastPress + ui::kSoundGivesUpAfter * 7 / 10 - Clock::now();
  if (shortOfTheBound > milliseconds(0))
    pumpFor(static_cast<DWORD>(std::chrono::duration_cast<milliseconds>(shortOfTheBound).count()));
  EXPECT_TRUE(watcher.seen().empty()) << "a start that has not answered yet is not a failure yet";
  ASSERT_TRUE(pumpUntil([&] { return !watcher.seen().empty(); },
                        static_cast<DWORD>(ui::kSoundGivesUpAfter.count()) + 10000))
      << "no answer for so long: the sound counts as not started";
  EXPECT_GE(Clock::now() - lastPress, ui::kSoundGivesUpAfter);
  pumpFor(300);
  ASSERT_EQ(watcher.seen().size(), 1u) << "one dialog, for the newest press";
  EXPECT_EQ(watcher.seen()[0].text, L"wynik<>True - problem z odegraniem dzwieku..");
  EXPECT_EQ(service_->called(), Names{"glowa"}) << "the neck's press was not queued";

  service_->release();
  pumpFor(300);
  DialogWatcher after(DialogWatcher::Answer::Ok);
  click(onScreen("BLNoga", 20, 100));
  ASSERT_TRUE(pumpUntil([&] { return service_->called().size() == 2; }));
  pumpFor(300);
  EXPECT_EQ(service_->called(), (Names{"glowa", "noga"}));
  EXPECT_TRUE(after.seen().empty()) << "once the service answers again, a press plays";
  EXPECT_EQ(visibleNames(), Names{"LLNoga"});
}

}  // namespace
