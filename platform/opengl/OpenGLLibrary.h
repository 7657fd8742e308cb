#pragma once
// Internal to the platform layer: the "OPENGL32.DLL" module of the module
// table, what a thread's end lets go of, and the few GL calls the layer
// itself makes for bitmap contexts.

#include "platform/opengl/opengl.h"

struct SDL_Rect;
struct SDL_Window;

namespace vpl::platform {

// Makes the system's libGL usable; false when it cannot be loaded.
bool OpenOpenGLLibrary();
// A GL entry point, or one of the module's wgl functions; null when the
// library has no such name.
FARPROC LookUpOpenGLFunction(const char* name);

// Called by a thread as it ends: the context it has current is let go of.
// The GL library frees a context only once no thread has it current, and
// a thread that ended can no longer let go of it, so the context could
// neither be freed nor made current elsewhere.
void ReleaseEndingThreadsContext();

// The framebuffer-object and read-back calls behind bitmap contexts, and
// the blit, scissor and clear that show a window's picture scaled.
struct OpenGLHelperCalls {
  void (*glGenFramebuffers)(GLsizei, GLuint*);
  void (*glBindFramebuffer)(GLenum, GLuint);
  void (*glDeleteFramebuffers)(GLsizei, const GLuint*);
  void (*glGenRenderbuffers)(GLsizei, GLuint*);
  void (*glBindRenderbuffer)(GLenum, GLuint);
  void (*glDeleteRenderbuffers)(GLsizei, const GLuint*);
  void (*glRenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
  void (*glFramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
  GLenum (*glCheckFramebufferStatus)(GLenum);
  void (*glReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  void (*glPixelStorei)(GLenum, GLint);
  void (*glFinish)();
  void (*glBlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                            GLenum);
  void (*glClear)(GLbitfield);
  void (*glClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
  void (*glColorMask)(GLboolean, GLboolean, GLboolean, GLboolean);
  void (*glGetBooleanv)(GLenum, GLboolean*);
  void (*glGetFloatv)(GLenum, GLfloat*);
  void (*glGetIntegerv)(GLenum, GLint*);
  void (*glScissor)(GLint, GLint, GLsizei, GLsizei);
  GLboolean (*glIsEnabled)(GLenum);
  void (*glEnable)(GLenum);
  void (*glDisable)(GLenum);
};

// Null when one of them is missing.
const OpenGLHelperCalls* HelperCalls();

// Whether the GL library can copy a part of the window's back buffer to
// the screen; the window's context is current.
bool WindowTakesParts(SDL_Window* window);

// Copies the part of the window's back buffer (rows from the bottom) to the
// screen, the rest of the window unchanged; the window's context is
// current and the buffer was drawn for the size. False, the screen
// unchanged, where the GL library cannot copy a part, or where the window
// as the X server has it no longer has that size.
bool CopyWindowPart(SDL_Window* window, const SDL_Rect& part, SIZE drawn);

}  // namespace vpl::platform
