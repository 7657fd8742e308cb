#pragma once
// The files an export writes in its folder before its picture or movie
// stands complete under its own name, each under a name of its own that
// the export gives no child's file. An export cut short leaves them: an
// end without the display (its server went away, or a request to end ran
// out of its grace) removes them as it ends, and what a crash or a kill
// left the next start removes, once it holds the Library, so that a second
// copy of the program never removes the work of the copy that runs.

#include "foundation/uu/UUDirectory.h"
#include "platform/win32/kernel.h"

#include <string>
#include <vector>

// The movie's frames while it is made.
constexpr char kVPLMovieWorkFile[] = "tempMovie";
// A BMP or JPEG picture while it is written.
constexpr char kVPLPictureWorkFile[] = "tempPicture";
// The JPEG export's probe that the folder can hold the raw picture.
constexpr char kVPLDiskProbeWorkFile[] = "vpljpeg.probe";

class VPLExportWorkFiles {
 public:
  struct Kept {
    std::string mPath;
    DWORD mError;
    // False for one the folder would not let be looked for.
    bool mSeen;
  };

  // At the start, with the Library held: removes what an export cut short
  // left in the folder, and takes the folder as the one the end clears.
  // Answers the work files that stay, each with the system's reason, and
  // those that may be there unseen.
  static std::vector<Kept> ClearAtTheStart(const UUDirectory& folder);
  // From whichever thread ends the run without the display: removes the
  // work files of an export that may be under way in the folder the start
  // took. It calls nothing that needs the display, and says nothing.
  static void ClearAtTheEnd();
  // Gives the finished work file in the folder its name, replacing a file
  // there.
  static bool MoveIntoPlace(const UUDirectory& folder, const char* workFile, const char* name);
};
