#pragma once
// A new sketchbook made from the disk alone: its numbered folder in the
// Library, its index file and its first sketch. The Library makes its new
// books so, and so does the save of the copy held at the program's end,
// which may ask neither the Library nor the string list for anything:
// what the book is named and wears comes with it.

#include "app/shell/VPLSketch.h"
#include "foundation/uu/UUDirectory.h"

#include <cstdint>
#include <optional>
#include <string>

// A book that stands, with its place among the Library's books.
struct VPLStandingSketchbook {
  UUDirectory folder;
  int32_t number = 0;
};

struct VPLNewSketchbook {
  UUDirectory library;
  // The base words of book folders and sketch files.
  std::string bookWord;
  std::string sketchWord;
  int16_t cover = 0;
  // Its place among the Library's books, the newest: the sketchbook
  // number a start opens it by.
  int32_t number = 0;
  // The folder name of the book whose refused work it is made to take:
  // a later refusal of that book, and the start, find it by that.
  std::string refusedBook;
  // The book made before to take that book's work, when one stands: the
  // work goes there, in a new sketch, rather than into one more book.
  std::optional<VPLStandingSketchbook> taking;
};

// Makes the book with its first sketch holding the creation's record, or
// blank when null, and the thumbnail given, or a blank one when null: the
// book's folder and the sketch's file name (260 bytes). False, with
// nothing of the book left, when it cannot be made whole.
bool VPLMakeSketchbook(const VPLNewSketchbook& book, VPLSketchCreation* first,
                       const MMBitmap* thumbnail, UUDirectory& folder, char* sketchName);
// Deletes a book's folder that holds no sketch any more, with its index
// and the temporary files an ended program left in it.
bool VPLRemoveSketchbookFolder(const UUDirectory& folder);
