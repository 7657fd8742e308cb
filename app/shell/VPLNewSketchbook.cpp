#include "app/shell/VPLNewSketchbook.h"

#include "app/shell/VPLSafeFile.h"
#include "app/shell/VPLSketchbook.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "foundation/uu/UUDirectoryEntry.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUKeptLastError.h"
#include "platform/win32/kernel.h"

namespace {

// One more than the books a Library may list, so that a folder left by a
// book that is being removed does not stop a new one.
constexpr int32_t kFolderNumbers = VPLSketchbookLibrary::kMaxSketchbooks + 1;

// Counts the folders in the Library, each of which may hold a book's number.
struct FolderCounter : UUDirectoryEntryProcessor {
  bool ProcessEntry(const UUDirectoryEntry& entry) override {
    if (!entry.mIsFile) ++mCount;
    return true;
  }
  int32_t mCount = 0;
};

// A folder that stands without a listed book (one a family put there, or
// one left holding a moved sketch's kept copies) keeps its number, so the
// numbers tried reach past every folder there is: none of them can stop a
// new book.
bool MakeBookFolder(const VPLNewSketchbook& book, UUDirectory& folder) {
  char name[kUUPathCapacity];
  FolderCounter folders;
  UUForEachDirectoryEntry(book.library, folders);
  for (int32_t n = 1; n <= kFolderNumbers + folders.mCount; ++n) {
    if (VPLNumberedName(book.bookWord.c_str(), n, name) &&
        UUCreateDirectory(book.library, name, folder)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The folder is a book only once its index and first sketch are on disk:
// a start that finds one without them removes it, and so does this one,
// keeping the reason they could not be written.
bool VPLMakeSketchbook(const VPLNewSketchbook& book, VPLSketchCreation* first,
                       const MMBitmap* thumbnail, UUDirectory& folder, char* sketchName) {
  if (!MakeBookFolder(book, folder)) return false;
  if (VPLSketchbook::WriteIndex(folder, VPLSketchTimeNow(), book.cover, book.refusedBook) &&
      VPLSketchbook::WriteNewSketch(folder, book.sketchWord.c_str(), first, thumbnail,
                                    sketchName)) {
    return true;
  }
  const UUKeptLastError reason;
  VPLRemoveSketchbookFolder(folder);
  return false;
}

bool VPLRemoveSketchbookFolder(const UUDirectory& folder) {
  if (UUFileExists(folder, kVPLSketchbookIndexName)) UUDeleteFile(folder, kVPLSketchbookIndexName);
  VPLSketchbook::RemoveTemporaryFiles(folder);
  return RemoveDirectoryA(folder.Text()) != FALSE;
}
