/*
 * Lets each thread find its own object through one thread-local slot. A static registration object
 * allocates the slot and stores the main thread's object in it while static data is set up, and
 * frees the slot at static destruction. User threads are created suspended with their object as
 * argument; the thread procedure stores that object in the slot and records the id before calling
 * Run.
 */
#include "foundation/al/ALThread.h"

void ALRegisterMainThread();

namespace {

DWORD gThreadSlot = TLS_OUT_OF_INDEXES;
ALMainThread gMainThread;

// Registers the main thread before the program's entry function runs, and
// frees the slot at static destruction.
struct MainThreadRegistration {
  MainThreadRegistration() { ALRegisterMainThread(); }
  ~MainThreadRegistration() {
    TlsFree(gThreadSlot);
    gThreadSlot = TLS_OUT_OF_INDEXES;
  }
};

}  // namespace

void ALRegisterMainThread() {
  // The id is cleared first and set only after the slot holds the object, so a nonzero id means
  // the thread can find itself.
  gMainThread.mThreadId = 0;
  gThreadSlot = TlsAlloc();
  TlsSetValue(gThreadSlot, &gMainThread);
  gMainThread.mThreadId = GetCurrentThreadId();
}

static MainThreadRegistration gMainThreadRegistration;

ALUserThread::ALUserThread() {
  unsigned* threadId = &mThreadId;
  mThreadHandle = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, &ALUserThread::ThreadProcedure, this, CREATE_SUSPENDED, threadId));
}

ALUserThread::~ALUserThread() {
  if (mThreadHandle == nullptr) return;
  if (!mStarted) {
    // The flag is set before resuming, so the thread procedure sees it and returns without Run;
    // the wait keeps the object alive until then.
    mAbandoned = true;
    ResumeThread(mThreadHandle);
    WaitForSingleObject(mThreadHandle, INFINITE);
  }
  CloseHandle(mThreadHandle);
}

unsigned ALUserThread::ThreadProcedure(void* argument) {
  auto* thread = static_cast<ALUserThread*>(argument);
  if (thread->mAbandoned) return 0;
  TlsSetValue(gThreadSlot, thread);
  // The thread records its id itself; _beginthreadex also wrote it through the pointer given in
  // the constructor.
  thread->mThreadId = GetCurrentThreadId();
  thread->Run();
  return 0;
}

DWORD ALUserThread::Start() {
  mStarted = true;
  return ResumeThread(mThreadHandle);
}

ALThreadState ALUserThread::GetState() const {
  if (mThreadHandle == nullptr) return kALThreadNone;
  if (!mStarted) return kALThreadCreated;
  // A zero timeout only polls: the thread handle is signalled once the thread has ended.
  return WaitForSingleObject(mThreadHandle, 0) == WAIT_TIMEOUT ? kALThreadRunning
                                                               : kALThreadFinished;
}

DWORD ALUserThread::WaitForExit() { return WaitForSingleObject(mThreadHandle, INFINITE); }

ALThread* ALCurrentThread() { return static_cast<ALThread*>(TlsGetValue(gThreadSlot)); }

void ALSetCurrentThread(ALThread* thread) { TlsSetValue(gThreadSlot, thread); }

ALMainThread* ALGetMainThread() { return &gMainThread; }

void ALYield() { Sleep(0); }
