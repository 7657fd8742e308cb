#include "app/shell/VPLUnsavedSketch.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLSketchbook.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace {

// The stage thread holds the lock only to move a record in: a save that
// cannot have it within this has met a thread that will not let go.
constexpr auto kLockPatience = std::chrono::seconds(1);
// A sketch's write with its flush to disk, on a slow disk: a write that
// takes longer is stuck.
constexpr auto kWritePatience = std::chrono::seconds(5);

struct Unsaved {
  VPLSketch sketch;
  bool keepFirst;
  std::vector<uint8_t> record;
  std::optional<VPLNewSketchbook> newBook;
};

std::timed_mutex gMutex;
std::optional<Unsaved> gUnsaved;  // guarded by gMutex
// The sketch a write is under way on, empty when none; guarded by gMutex.
std::string gWritingName;
// Held across each write of a sketch file, the program's own and the save
// of the held copy alike.
std::timed_mutex gWriting;
// Set once the last save began: a write that takes gWriting then writes
// nothing.
std::atomic<bool> gWritesEnded{false};
// The sketch a record was last held for, under a lock of its own held only
// to copy the name: a save that cannot have the record's lock still names
// the sketch it failed to store.
std::mutex gNameMutex;
std::string gHeldName;  // guarded by gNameMutex

std::string NameOf(const VPLSketch& sketch) {
  return std::string(sketch.GetDirectory().Text()) + sketch.GetFileName();
}

void NoteHeldName(std::string name) {
  std::lock_guard lock(gNameMutex);
  gHeldName = std::move(name);
}

std::string HeldName() {
  std::lock_guard lock(gNameMutex);
  return gHeldName;
}

void SetWritingName(const std::string& name) {
  std::lock_guard lock(gMutex);
  gWritingName = name;
}

// The sketch the write that holds the files is on, or the held copy's.
std::string SketchUnderWay() {
  std::unique_lock lock(gMutex, kLockPatience);
  if (!lock.owns_lock()) return HeldName();
  return !gWritingName.empty() || !gUnsaved ? gWritingName : NameOf(gUnsaved->sketch);
}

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

// The record into a new sketch of the book made before to take its own
// book's work, which its index then names as its current sketch, else into
// a new book's first sketch; the place it is kept in, and the book the
// next start opens. The book named to take the work may be gone since it
// was held: a new one is made then.
bool KeepElsewhere(const VPLNewSketchbook& book, HeldRecord& record, const MMBitmap& thumbnail,
                   std::string& keptIn) {
  UUDirectory folder;
  int32_t number = book.number;
  char name[kUUPathCapacity];
  if (book.taking && VPLSketchbook::WriteNewSketch(book.taking->folder, book.sketchWord.c_str(),
                                                   &record, &thumbnail, name)) {
    folder = book.taking->folder;
    number = book.taking->number;
    VPLSketchbook::NameCurrentSketch(folder, book.sketchWord, name);
  } else if (!VPLMakeSketchbook(book, &record, &thumbnail, folder, name)) {
    return false;
  }
  keptIn = std::string(folder.Text()) + name;
  VPLKeepSketchbookForTheNextStart(number, VPLBookFolderName(folder), keptIn);
  return true;
}

// The record into its own sketch, or elsewhere when its own book refuses
// it; `keptIn` then names that sketch. The next start opens that book, as
// every save that keeps work so has it: the work is there, and the next
// end keeps it there instead of making one more book.
// The sketch's picture is read once, before its file is kept aside, and
// goes with the record wherever it is written.
bool WriteHeld(Unsaved& unsaved, std::string& keptIn) {
  HeldRecord record(unsaved.record);
  std::vector<uint8_t> pixels;
  const MMBitmap thumbnail = unsaved.sketch.ThumbnailToKeep(pixels);
  if ((!unsaved.keepFirst || unsaved.sketch.Keep()) && unsaved.sketch.Write(&record, thumbnail)) {
    return true;
  }
  return unsaved.newBook && KeepElsewhere(*unsaved.newBook, record, thumbnail, keptIn);
}

}  // namespace

void VPLUnsavedSketch::Hold(const VPLSketch& sketch, bool keepFirst, std::vector<uint8_t> record,
                            std::optional<VPLNewSketchbook> newBook) {
  Unsaved unsaved{.sketch = sketch,
                  .keepFirst = keepFirst,
                  .record = std::move(record),
                  .newBook = std::move(newBook)};
  NoteHeldName(NameOf(sketch));
  std::lock_guard lock(gMutex);
  gUnsaved = std::move(unsaved);
}

void VPLUnsavedSketch::Forget() {
  std::optional<Unsaved> forgotten;
  std::lock_guard lock(gMutex);
  forgotten.swap(gUnsaved);
}

bool VPLUnsavedSketch::Write(const std::string& sketchName, const std::function<bool()>& write) {
  std::unique_lock writing(gWriting, kWritePatience);
  if (!writing.owns_lock() || gWritesEnded) return false;
  SetWritingName(sketchName);
  const bool stored = write();
  if (stored) Forget();
  SetWritingName(std::string());
  return stored;
}

VPLUnsavedSketch::Outcome VPLUnsavedSketch::SaveLast(std::string* sketchName) {
  gWritesEnded = true;
  return Save(sketchName);
}

VPLUnsavedSketch::Outcome VPLUnsavedSketch::Save(std::string* sketchName, std::string* keptIn) {
  std::unique_lock writing(gWriting, kWritePatience);
  if (!writing.owns_lock()) {
    if (sketchName != nullptr) *sketchName = SketchUnderWay();
    return kFailed;
  }
  std::optional<Unsaved> unsaved;
  {
    std::unique_lock lock(gMutex, kLockPatience);
    if (!lock.owns_lock()) {
      if (sketchName != nullptr) *sketchName = HeldName();
      return kFailed;
    }
    unsaved.swap(gUnsaved);
  }
  if (!unsaved) return kNothing;
  if (sketchName != nullptr) *sketchName = NameOf(unsaved->sketch);
  SetWritingName(NameOf(unsaved->sketch));
  std::string kept;
  const bool saved = WriteHeld(*unsaved, kept);
  if (keptIn != nullptr) *keptIn = kept;
  if (saved) VPLNoteSketchOfTheWork(kept.empty() ? NameOf(unsaved->sketch) : kept);
  SetWritingName(std::string());
  return saved ? kSaved : kFailed;
}
