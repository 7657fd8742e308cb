#include "app/shell/VPLLibrarySketches.h"

#include "app/creation/VPLCreation.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "app/shell/VPLUnsavedSketch.h"
#include "foundation/uu/UUMemory.h"

#include <utility>

namespace {

// The creation's record in the sketch's stream.
class CreationRecord : public VPLSketchCreation {
 public:
  explicit CreationRecord(VPLCreation& creation) : mCreation(creation) {}
  bool Write(UURandomAccessStream& stream) override { return mCreation.Write(stream); }
  bool Read(UURandomAccessStream& stream) override { return mCreation.Read(stream); }

 private:
  VPLCreation& mCreation;
};

// The held copy's first block; it doubles while the record does not fit,
// up to the largest record an undo checkpoint holds.
constexpr size_t kFirstHoldBlock = 1 << 20;
constexpr size_t kLargestHoldBlock = 16 << 20;

// The record into the block from its start, growing the block while it
// does not fit; the written bytes, or none when it never fit.
std::vector<uint8_t> WriteRecord(VPLCreation& creation, std::vector<uint8_t>& block) {
  if (block.empty()) block.resize(kFirstHoldBlock);
  for (;;) {
    UUMemory memory(block.data(), static_cast<int32_t>(block.size()));
    int32_t written = 0;
    if (creation.Write(memory) && memory.Tell(&written)) {
      return std::vector<uint8_t>(block.begin(), block.begin() + written);
    }
    if (block.size() >= kLargestHoldBlock) return {};
    block.resize(block.size() * 2);
  }
}

}  // namespace

VPLSketchbook* VPLLibrarySketches::Book() const { return mLibrary.GetCurrentSketchbook(); }

VPLSketch* VPLLibrarySketches::Current() const {
  return Book() != nullptr ? Book()->GetCurrentSketch() : nullptr;
}

bool VPLLibrarySketches::ReadCurrentSketch(VPLCreation& creation) {
  VPLSketch* sketch = Current();
  if (sketch == nullptr) return false;
  CreationRecord record(creation);
  const bool read = sketch->ReadCreation(record);
  mReadInPart = read || sketch->IsBlank() ? std::string() : GetCurrentSketchName();
  VPLNoteSketchOfTheWork(GetCurrentSketchName());
  return read;
}

bool VPLLibrarySketches::WriteCurrentSketch(VPLCreation& creation, const MMBitmap& thumbnail) {
  return WriteCurrent(creation, &thumbnail);
}

bool VPLLibrarySketches::WriteCurrentSketchKeepingThumbnail(VPLCreation& creation) {
  return WriteCurrent(creation, nullptr);
}

// Work its own book cannot take (a book the child may not write in, or no
// book open) goes to a new book, which becomes current, as the start opens
// a new book when none opens: while the Library can take the work, the
// child is never held in a sketch that cannot be saved. The sketch that
// took it is noted before the write lets an end's save go on.
bool VPLLibrarySketches::WriteCurrent(VPLCreation& creation, const MMBitmap* thumbnail) {
  const std::string refused = GetCurrentSketchName();
  return VPLUnsavedSketch::Write(refused, [&] {
    if (!WriteInto(creation, thumbnail) && !KeepInNewSketchbook(creation, thumbnail, refused))
      return false;
    VPLNoteSketchOfTheWork(GetCurrentSketchName());
    return true;
  });
}

// A sketch read only in part keeps its bytes beside it before the part
// read is written over them, once: what could not be read is never lost.
bool VPLLibrarySketches::WriteInto(VPLCreation& creation, const MMBitmap* thumbnail) {
  VPLSketch* sketch = Current();
  if (sketch == nullptr) return false;
  if (!mReadInPart.empty() && mReadInPart == GetCurrentSketchName()) {
    if (!sketch->Keep()) return false;
    mReadInPart.clear();
  }
  CreationRecord record(creation);
  return thumbnail != nullptr ? sketch->Write(&record, *thumbnail)
                              : sketch->WriteKeepingThumbnail(record);
}

