#pragma once
// The Library folder: one sub-folder per sketchbook, at most 50, listed
// oldest first, one of them current and loaded. A sub-folder that holds
// sketches is a book, also when it lost its index file.

#include "app/shell/VPLNewSketchbook.h"
#include "app/shell/VPLSketchbook.h"
#include "platform/win32/kernel.h"

#include <optional>
#include <string>
#include <vector>

class VPLSketchbookLibrary : public UUDirectoryEntryProcessor {
 public:
  static constexpr int16_t kMaxSketchbooks = 50;

  // A book not opened since the last Load, and the system's reason.
  struct PassedOver {
    std::string mPath;
    DWORD mError;
  };

  explicit VPLSketchbookLibrary(const UUDirectory& directory);
  ~VPLSketchbookLibrary() override;
  VPLSketchbookLibrary(const VPLSketchbookLibrary&) = delete;
  VPLSketchbookLibrary& operator=(const VPLSketchbookLibrary&) = delete;

  // Lists the books; an empty Library gets its first book when
  // createIfEmpty is set. The oldest book that opens becomes current and
  // is loaded.
  bool Load(bool createIfEmpty);
  void Unload();
  // The books not opened since the last Load, each once, whichever way
  // each was tried (a folder that could not be had as a book too), for
  // whoever looks after the machine to hear which and why.
  const std::vector<PassedOver>& GetBooksPassedOver() const { return mPassedOver; }

  // Positions are the books; null is the end of the list.
  bool NewSketchbook(int16_t cover, VPLSketchbook*& position);
  bool RemoveSketchbook(VPLSketchbook*& position);
  // Moves the file of a sketch of the current book into another book
  // under its first free sketch name in one rename that never replaces,
  // and its kept copies after it. The other book opens on the sketch it
  // opened on before; where its index cannot say so, nothing moves.
  bool MoveSketch(VPLSketch*& sketch, VPLSketchbook* destination);
  // False, the current book staying and the book passed over, when the
  // book cannot be opened. A book that becomes current so is stored in the
  // settings as the one the next start opens, and so is the current one
  // after a removal.
  bool SelectSketchbook(VPLSketchbook* position);
  // Makes a new book with a cover no listed book wears and makes it
  // current: the place for work the current book cannot take, which the
  // new book's index names it as taking.
  bool SelectNewSketchbook();
  // The book SelectNewSketchbook would make now, for a save that makes it
  // from the disk alone; nothing when the Library holds all it may.
  std::optional<VPLNewSketchbook> NextNewSketchbook() const;
  // The newest book made to take the work the book refused; null when none.
  VPLSketchbook* BookTakingWorkOf(const VPLSketchbook& refused) const;
  bool SelectSketchbookAt(int32_t n);
  // The start's choice, from the book the settings name.
  void SelectSketchbookToStart();
  // The book in the folder named, where one is listed, else the book at
  // n, as SelectSketchbookAt selects it, the first for a number past the
  // books; where the child may not write in it, the book made to take its
  // work, and so on as far as such books lead. The start finds the work
  // there when it could not store which book it went to.
  void SelectSketchbookToStartAt(int32_t n, const std::string& folder = std::string());
  VPLSketchbook* GetSketchbookAt(int32_t n) const;
  int32_t GetCurrentIndex() const;
  // The book's place among the books; the count for one not listed.
  int32_t IndexOf(const VPLSketchbook* position) const;
  int32_t GetSketchbookCount() const { return mSketchbooks.Count(); }
  VPLSketchbook* GetCurrentSketchbook() const { return mCurrent; }
  bool SelectSketch(VPLSketch* sketch);
  bool HasCover(int16_t cover) const;
  bool AddSketchbook(const UUDirectory& directory);

  bool ProcessEntry(const UUDirectoryEntry& entry) override;

 private:
  bool Holds(const VPLSketchbook* book) const;
  VPLSketchbook* BookInFolder(const std::string& folder) const;
  void KeepCurrentForTheNextStart() const;
  void PassOver(VPLSketchbook& book);
  void PassOverFolder(const char* name);
  void NotePassedOver(std::string path, DWORD error);
  void ReleaseSketchbooks();
  VPLNewSketchbook NewSketchbookWith(int16_t cover) const;
  bool MakeSketchbook(const VPLNewSketchbook& book, VPLSketchbook*& position);
  void TakeFolderWithoutIndex(const char* name);
  bool RestoreSketchbook(const UUDirectory& folder, int32_t time);
  bool SelectFirstOpenBook(bool createIfEmpty);
  int16_t FirstFreeCover() const;
  VPLSketchbook* DropFromList(VPLSketchbook* book);

  UUList<VPLSketchbook*> mSketchbooks;
  VPLSketchbook* mCurrent = nullptr;
  UUDirectory mDirectory;
  bool mLoaded = false;
  std::vector<std::string> mFoldersWithoutIndex;
  std::vector<PassedOver> mPassedOver;
};
