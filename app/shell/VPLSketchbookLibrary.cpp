#include "app/shell/VPLSketchbookLibrary.h"

#include "app/objects/VPLPreferences.h"
#include "app/shell/VPLSafeFile.h"
#include "foundation/uu/UUDirectoryEntry.h"
#include "foundation/uu/UUFileSystem.h"

#include <utility>

namespace {

// The book's folder name, as a new book's index names a refused one and
// the settings name the book open last.
std::string FolderName(const VPLSketchbook& book) { return VPLBookFolderName(book.GetDirectory()); }

// Books of one time go by folder name, so that every listing of the
// Library has one order, and a book's number names one book.
bool OlderThan(VPLSketchbook* const* a, VPLSketchbook* const* b) {
  if ((*a)->GetCreationTime() != (*b)->GetCreationTime())
    return (*a)->GetCreationTime() < (*b)->GetCreationTime();
  return FolderName(**a) < FolderName(**b);
}

// Whether the child may make a file in the book: a temporary one, made and
// removed at once, as a save makes its own.
bool TakesWork(const VPLSketchbook& book) {
  VPLSafeFile probe(book.GetDirectory());
  return probe.Stream().IsOpen();
}

}  // namespace

VPLSketchbookLibrary::VPLSketchbookLibrary(const UUDirectory& directory) {
  mDirectory.Assign(directory);
}

VPLSketchbookLibrary::~VPLSketchbookLibrary() {
  if (mLoaded) Unload();
  ReleaseSketchbooks();
}

void VPLSketchbookLibrary::ReleaseSketchbooks() {
  for (VPLSketchbook* book : mSketchbooks) delete book;
  mSketchbooks.Clear();
  mCurrent = nullptr;
}

bool VPLSketchbookLibrary::Holds(const VPLSketchbook* book) const {
  return book != nullptr &&
         UUListContains(mSketchbooks.Begin(), mSketchbooks.End(), const_cast<VPLSketchbook*>(book));
}

// A folder that cannot be had (its path longer than the system takes)
// may be a book as any other: it is passed over, not left unsaid.
bool VPLSketchbookLibrary::ProcessEntry(const UUDirectoryEntry& entry) {
  UUDirectory folder;
  if (entry.mIsFile) return true;
  if (!UUGetSubdirectory(mDirectory, entry.mName, folder)) {
    PassOverFolder(entry.mName);
    return true;
  }
  if (UUFileExists(folder, kVPLSketchbookIndexName))
    AddSketchbook(folder);
  else
    mFoldersWithoutIndex.emplace_back(entry.mName);
  return true;
}

bool VPLSketchbookLibrary::AddSketchbook(const UUDirectory& directory) {
  if (mSketchbooks.Count() >= kMaxSketchbooks) return false;
  mSketchbooks.PushBack(new VPLSketchbook(directory));
  return true;
}

// A folder without index is what an ended program left of a new book, or
// a book that lost its index: one that holds sketches is a book again, one
// with nothing but temporary files in it goes. Anything else stays, and so
// does a folder the program cannot read: what it holds is not known.
void VPLSketchbookLibrary::TakeFolderWithoutIndex(const char* name) {
  UUDirectory folder;
  if (!UUGetSubdirectory(mDirectory, name, folder)) {
    PassOverFolder(name);
    return;
  }
  VPLSketchbook found(folder);
  if (!found.Load(false)) {
    PassOver(found);
    return;
  }
  const VPLSketch* oldest = found.GetSketchAt(0);
  if (oldest == nullptr) {
    found.Discard();
    VPLRemoveSketchbookFolder(folder);
    return;
  }
  const int32_t time = oldest->GetCreationTime();
  found.Discard();
  RestoreSketchbook(folder, time);
}

// The book gets its index again, dated by its oldest sketch so that it
// keeps its place among the books, and a cover no listed book wears. It
// is listed even when the index cannot be written: its sketches show, and
// the next start writes it.
bool VPLSketchbookLibrary::RestoreSketchbook(const UUDirectory& folder, int32_t time) {
  if (mSketchbooks.Count() >= kMaxSketchbooks) return false;
  VPLSketchbook::WriteIndex(folder, time, FirstFreeCover());
  return AddSketchbook(folder);
}

int16_t VPLSketchbookLibrary::FirstFreeCover() const {
  int16_t cover = 0;
  while (HasCover(cover)) ++cover;
  return cover;
}

bool VPLSketchbookLibrary::Load(bool createIfEmpty) {
  Unload();
  mLoaded = true;
  mFoldersWithoutIndex.clear();
  mPassedOver.clear();
  bool loaded = UUForEachDirectoryEntry(mDirectory, *this);
  for (const std::string& name : mFoldersWithoutIndex) TakeFolderWithoutIndex(name.c_str());
  mFoldersWithoutIndex.clear();
  if (loaded && !mSketchbooks.IsEmpty()) mSketchbooks.Sort(OlderThan);
  if (loaded && mSketchbooks.IsEmpty() && createIfEmpty) {
    VPLSketchbook* first = nullptr;
    loaded = NewSketchbook(0, first);
  }
  if (loaded && !mSketchbooks.IsEmpty()) loaded = SelectFirstOpenBook(createIfEmpty);
  mLoaded = loaded;
  return loaded;
}