// The book made before to take this book's work takes it again, else a
// new one; the book that took it is the one the next start opens. When
// neither can, the book the work came from is current again. Work written
// keeping its thumbnail takes the refused sketch's along.
bool VPLLibrarySketches::KeepInNewSketchbook(VPLCreation& creation, const MMBitmap* thumbnail,
                                             const std::string& refused) {
  VPLSketchbook* own = Book();
  std::vector<uint8_t> pixels;
  MMBitmap kept;
  if (thumbnail == nullptr && Current() != nullptr) {
    kept = Current()->ThumbnailToKeep(pixels);
    thumbnail = &kept;
  }
  if (!KeepInBookTakingTheWork(own, creation, thumbnail) &&
      !KeepInMadeSketchbook(own, creation, thumbnail)) {
    BackTo(own);
    return false;
  }
  VPLNoteWorkKeptElsewhere(refused, GetCurrentSketchName());
  VPLKeepSketchbookForTheNextStart(mLibrary.GetCurrentIndex(),
                                   VPLBookFolderName(Book()->GetDirectory()),
                                   GetCurrentSketchName());
  return true;
}

// The work goes to a new sketch of that book, beside what it holds; a
// sketch that cannot take it goes again.
bool VPLLibrarySketches::KeepInBookTakingTheWork(VPLSketchbook* own, VPLCreation& creation,
                                                 const MMBitmap* thumbnail) {
  VPLSketchbook* taking = own != nullptr ? mLibrary.BookTakingWorkOf(*own) : nullptr;
  VPLSketch* made = nullptr;
  if (taking == nullptr || !mLibrary.SelectSketchbook(taking) || !taking->NewSketch(made) ||
      !taking->SelectSketch(made)) {
    return false;
  }
  if (WriteInto(creation, thumbnail)) return true;
  taking->RemoveSketch(made);
  return false;
}

// A new book that cannot take the work either goes again.
bool VPLLibrarySketches::KeepInMadeSketchbook(VPLSketchbook* own, VPLCreation& creation,
                                              const MMBitmap* thumbnail) {
  if (!BackTo(own) || !mLibrary.SelectNewSketchbook()) return false;
  VPLSketchbook* made = Book();
  if (WriteInto(creation, thumbnail)) return true;
  mLibrary.RemoveSketchbook(made);
  return false;
}

// A book already current is left loaded as it stands.
bool VPLLibrarySketches::BackTo(VPLSketchbook* own) {
  return own == nullptr || Book() == own || mLibrary.SelectSketchbook(own);
}

// The record is written as a save writes it, which marks the creation
// saved: the mark it had is given back.
void VPLLibrarySketches::HoldUnsaved(VPLCreation& creation) {
  VPLSketch* sketch = Current();
  if (sketch == nullptr) return;
  const bool modified = creation.IsModified();
  std::vector<uint8_t> record = WriteRecord(creation, mHoldBlock);
  creation.SetModified(modified);
  if (record.empty()) return;
  VPLUnsavedSketch::Hold(*sketch, mReadInPart == GetCurrentSketchName(), std::move(record),
                         mLibrary.NextNewSketchbook());
}

std::string VPLLibrarySketches::GetCurrentSketchName() const {
  const VPLSketch* sketch = Current();
  if (sketch == nullptr) return std::string();
  return std::string(sketch->GetDirectory().Text()) + sketch->GetFileName();
}

int32_t VPLLibrarySketches::GetSketchCount() const {
  return Book() != nullptr ? Book()->GetSketchCount() : 0;
}

int32_t VPLLibrarySketches::NewSketch() {
  VPLSketch* made = nullptr;
  if (Book() == nullptr || !Book()->NewSketch(made) || made == nullptr) return -1;
  for (int32_t n = 0; VPLSketch* sketch = Book()->GetSketchAt(n); ++n) {
    if (sketch == made) return n;
  }
  return -1;
}

bool VPLLibrarySketches::SelectSketch(int32_t index) {
  return Book() != nullptr && Book()->SelectSketchAt(index);
}

int32_t VPLLibrarySketches::GetCurrentSketchbookIndex() const { return mLibrary.GetCurrentIndex(); }
