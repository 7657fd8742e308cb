#include "app/shell/VPLUnsavedSketch.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// The stage thread holds the lock only to move a record in: a save that
// cannot have it within this has met a thread that will not let go.
constexpr auto kLockPatience = std::chrono::seconds(1);

struct Unsaved {
  VPLSketch sketch;
  bool keepFirst;
  std::vector<uint8_t> record;
};

std::timed_mutex gMutex;
std::optional<Unsaved> gUnsaved;  // guarded by gMutex

// The held bytes as the creation's record in the sketch's stream.
class HeldRecord : public VPLSketchCreation {
 public:
  explicit HeldRecord(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}
  bool Write(UURandomAccessStream& stream) override {
    return stream.Write(mBytes.data(), static_cast<uint32_t>(mBytes.size()));
  }
  bool Read(UURandomAccessStream&) override { return false; }

 private:
  const std::vector<uint8_t>& mBytes;
};

}  // namespace

void VPLUnsavedSketch::Hold(const VPLSketch& sketch, bool keepFirst, std::vector<uint8_t> record) {
  Unsaved unsaved{.sketch = sketch, .keepFirst = keepFirst, .record = std::move(record)};
  std::lock_guard lock(gMutex);
  gUnsaved = std::move(unsaved);
}

void VPLUnsavedSketch::Forget() {
  std::optional<Unsaved> forgotten;
  std::lock_guard lock(gMutex);
  forgotten.swap(gUnsaved);
}

VPLUnsavedSketch::Outcome VPLUnsavedSketch::Save(std::string* sketchName) {
  std::optional<Unsaved> unsaved;
  {
    std::unique_lock lock(gMutex, kLockPatience);
    if (!lock.owns_lock()) return kFailed;
    unsaved.swap(gUnsaved);
  }
  if (!unsaved) return kNothing;
  if (sketchName != nullptr) {
    *sketchName =
        std::string(unsaved->sketch.GetDirectory().Text()) + unsaved->sketch.GetFileName();
  }
  HeldRecord record(unsaved->record);
  const bool saved = (!unsaved->keepFirst || unsaved->sketch.Keep()) &&
                     unsaved->sketch.WriteKeepingThumbnail(record);
  return saved ? kSaved : kFailed;
}
