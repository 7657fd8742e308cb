/*
 * Lets tests run the driver and texture collection base logic with no device behind it. Every hook
 * either appends to a public vector or does nothing, and tests inspect those vectors after the
 * calls. The driver owns a four-slot RecordingTextureCollection and hands it out as its texture
 * collection; it draws nothing and creates no triangle buffers.
 */
#pragma once
// A driver that records the device calls it receives, and a texture
// collection that records loads, frees and selections, for the tests of
// the driver contract.

#include "mm3d/drivers/MM3DDriver.h"
#include "mm3d/drivers/MM3DDriverTextureImage.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecordingTextureCollection : public MM3DDriverTextureCollection {
 public:
  explicit RecordingTextureCollection(int32_t slotCount) : MM3DDriverTextureCollection(slotCount) {}

  // Records the slot and the first texel's bytes, copied into a zeroed uint32_t in host byte
  // order, so a 1-byte paletted pixel fills only one byte. The return value drives Load's slot
  // search: false sends it on to the next free slot.
  bool LoadImage(int32_t slot, const MM3DDriverTextureFormat&,
                 const MM3DDriverTextureImage& image) override {
    mLoaded.push_back(slot);
    uint32_t texel = 0;
    if (image.HasPixels())
      std::memcpy(&texel, image.GetPixels(), static_cast<size_t>(image.BytesPerPixel()));
    mFirstTexels.push_back(texel);
    // With mFirstAccepted left at 0, every slot is accepted.
    return slot >= mFirstAccepted;
  }
  void FreeSlot(int32_t slot) override { mFreed.push_back(slot); }
  void Select(int32_t slot) override { mSelections.push_back(slot); }
  void Unselect() override { mSelections.push_back(kNone); }

  // Marks an Unselect in mSelections; slots start at 0, so -1 cannot be mistaken for one.
  static constexpr int32_t kNone = -1;
  int32_t mFirstAccepted = 0;  // LoadImage refuses the slots below
  std::vector<int32_t> mLoaded;
  // The bytes of the first texel of each image loaded, in their order.
  std::vector<uint32_t> mFirstTexels;
  std::vector<int32_t> mFreed;
  std::vector<int32_t> mSelections;
};

class RecordingDriver : public MM3DDriver {
 public:
  // Four slots: a fifth live texture gets an empty handle from Load.
  explicit RecordingDriver(const MM3DDeviceMode& mode) : MM3DDriver(mode), mTextures(4) {}
  // The current texture goes before the collection it names.
  ~RecordingDriver() override { mTexture.Release(); }

  std::string GetApiName() const override { return "Recording"; }
  std::string GetDescription() const override { return {}; }
  MM3DDriverTextureCollection& GetTextureCollection() override { return mTextures; }
  bool Minimize() override { return Note("Minimize"); }
  bool Restore() override { return Note("Restore"); }
  void BeginScene() override { Note("BeginScene"); }
  void Clear() override { Note("Clear"); }
  void Present() override { Note("Present"); }
  // Widening to int64_t keeps colours at or above 0x80000000 positive.
  void SetClearColor(uint32_t color) override { Note("ClearColor", static_cast<int64_t>(color)); }
  void SetCullMode(int32_t mode) override { Note("Cull", mode); }
  void SetFillMode(int32_t mode) override { Note("Fill", mode); }
  void SetDepthMode(int32_t mode) override { Note("DepthMode", mode); }
  void SetDepthFunction(int32_t function) override { Note("DepthFunction", function); }
  void SetBlending(int32_t opaque) override { Note("Blending", opaque); }
  void SetBlendFactors(int32_t source, int32_t destination) override {
    // Packs both factors into one value, e.g. source 2 and destination 3 give 23; the value stays
    // unambiguous only while destination is 0 to 9.
    Note("BlendFactors", source * 10 + destination);
  }
  void SetTextureMode(int32_t mode) override { Note("TextureMode", mode); }
  void SetPerspectiveHint(int32_t hint) override { Note("Perspective", hint); }
  void SetDithering(int32_t dithering) override { Note("Dithering", dithering); }
  // Only the width is recorded; the rest of the rectangle is dropped.
  void SetViewport(const UURect& viewport) override { Note("Viewport", viewport.GetWidth()); }
  void SetDepthRange(const MM3DDepthRange&) override { Note("DepthRange"); }
  void SetProjection(const MM3DProjectionVolume&) override { Note("Projection"); }
  void SetViewMatrix(const MM3DMatrix&) override { Note("ViewMatrix"); }
  // Always null, so nothing is ever drawn through this driver.
  MM3DTriangleBuffer* CreateTriangleBuffer(int32_t, int32_t) override { return nullptr; }
  void DestroyTriangleBuffer(MM3DTriangleBuffer*) override {}
  void DrawTriangleBuffer(const MM3DRenderStateBlock&, MM3DTriangleBuffer&, int32_t,
                          int32_t) override {}

  // One call: its name and its argument (0 when it has none).
  struct Call {
    std::string mName;
    int64_t mValue;
    // Defaulted equality compares name and value, so tests can compare mCalls against an expected
    // vector.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> mCalls;
  RecordingTextureCollection mTextures;

 private:
  // Always reports success, which Minimize and Restore pass on.
  bool Note(const char* name, int64_t value = 0) {
    mCalls.push_back(Call{name, value});
    return true;
  }
};
