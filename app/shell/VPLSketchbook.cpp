#include "app/shell/VPLSketchbook.h"

#include "app/objects/VPLStringList.h"
#include "app/shell/VPLSafeFile.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUOwned.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int32_t kCurrentIndexOffset = 6;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

struct TemporaryFileCollector : UUDirectoryEntryProcessor {
  std::vector<std::string> names;
  bool ProcessEntry(const UUDirectoryEntry& entry) override {
    if (entry.mIsFile && VPLSafeFile::IsTemporaryName(entry.mName)) names.emplace_back(entry.mName);
    return true;
  }
};

// The longest folder name the index names.
constexpr size_t kLongestBookName = 255;

// A name cut short, or holding a NUL, names no book.
std::string ReadRefusedBook(UUFile& index) {
  uint8_t length = 0;
  if (!index.Read(&length, 1) || length == 0) return std::string();
  std::string name(length, '\0');
  if (!index.Read(name.data(), length) || name.find('\0') != std::string::npos)
    return std::string();
  return name;
}

// While the book is loaded, a sketch of the same time as others (a copy
// and its source) follows them, as it was added.
bool OlderThan(VPLSketch* const* a, VPLSketch* const* b) {
  return (*a)->GetCreationTime() < (*b)->GetCreationTime();
}

// The order of a listing of the folder: sketches of one time go by name,
// so that every listing has one order, and the index the book stores
// names one sketch whatever order this run added them in.
bool ListedBefore(const VPLSketch* a, const VPLSketch* b) {
  if (a->GetCreationTime() != b->GetCreationTime())
    return a->GetCreationTime() < b->GetCreationTime();
  return std::strcmp(a->GetFileName(), b->GetFileName()) < 0;
}

bool ListedBeforeInList(VPLSketch* const* a, VPLSketch* const* b) { return ListedBefore(*a, *b); }

// The place a load opens at for the place the index stores: the first
// sketch for one past the list or before it.
int32_t OpenedPlace(int32_t stored, int32_t count) {
  return stored >= 0 && stored < count ? stored : 0;
}

// The sketch a load opens on among the names listed, for the place the
// index stores; empty when none is listed.
std::string OpenedName(const std::vector<std::string>& names, int32_t stored) {
  if (names.empty()) return std::string();
  return names[static_cast<size_t>(OpenedPlace(stored, static_cast<int32_t>(names.size())))];
}

// The place the open index stores; 0 where it is cut short of it, as a
// load reads it.
int16_t StoredPlace(UUFile& index) {
  constexpr auto kIndexEnd = kCurrentIndexOffset + static_cast<int64_t>(sizeof(int16_t));
  int64_t length = 0;
  int16_t place = 0;
  if (index.GetLength(&length) && length >= kIndexEnd &&
      index.Seek(kCurrentIndexOffset, FILE_BEGIN, nullptr)) {
    index.ReadInt16s(&place, 1);
  }
  return place;
}

// Two bytes inside one block cannot tear.
bool WritePlace(UUFile& index, int16_t place) {
  return index.IsOpen() && index.Seek(kCurrentIndexOffset, FILE_BEGIN, nullptr) &&
         index.WriteInt16s(&place, 1);
}

// The sketch's place among the names listed; none when it is not among
// them or the folder could not be listed.
std::optional<int16_t> PlaceOf(const std::optional<std::vector<std::string>>& names,
                               const std::string& name) {
  if (!names) return std::nullopt;
  const auto found = std::find(names->begin(), names->end(), name);
  if (found == names->end()) return std::nullopt;
  return static_cast<int16_t>(found - names->begin());
}

// The thumbnail of a new sketch: opaque black.
std::unique_ptr<MMBitmapWithPixels> BlankThumbnail() {
  const UURect rect(0, 0, kVPLSketchThumbnailSize, kVPLSketchThumbnailSize);
  std::unique_ptr<MMBitmapWithPixels> bitmap(
      MMBitmapWithPixels::Create(rect, kMMFormat32, nullptr));
  if (!bitmap) return bitmap;
  for (int32_t y = 0; y < kVPLSketchThumbnailSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap->GetPixelAddress(0, y));
    for (int32_t x = 0; x < kVPLSketchThumbnailSize; ++x) row[x] = kOpaqueBlack;
  }
  return bitmap;
}

}  // namespace

