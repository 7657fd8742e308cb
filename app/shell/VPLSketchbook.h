#pragma once
// A sketchbook: a folder of sketch files with its index file
// "SketchbookIcon" (int32 creation time, int16 cover number, int16 index
// of the current sketch; then, in a book made to take the work another
// book refused, that book's folder name: a uint8 length and its bytes),
// and the list of its sketches, oldest first, while it is loaded.

#include "app/shell/VPLSketch.h"
#include "foundation/uu/UUDirectoryEntry.h"
#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr char kVPLSketchbookIndexName[] = "SketchbookIcon";

class VPLSketchbook : public UUDirectoryEntryProcessor {
 public:
  static constexpr int16_t kMaxSketches = 50;

  // Reads the index file; fields it cannot give stay 0.
  explicit VPLSketchbook(const UUDirectory& directory);
  ~VPLSketchbook() override;
  VPLSketchbook(const VPLSketchbook&) = delete;
  VPLSketchbook& operator=(const VPLSketchbook&) = delete;

  // Lists the folder's sketches, the files that read as sketches and
  // those named as sketches are (removing leftover temporary files); an
  // empty folder gets its blank first sketch when createIfEmpty is set.
  bool Load(bool createIfEmpty);
  // Empties the list; the index file names the current sketch, as it does
  // from every change of it on (see StoreCurrentIndex).
  void Unload();
  // Empties the list without touching the index file.
  void Discard();
  int16_t GetSketchCount();

  // Positions are the sketch records; null is the end of the list.
  bool NewSketch(VPLSketch*& position);
  bool RemoveSketch(VPLSketch*& position);
  bool CopySketch(VPLSketch* source, VPLSketch*& position);
  // Drops the record of a sketch whose file has left the folder; the
  // position moves on as RemoveSketch moves it.
  bool ForgetSketch(VPLSketch*& position);
  bool SelectSketch(VPLSketch* position);
  bool SelectSketchAt(int32_t n);
  VPLSketch* GetSketchAt(int32_t n) const;
  int32_t GetCurrentIndex() const;
  VPLSketch* GetCurrentSketch() const { return mCurrent; }
  bool AddSketch(const UUDirectory& directory, const char* fileName);
  // Moves the sketch file at the path given (of another book) into this
  // book, which is not loaded, under its first free sketch name, written
  // into name (260 bytes); the index names the sketch it named before, at
  // its place among the sketches now. False, nothing moved, when the index
  // cannot be read and written.
  bool TakeSketchFile(const char* from, char* name);

  bool ProcessEntry(const UUDirectoryEntry& entry) override;

  const UUDirectory& GetDirectory() const { return mDirectory; }
  int32_t GetCreationTime() const { return mCreationTime; }
  int16_t GetCoverNumber() const { return mCoverNumber; }
  // The folder name of the book whose refused work this one was made to
  // take; empty when none.
  const std::string& GetRefusedBook() const { return mRefusedBook; }
  bool IsLoaded() const { return mLoaded; }
  bool Holds(const VPLSketch* sketch) const;

  // Writes a new book's whole index file (current index 0), naming the
  // book whose refused work it takes when refusedBook is not empty.
  static bool WriteIndex(const UUDirectory& directory, int32_t creationTime, int16_t cover,
                         const std::string& refusedBook = std::string());
  // Writes a new sketch with the creation's record (none when null) and
  // the thumbnail given (a blank one when null) into the folder, under the
  // first free name of its sketches' word, written into name (260 bytes);
  // from the disk alone.
  static bool WriteNewSketch(const UUDirectory& directory, const char* word,
                             VPLSketchCreation* creation, const MMBitmap* thumbnail, char* name);
  // Names the sketch file as the current sketch in the book's index, for a
  // save that made it from the disk alone; false when the folder does not
  // list it or the index cannot be written.
  static bool NameCurrentSketch(const UUDirectory& directory, const std::string& sketchWord,
                                const char* name);
  // Deletes the folder's temporary files left by an ended program.
  static void RemoveTemporaryFiles(const UUDirectory& directory);

 private:
  void ReleaseSketches();
  void SortByAge();
  // Opens the index file for reading and writing, never making it.
  static bool OpenIndex(const UUDirectory& directory, UUFile& index);
  bool WriteCurrentIndex(int16_t index);
  // The index file holds the current sketch's place in a listing of the
  // folder, which the next load makes.
  void StoreCurrentIndex();
  int32_t ListedIndexOf(const VPLSketch* sketch) const;
  // Lists the sketches, oldest first, and the temporary files found.
  bool ListFolder(const std::string& sketchWord);
  // The names of the sketches in a listing of the folder of a book not
  // loaded; none when the folder cannot be listed.
  std::optional<std::vector<std::string>> ListedNames(const std::string& sketchWord);
  void RemoveTemporaryFilesListed();
  void SelectStoredIndex();

  UUList<VPLSketch*> mSketches;
  VPLSketch* mCurrent = nullptr;
  UUDirectory mDirectory;
  int32_t mCreationTime = 0;
  int16_t mCoverNumber = 0;
  // The current sketch's index as the index file holds it.
  int16_t mCurrentIndex = 0;
  std::string mRefusedBook;
  bool mLoaded = false;
  std::vector<std::string> mTemporaryFiles;
  // The base word of the sketch names, while the folder is listed.
  std::string mSketchWord;
};

// The base words of book folders and sketch files, from the string list.
std::string VPLSketchbookWord();
std::string VPLSketchWord();
// The name of a book's folder, the last part of its path.
std::string VPLBookFolderName(const UUDirectory& folder);
// Seconds since 1970 UTC, as the files store them.
int32_t VPLSketchTimeNow();
