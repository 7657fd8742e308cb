#pragma once
// The order in which the program meets its display, on its main thread,
// before any other thread that touches X runs (the console's request
// thread is already there, but touches no X):
// 1. the platform's X error handlers are installed, before anything opens
//    an X connection, so that no later swap of handlers can lose an error
//    and no error or broken connection ends the process at Xlib's word;
//    nor does a signal a broken connection raises in a library
//    (LostDisplaySignals.h);
// 2. the display is opened, within a few seconds however it answers: a
//    display that never answers or refuses us and says why ends the start
//    (it is asked first over a socket of our own, on a thread that touches
//    no Xlib);
//    a connection the server drops at once (a server that resets as its
//    last client leaves) is tried again meanwhile. A server that answers
//    and then stops, before this step and the next are done (or, when the
//    program asks, before its start is over), ends the process with its
//    word said to the report given, as does a broken connection from then
//    on;
// 3. the GL library is loaded and probed there, since loading it reads the
//    connection's events on the calling thread; every later thread finds it
//    loaded, with the answer whether the server serves GL at all.
// From then on X events are taken only on the main thread.

#include <string>

namespace vpl::platform {

// Main thread only. False when no display can be opened: `failure` then
// names the display and says why. A headless run (the offscreen driver)
// always starts.
bool StartDisplayOnMainThread(std::string& failure);

// Before the start: the start's patience with an X server lasts until
// TheStartIsOver, past the display's opening and the GL library's load.
// A server that took the start's connection and then keeps an answer
// waiting that long (the time the program works or waits for a processor
// not counted) ends the process as one that stops answering at a step of
// the start, whatever waits on it meanwhile: the program's window, its 3D
// device or its first frame would wait for ever. The server is asked
// wherever SDL reached the display through X, whatever other display the
// environment names beside it; a display reached another way is not.
void WatchTheServerUntilTheStartIsOver();
// Any thread, once the program's first frame is on the screen, or its run
// ended before it: the start's patience ends. A call after the first does
// nothing.
void TheStartIsOver();

// Before the start: the program's report (its log), told from whichever
// thread meets it what the platform has to say beside standard error:
// - that an X request failed where no one waited for its answer (a
//   request the program or a library sent on its own): the program goes on;
// - that the display's server went away, or stopped answering while the
//   start met it, or that a request to end (a logout, SIGTERM) found the
//   program still running when its grace was over, as a program stuck on
//   a server that stopped answering would be, each with what became of
//   the work; the process then ends with status 1, but for a display lost
//   after a request to end (a logout's usual order), which ends as the
//   request asked, with status 0 when the work is on disk.
void ReportTo(void (*report)(const char* text));

// Before the start: the save that runs first on those ends. It keeps the
// child's work from what the program holds in memory, on whichever thread
// met the end, while any other thread may be stuck inside Xlib or in the
// middle of a change: it calls nothing that needs the display, and takes
// no lock such a thread may hold for long. It answers what became of the
// work, which the word of the end then says, and names in `sketch` (its
// path on this machine) the file the work was for when it is lost, or the
// file that holds it when it is on disk (its own, or the one that kept it
// in place of its own, a book that refused it). The process ends right
// after it: no write of the program's may begin then, or the end would cut
// it short and leave its temporary file. kNone: nothing was left to save,
// an earlier save stored the work; the word then says it was saved, as
// after kSaved. kNoSketchOpen: the start had opened no sketch yet, so no
// work was there to save; the word says so. A process with no save set
// has none either.
enum class UnsavedWork { kNone, kSaved, kLost, kNoSketchOpen };
void SaveWithoutTheDisplay(UnsavedWork (*save)(std::string& sketch));

// The program's own end, on its main thread once its run is over, around
// its last save and its word: one end of the process is said, never two.
// A forced end that begins after BeginTheProgramsEnd (a grace that ran out
// meanwhile, or the server going away) saves nothing and says nothing: it
// ends the process with the status given to TheProgramsEndIsSaid, or goes
// on as its own once the program has said nothing within a few seconds.
// A forced end that began first does the saving and the saying: then
// neither call returns, and that end ends the process.
void BeginTheProgramsEnd();
void TheProgramsEndIsSaid(int status);

}  // namespace vpl::platform