std::string VPLSketchbookWord() { return VPLStringList().GetText(kVPLTextSketchbookWord); }
std::string VPLSketchWord() { return VPLStringList().GetText(kVPLTextSketchWord); }
std::string VPLBookFolderName(const UUDirectory& folder) {
  std::string path = folder.Text();
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path.substr(path.find_last_of('\\') + 1);
}

int32_t VPLSketchTimeNow() { return static_cast<int32_t>(std::time(nullptr)); }

VPLSketchbook::VPLSketchbook(const UUDirectory& directory) {
  mDirectory.Assign(directory);
  UUFile index(mDirectory, kVPLSketchbookIndexName);
  if (!index.IsOpen()) return;
  int32_t time = 0;
  int16_t fields[2] = {};
  if (index.ReadInt32s(&time, 1)) mCreationTime = time;
  if (index.ReadInt16s(fields, 1)) mCoverNumber = fields[0];
  if (!index.ReadInt16s(fields + 1, 1)) return;
  mCurrentIndex = fields[1];
  mRefusedBook = ReadRefusedBook(index);
}

VPLSketchbook::~VPLSketchbook() { ReleaseSketches(); }

void VPLSketchbook::ReleaseSketches() {
  for (VPLSketch* sketch : mSketches) delete sketch;
  mSketches.Clear();
  mCurrent = nullptr;
}

void VPLSketchbook::SortByAge() { mSketches.Sort(OlderThan); }

bool VPLSketchbook::Holds(const VPLSketch* sketch) const {
  return sketch != nullptr &&
         UUListContains(mSketches.Begin(), mSketches.End(), const_cast<VPLSketch*>(sketch));
}

void VPLSketchbook::RemoveTemporaryFiles(const UUDirectory& directory) {
  TemporaryFileCollector collector;
  UUForEachDirectoryEntry(directory, collector);
  for (const std::string& name : collector.names) UUDeleteFile(directory, name.c_str());
}

bool VPLSketchbook::ProcessEntry(const UUDirectoryEntry& entry) {
  if (!entry.mIsFile || strcasecmp(entry.mName, kVPLSketchbookIndexName) == 0) return true;
  if (VPLSafeFile::IsTemporaryName(entry.mName)) {
    mTemporaryFiles.emplace_back(entry.mName);
    return true;
  }
  if (VPLIsKeptSketchName(entry.mName) || mSketches.Count() >= kMaxSketches) return true;
  // One read gives the signature and the time; files past the limit are
  // not even opened. A file named as the book names its sketches is one,
  // however damaged: it opens with what can be read of it.
  int32_t time = 0;
  if (VPLIsSketchFile(mDirectory, entry.mName, &time))
    mSketches.PushBack(new VPLSketch(mDirectory, entry.mName, time));
  else if (VPLIsNumberedName(mSketchWord.c_str(), entry.mName))
    AddSketch(mDirectory, entry.mName);
  return true;
}

bool VPLSketchbook::ListFolder(const std::string& sketchWord) {
  mTemporaryFiles.clear();
  mSketchWord = sketchWord;
  const bool walked = UUForEachDirectoryEntry(mDirectory, *this);
  if (walked && !mSketches.IsEmpty()) mSketches.Sort(ListedBeforeInList);
  return walked;
}

void VPLSketchbook::RemoveTemporaryFilesListed() {
  for (const std::string& name : mTemporaryFiles) UUDeleteFile(mDirectory, name.c_str());
  mTemporaryFiles.clear();
}

void VPLSketchbook::SelectStoredIndex() {
  mCurrent = GetSketchAt(OpenedPlace(mCurrentIndex, mSketches.Count()));
}

bool VPLSketchbook::Load(bool createIfEmpty) {
  ReleaseSketches();
  mLoaded = true;
  bool loaded = ListFolder(VPLSketchWord());
  RemoveTemporaryFilesListed();
  if (loaded && mSketches.IsEmpty() && createIfEmpty) {
    VPLSketch* first = nullptr;
    loaded = NewSketch(first);
  }
  SelectStoredIndex();
  mLoaded = loaded;
  return loaded;
}