// A book the child may not list cannot be drawn in: the oldest book that
// opens is current, or a new one when none does and the Library may hold it.
bool VPLSketchbookLibrary::SelectFirstOpenBook(bool createIfEmpty) {
  for (VPLSketchbook* book : mSketchbooks) {
    if (book->Load(createIfEmpty)) {
      mCurrent = book;
      return true;
    }
    PassOver(*book);
  }
  return createIfEmpty && SelectNewSketchbook();
}

// Every book not opened comes here, whichever way it was tried. The
// reason is read at once, before the book's discarding can set another.
void VPLSketchbookLibrary::PassOver(VPLSketchbook& book) {
  NotePassedOver(book.GetDirectory().Text(), GetLastError());
  book.Discard();
}

// Named by the path it would have, with the system's reason it cannot.
void VPLSketchbookLibrary::PassOverFolder(const char* name) {
  const DWORD error = GetLastError();
  NotePassedOver(std::string(mDirectory.Text()) + name + '\\', error);
}

// A book tried twice (the oldest, then as the one used last) is named
// once, with the first reason.
void VPLSketchbookLibrary::NotePassedOver(std::string path, DWORD error) {
  for (const PassedOver& noted : mPassedOver) {
    if (noted.mPath == path) return;
  }
  mPassedOver.push_back({.mPath = std::move(path), .mError = error});
}

void VPLSketchbookLibrary::Unload() {
  if (mCurrent != nullptr) mCurrent->Unload();
  ReleaseSketchbooks();
  mLoaded = false;
}

VPLNewSketchbook VPLSketchbookLibrary::NewSketchbookWith(int16_t cover) const {
  return {.library = mDirectory,
          .bookWord = VPLSketchbookWord(),
          .sketchWord = VPLSketchWord(),
          .cover = cover,
          .number = mSketchbooks.Count()};
}

std::optional<VPLNewSketchbook> VPLSketchbookLibrary::NextNewSketchbook() const {
  if (mSketchbooks.Count() >= kMaxSketchbooks) return std::nullopt;
  VPLNewSketchbook book = NewSketchbookWith(FirstFreeCover());
  if (mCurrent == nullptr) return book;
  book.refusedBook = FolderName(*mCurrent);
  if (const VPLSketchbook* taking = BookTakingWorkOf(*mCurrent)) {
    book.taking =
        VPLStandingSketchbook{.folder = taking->GetDirectory(), .number = IndexOf(taking)};
  }
  return book;
}

VPLSketchbook* VPLSketchbookLibrary::BookTakingWorkOf(const VPLSketchbook& refused) const {
  const std::string name = FolderName(refused);
  VPLSketchbook* taking = nullptr;
  for (VPLSketchbook* book : mSketchbooks) {
    if (book != &refused && book->GetRefusedBook() == name) taking = book;
  }
  return taking;
}

bool VPLSketchbookLibrary::NewSketchbook(int16_t cover, VPLSketchbook*& position) {
  return MakeSketchbook(NewSketchbookWith(cover), position);
}

// The book is listed only once its index and first sketch are on disk.
bool VPLSketchbookLibrary::MakeSketchbook(const VPLNewSketchbook& book, VPLSketchbook*& position) {
  UUDirectory folder;
  char first[kUUPathCapacity];
  if (mSketchbooks.Count() >= kMaxSketchbooks ||
      !VPLMakeSketchbook(book, nullptr, nullptr, folder, first)) {
    return false;
  }
  mSketchbooks.PushBack(new VPLSketchbook(folder));
  position = mSketchbooks.Back();
  return true;
}

VPLSketchbook* VPLSketchbookLibrary::DropFromList(VPLSketchbook* book) {
  UUUntypedListNode* node = UUListFind(mSketchbooks.Begin(), mSketchbooks.End(), book);
  UUUntypedListNode* next = node->mNext != mSketchbooks.End() ? node->mNext : node->mPrevious;
  mSketchbooks.Erase(node);
  delete book;
  return mSketchbooks.IsEmpty() ? nullptr : UUList<VPLSketchbook*>::ValueOf(next);
}

bool VPLSketchbookLibrary::RemoveSketchbook(VPLSketchbook*& position) {
  if (!Holds(position)) return false;
  VPLSketchbook& book = *position;
  if (!book.IsLoaded()) book.Load(false);
  for (VPLSketch* sketch = book.GetSketchAt(0); sketch != nullptr; sketch = book.GetSketchAt(0)) {
    if (!book.RemoveSketch(sketch)) return false;
  }
  if (!UUDeleteFile(book.GetDirectory(), kVPLSketchbookIndexName)) return false;
  VPLRemoveSketchbookFolder(book.GetDirectory());
  book.Discard();
  const bool wasCurrent = position == mCurrent;
  position = DropFromList(position);
  // The creation area always has a sketch to work on. The current book's
  // number may have moved with the book taken out of the list.
  if (wasCurrent) {
    mCurrent = position;
    if (mCurrent != nullptr && !mCurrent->Load(true)) return true;
  }
  position = mCurrent;
  if (mCurrent != nullptr) KeepCurrentForTheNextStart();
  return true;
}