// The file is never made here: a book without one is a folder the next
// load restores.
bool VPLSketchbook::OpenIndex(const UUDirectory& directory, UUFile& index) {
  return UUFileExists(directory, kVPLSketchbookIndexName) &&
         index.Open(directory, kVPLSketchbookIndexName, kUUFileOpenOrCreate, UUFileOptions{});
}

bool VPLSketchbook::WriteCurrentIndex(int16_t index) {
  UUFile file;
  return OpenIndex(mDirectory, file) && WritePlace(file, index);
}

// The index names the current sketch from the moment it changes, or a
// change of the list moves it: an end that never unloads the book (its
// display lost) leaves the next start on it all the same.
void VPLSketchbook::StoreCurrentIndex() {
  if (!mLoaded || mCurrent == nullptr) return;
  const auto index = static_cast<int16_t>(ListedIndexOf(mCurrent));
  if (index != mCurrentIndex && WriteCurrentIndex(index)) mCurrentIndex = index;
}

bool VPLSketchbook::NameCurrentSketch(const UUDirectory& directory, const std::string& sketchWord,
                                      const char* name) {
  VPLSketchbook book(directory);
  const std::optional<int16_t> place = PlaceOf(book.ListedNames(sketchWord), name);
  return place && book.WriteCurrentIndex(*place);
}

std::optional<std::vector<std::string>> VPLSketchbook::ListedNames(const std::string& sketchWord) {
  std::optional<std::vector<std::string>> names;
  if (ListFolder(sketchWord)) {
    names.emplace();
    for (VPLSketch* sketch : mSketches) names->emplace_back(sketch->GetFileName());
  }
  ReleaseSketches();
  return names;
}

// The index is held open from before the move, so that one the child may
// not read or write stops the move before anything moved, and no other
// writer comes between. A sketch that cannot be placed goes back.
bool VPLSketchbook::TakeSketchFile(const char* from, char* name) {
  if (mLoaded) return false;
  const std::string word = VPLSketchWord();
  const std::optional<std::vector<std::string>> before = ListedNames(word);
  UUFile index;
  if (!before || !OpenIndex(mDirectory, index)) return false;
  std::string current = OpenedName(*before, StoredPlace(index));
  if (!VPLMoveToFreeName(from, mDirectory, word.c_str(), name)) return false;
  // A book without sketches opens on the one it takes.
  if (current.empty()) current = name;
  const std::optional<int16_t> place = PlaceOf(ListedNames(word), current);
  if (place && WritePlace(index, *place)) {
    mCurrentIndex = *place;
    return true;
  }
  char to[kUUPathCapacity];
  if (UUMakeFilePath(to, mDirectory, name)) MoveFileExA(to, from, MOVEFILE_WRITE_THROUGH);
  return false;
}

void VPLSketchbook::Unload() {
  StoreCurrentIndex();
  Discard();
}

void VPLSketchbook::Discard() {
  ReleaseSketches();
  mLoaded = false;
}

int16_t VPLSketchbook::GetSketchCount() {
  if (mLoaded) return static_cast<int16_t>(mSketches.Count());
  Load(false);
  const auto count = static_cast<int16_t>(mSketches.Count());
  Unload();
  return count;
}

bool VPLSketchbook::AddSketch(const UUDirectory& directory, const char* fileName) {
  if (mSketches.Count() >= kMaxSketches) return false;
  mSketches.PushBack(new VPLSketch(directory, fileName));
  return true;
}

bool VPLSketchbook::NewSketch(VPLSketch*& position) {
  if (GetSketchCount() >= kMaxSketches) return false;
  char name[kUUPathCapacity];
  if (!WriteNewSketch(mDirectory, VPLSketchWord().c_str(), nullptr, nullptr, name) ||
      !AddSketch(mDirectory, name)) {
    return false;
  }
  position = mSketches.Back();
  SortByAge();
  StoreCurrentIndex();
  return true;
}