bool VPLSketchbookLibrary::MoveSketch(VPLSketch*& sketch, VPLSketchbook* destination) {
  if (mCurrent == nullptr || !mCurrent->Holds(sketch) || !Holds(destination) ||
      destination == mCurrent) {
    return false;
  }
  char from[kUUPathCapacity];
  char name[kUUPathCapacity];
  if (!UUMakeFilePath(from, sketch->GetDirectory(), sketch->GetFileName()) ||
      !destination->TakeSketchFile(from, name)) {
    return false;
  }
  // Left under the old name, a copy would pass to the next sketch given it.
  sketch->MoveKeptCopies(destination->GetDirectory(), name);
  return mCurrent->ForgetSketch(sketch);
}

// A book whose folder holds no sketch gets its blank one. A book that
// cannot be listed, or cannot take its blank sketch, never becomes current:
// the book before it stays, and the book is passed over with its reason.
bool VPLSketchbookLibrary::SelectSketchbook(VPLSketchbook* position) {
  if (!Holds(position)) return false;
  VPLSketchbook* before = mCurrent;
  if (before != nullptr) before->Unload();
  if (position->Load(true)) {
    mCurrent = position;
    KeepCurrentForTheNextStart();
    return true;
  }
  PassOver(*position);
  if (before != nullptr) before->Load(true);
  return false;
}

bool VPLSketchbookLibrary::SelectNewSketchbook() {
  const std::optional<VPLNewSketchbook> next = NextNewSketchbook();
  VPLSketchbook* book = nullptr;
  return next && MakeSketchbook(*next, book) && SelectSketchbook(book);
}

bool VPLSketchbookLibrary::SelectSketchbookAt(int32_t n) {
  return SelectSketchbook(GetSketchbookAt(n < 0 ? 0 : n));
}

void VPLSketchbookLibrary::SelectSketchbookToStart() {
  const VPLStoredSketchbook stored = VPLPreferences::GetSketchbookFromAnyThread();
  SelectSketchbookToStartAt(stored.number, stored.folder);
}

// Each step selects a book the one before refused; no chain, however its
// indexes name each other, outlasts the books there are. The book chosen
// is the one the next start opens, as a book chosen later is.
void VPLSketchbookLibrary::SelectSketchbookToStartAt(int32_t n, const std::string& folder) {
  if (VPLSketchbook* named = BookInFolder(folder))
    SelectSketchbook(named);
  else
    SelectSketchbookAt(n < mSketchbooks.Count() ? n : 0);
  for (int32_t step = 0; step < mSketchbooks.Count(); ++step) {
    if (mCurrent == nullptr || TakesWork(*mCurrent)) break;
    VPLSketchbook* taking = BookTakingWorkOf(*mCurrent);
    if (taking == nullptr || !SelectSketchbook(taking)) break;
  }
  if (mCurrent != nullptr) KeepCurrentForTheNextStart();
}

VPLSketchbook* VPLSketchbookLibrary::BookInFolder(const std::string& folder) const {
  if (folder.empty()) return nullptr;
  for (VPLSketchbook* book : mSketchbooks) {
    if (FolderName(*book) == folder) return book;
  }
  return nullptr;
}

// Settings that cannot be written leave the start to the books' own marks
// (see SelectSketchbookToStartAt).
void VPLSketchbookLibrary::KeepCurrentForTheNextStart() const {
  VPLPreferences::SetSketchbookFromAnyThread(IndexOf(mCurrent), FolderName(*mCurrent));
}

VPLSketchbook* VPLSketchbookLibrary::GetSketchbookAt(int32_t n) const {
  int32_t i = 0;
  for (VPLSketchbook* book : mSketchbooks) {
    if (i++ == n) return book;
  }
  return nullptr;
}

int32_t VPLSketchbookLibrary::GetCurrentIndex() const { return IndexOf(mCurrent); }

int32_t VPLSketchbookLibrary::IndexOf(const VPLSketchbook* position) const {
  int32_t i = 0;
  for (VPLSketchbook* book : mSketchbooks) {
    if (book == position) return i;
    ++i;
  }
  return i;
}

bool VPLSketchbookLibrary::SelectSketch(VPLSketch* sketch) {
  return mCurrent != nullptr && mCurrent->SelectSketch(sketch);
}

bool VPLSketchbookLibrary::HasCover(int16_t cover) const {
  for (VPLSketchbook* book : mSketchbooks) {
    if (book->GetCoverNumber() == cover) return true;
  }
  return false;
}