bool VPLSketchbook::WriteNewSketch(const UUDirectory& directory, const char* word,
                                   VPLSketchCreation* creation, const MMBitmap* thumbnail,
                                   char* name) {
  const std::unique_ptr<MMBitmapWithPixels> blank =
      thumbnail == nullptr ? BlankThumbnail() : nullptr;
  if (thumbnail == nullptr && !blank) return false;
  VPLSafeFile file(directory);
  return VPLWriteSketch(file.Stream(), VPLSketchTimeNow(), creation,
                        thumbnail != nullptr ? *thumbnail : *blank) &&
         file.TakeFreeName(word, name);
}

bool VPLSketchbook::ForgetSketch(VPLSketch*& position) {
  UUUntypedListNode* node = UUListFind(mSketches.Begin(), mSketches.End(), position);
  if (position == nullptr || node == mSketches.End()) return false;
  const bool wasCurrent = position == mCurrent;
  UUUntypedListNode* next = node->mNext != mSketches.End() ? node->mNext : node->mPrevious;
  delete position;
  mSketches.Erase(node);
  position = mSketches.IsEmpty() ? nullptr : UUList<VPLSketch*>::ValueOf(next);
  if (wasCurrent)
    mCurrent = position;
  else
    position = mCurrent;
  StoreCurrentIndex();
  return true;
}

bool VPLSketchbook::RemoveSketch(VPLSketch*& position) {
  if (!Holds(position)) return false;
  const VPLSketch& sketch = *position;
  if (UUFileExists(sketch.GetDirectory(), sketch.GetFileName()) &&
      !UUDeleteFile(sketch.GetDirectory(), sketch.GetFileName())) {
    return false;
  }
  sketch.RemoveKeptCopies();
  return ForgetSketch(position);
}

bool VPLSketchbook::CopySketch(VPLSketch* source, VPLSketch*& position) {
  if (!Holds(source) || mSketches.Count() >= kMaxSketches) return false;
  VPLSafeFile file(mDirectory);
  char name[kUUPathCapacity];
  if (!source->CopyTo(file.Stream()) || !file.TakeFreeName(VPLSketchWord().c_str(), name) ||
      !AddSketch(mDirectory, name)) {
    return false;
  }
  position = mSketches.Back();
  position->SetCreationTime(source->GetCreationTime());
  SortByAge();
  StoreCurrentIndex();
  return true;
}

bool VPLSketchbook::SelectSketch(VPLSketch* position) {
  if (!Holds(position)) return false;
  mCurrent = position;
  StoreCurrentIndex();
  return true;
}

bool VPLSketchbook::SelectSketchAt(int32_t n) { return SelectSketch(GetSketchAt(n < 0 ? 0 : n)); }

VPLSketch* VPLSketchbook::GetSketchAt(int32_t n) const {
  int32_t i = 0;
  for (VPLSketch* sketch : mSketches) {
    if (i++ == n) return sketch;
  }
  return nullptr;
}

// Where the next listing of the folder puts the sketch.
int32_t VPLSketchbook::ListedIndexOf(const VPLSketch* sketch) const {
  int32_t before = 0;
  for (const VPLSketch* other : mSketches) {
    if (ListedBefore(other, sketch)) ++before;
  }
  return before;
}

int32_t VPLSketchbook::GetCurrentIndex() const {
  int32_t i = 0;
  for (VPLSketch* sketch : mSketches) {
    if (sketch == mCurrent) return i;
    ++i;
  }
  return i;
}

// A name too long for its length byte is left out: the book is made all
// the same, only not found as the one that takes the other's work.
bool VPLSketchbook::WriteIndex(const UUDirectory& directory, int32_t creationTime, int16_t cover,
                               const std::string& refusedBook) {
  VPLSafeFile file(directory);
  UUFile& stream = file.Stream();
  const int16_t fields[2] = {cover, 0};
  if (!stream.WriteInt32s(&creationTime, 1) || !stream.WriteInt16s(fields, 2)) return false;
  if (!refusedBook.empty() && refusedBook.size() <= kLongestBookName) {
    const auto length = static_cast<uint8_t>(refusedBook.size());
    if (!stream.Write(&length, 1) || !stream.Write(refusedBook.data(), length)) return false;
  }
  return file.Replace(kVPLSketchbookIndexName);
}
