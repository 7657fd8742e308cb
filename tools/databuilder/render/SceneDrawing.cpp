/*
 * Draws placed models offscreen and reads the result back as 0x00RRGGBB pixels. Parts opens the
 * model and texture files, makes a 32-bit offscreen surface with an OpenGL bitmap driver, and
 * binds the texture map to that driver. Add loads a model by id and interposes a transform that
 * Place then sets, along with any animation clip time. Draw sets up the perspective and camera,
 * pushes every model's lights, renders each display tree, pops the lights and copies the surface
 * into a picture reused between frames. DrawScreen does all of this once.
 */
#include "tools/databuilder/render/SceneDrawing.h"

#include "foundation/af/AFPalette.h"
#include "foundation/uu/UUDirectory.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm3d/MM3DAnimationClip.h"
#include "mm3d/MM3DCamera.h"
#include "mm3d/MM3DDisplayTreeNodeSRTTransform.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DMaterial.h"
#include "mm3d/MM3DModel.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DModelLoader.h"
#include "mm3d/MM3DProjectionVolume.h"
#include "mm3d/MM3DRenderContext.h"
#include "mm3d/MM3DStandardPipeline.h"
#include "mm3d/MM3DStandardRenderer.h"
#include "mm3d/MM3DTextureCollection.h"
#include "mm3d/MM3DTextureLoader.h"
#include "mm3d/drivers/win/WinMM3DGLBitmapDriverAdapter.h"
#include "platform/win32/PathMapping.h"

#include <cstdio>
#include <numbers>

namespace databuilder {

namespace {

// The files' collections and the shading scratch, while a drawing lives.
class OpenFiles {
 public:
  // Neither loader is checked here; IsOpen reports whether both opened.
  explicit OpenFiles(const UUDirectory& directory)
      : mTextures(MM3DOpenTextureResourceFile(directory, "vpl3d.MMX", false)),
        mModels(MM3DOpenModelResourceFile(directory, "vpl3d.MMM", false)) {
    MM3DCreateShadingScratch();
  }
  // Tears down in the reverse order of setup: the shading scratch first, then the model and
  // texture collections.
  ~OpenFiles() {
    MM3DDestroyShadingScratch();
    MM3DDestroyModelCollections();
    MM3DDestroyTextureCollections();
  }
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;

  bool IsOpen() const { return mTextures != nullptr && mModels != nullptr; }
  MM3DModelLoader& Models() const { return *mModels; }

 private:
  MM3DTextureLoader* mTextures;
  MM3DModelLoader* mModels;
};

UUDirectory DirectoryOf(const std::filesystem::path& folder) {
  return UUDirectory(vpl::platform::ToWindowsPath(std::filesystem::absolute(folder)).c_str());
}

UURefCount<MM3DDriver> MakeDriver(WinMMOffscreenSurface* surface, int32_t width, int32_t height) {
  // A null surface yields an empty driver, so IsReady is false instead of the driver being built
  // on nothing.
  if (surface == nullptr) return {};
  WinMM3DGLDriverInfo info;
  std::snprintf(info.mLibrary, sizeof info.mLibrary, "OPENGL32.DLL");
  MM3DDeviceMode mode(width, height, 2, 0, 1);
  mode.mDepthBufferCode = 1;
  return WinMM3DGLCreateBitmapDriver(info, mode, *surface);
}

MM3DMatrix ViewMatrix(const ScreenView& view) {
  MM3DCamera camera(MM3DVector(view.mEye[0], view.mEye[1], view.mEye[2], 1.0f),
                    UUOwned<MM3DVector>(new MM3DVector(view.mInterest[0], view.mInterest[1],
                                                       view.mInterest[2], 1.0f)),
                    0.0f);
  MM3DMatrix matrix;
  camera.GetViewMatrix(matrix);
  return matrix;
}

// Row by row into the picture's pixels, which keep their memory from one
// frame to the next: a film reads hundreds of frames.
void ReadSurface(WinMMOffscreenSurface& surface, ScreenPicture& picture) {
  const BITMAPINFOHEADER& header = surface.GetInfoHeader();
  const auto* bits = static_cast<const uint8_t*>(surface.GetBits());
  // Four bytes per pixel on the 32-bit surface Parts creates, so each row is biWidth * 4 bytes.
  const size_t stride = static_cast<size_t>(header.biWidth) * 4;
  const auto width = static_cast<size_t>(picture.mWidth);
  picture.mPixels.resize(width * static_cast<size_t>(picture.mHeight));
  for (int32_t y = 0; y < picture.mHeight; ++y) {
    // Rows are read from the bottom up, so picture row y comes from bitmap row biHeight - 1 - y.
    const uint8_t* row = bits + static_cast<size_t>(header.biHeight - 1 - y) * stride;
    uint32_t* out = picture.mPixels.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * 4;
      // Pixels are stored as blue, green, red; bytes 0x10, 0x20, 0x30 become 0x302010.
      out[x] = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
  }
}

// A model of the scene and the transform the program would put above it.
struct SceneModel {
  UURefCount<MM3DModel> mModel;
  MM3DDisplayTreeNodeSRTTransform* mPlace = nullptr;
};

}  // namespace

// Members are built top to bottom, so mSurface exists before MakeDriver reads it and mDriver
// before mTextures is bound.
struct SceneDrawing::Parts {
  Parts(const std::filesystem::path& folder, int32_t width, int32_t height)
      : mWidth(width),
        mHeight(height),
        mPicture{width, height, {}},
        mFiles(DirectoryOf(folder)),
        mSurface(WinMMCreateOffscreenSurface(32, UURect(0, 0, width, height), AFPalette())),
        mDriver(MakeDriver(mSurface.get(), width, height)) {
    // The texture map is bound to the driver only when a driver was made.
    if (!mDriver.IsEmpty()) mTextures.SetDriver(mDriver.Get(), &mStrategy);
  }
  ~Parts() {
    // The models' textures go before the driver they live in.
    mModels.clear();
    // Detaches the driver before the mDriver member is destroyed.
    mTextures.SetDriver(nullptr, nullptr);
  }

  int32_t mWidth;
  int32_t mHeight;
  ScreenPicture mPicture;
  OpenFiles mFiles;
  std::unique_ptr<WinMMOffscreenSurface> mSurface;
  UURefCount<MM3DDriver> mDriver;
  MM3DStandardDriverTextureStrategy mStrategy;
  MM3DDriverTextureMap mTextures;
  std::vector<SceneModel> mModels;
};

SceneDrawing::SceneDrawing(const std::filesystem::path& folder, int32_t width, int32_t height)
    : mParts(std::make_unique<Parts>(folder, width, height)) {}

SceneDrawing::~SceneDrawing() = default;

bool SceneDrawing::IsReady() const { return mParts->mFiles.IsOpen() && !mParts->mDriver.IsEmpty(); }

size_t SceneDrawing::GetCount() const { return mParts->mModels.size(); }

bool SceneDrawing::Add(const PlacedModel& placed) {
  if (!IsReady()) return false;
  // Loading through the texture map puts the model's textures into the driver.
  UURefCount<MM3DModel> model = mParts->mFiles.Models().GetModel(placed.mId, &mParts->mTextures);
  if (model.IsEmpty() || !model->HasDisplayTree()) return false;
  auto* root = dynamic_cast<MM3DDisplayTreeNodeWithChildren*>(model->GetDisplayTree());
  if (root == nullptr) return false;
  auto* place = new MM3DDisplayTreeNodeSRTTransform;
  // The root takes the new transform as a UUOwned node, and the raw pointer is kept in mPlace so
  // Place can update it later.
  root->InterposeChild(UUOwned<MM3DDisplayTreeNodeWithChildren>(place));
  mParts->mModels.push_back({model, place});
  // Placed at once, so a model is never drawn before it has been placed.
  Place(mParts->mModels.size() - 1, placed);
  return true;
}

void SceneDrawing::Place(size_t i, const PlacedModel& placed) {
  const SceneModel& scene = mParts->mModels[i];
  MM3DDisplayTreeNodeSRTTransform& place = *scene.mPlace;
  place.SetScaleX(placed.mScale);
  place.SetScaleY(placed.mScale);
  place.SetScaleZ(placed.mScale);
  place.SetRotationY(placed.mTurnY);
  place.SetTranslation(
      MM3DVector(placed.mPosition[0], placed.mPosition[1], placed.mPosition[2], 1.0f));
  // Negative seconds leave the clip untouched.
  if (placed.mClipSeconds >= 0.0f && scene.mModel->HasAnimationClip()) {
    scene.mModel->GetAnimationClip()->Apply(placed.mClipSeconds);
  }
}

const ScreenPicture& SceneDrawing::Draw(const ScreenView& view) {
  Parts& parts = *mParts;
  MM3DStandardRenderer renderer(parts.mDriver);
  renderer.SetViewport(UURect(0, 0, parts.mWidth, parts.mHeight));
  MM3DStandardPipeline pipeline;
  MM3DProjectionVolume volume;
  // The field of view is given in degrees. The aspect ratio is width over height, so 640 by 480
  // gives 1.333.
  volume.SetPerspective(view.mFieldOfView * std::numbers::pi_v<float> / 180.0f,
                        static_cast<float>(parts.mWidth) / static_cast<float>(parts.mHeight),
                        view.mNear, view.mFar);
  pipeline.SetProjection(volume);
  pipeline.SetCameraMatrix(ViewMatrix(view));
  renderer.BeginFrame();
  // Every model's lights are pushed before any tree renders, so each model is lit by the lights of
  // all models.
  MM3DRenderContext context(true);
  for (const SceneModel& scene : parts.mModels) {
    for (const UURefCount<MM3DLight>& light : scene.mModel->GetLights()) {
      context.PushLight(light.Get());
    }
  }
  for (const SceneModel& scene : parts.mModels) {
    scene.mModel->GetDisplayTree()->Render(context, pipeline, renderer);
  }
  // Each light pushed above is popped once before the frame ends.
  for (const SceneModel& scene : parts.mModels) {
    for (const UURefCount<MM3DLight>& light : scene.mModel->GetLights()) {
      context.PopLight(light.Get());
    }
  }
  renderer.EndFrame();
  // The returned reference points into Parts and is overwritten by the next Draw.
  ReadSurface(*parts.mSurface, parts.mPicture);
  return parts.mPicture;
}

std::optional<ScreenPicture> DrawScreen(const std::filesystem::path& folder,
                                        const std::vector<PlacedModel>& models,
                                        const ScreenView& view, int32_t width, int32_t height) {
  SceneDrawing drawing(folder, width, height);
  for (const PlacedModel& placed : models) {
    // One model that fails to load aborts the whole drawing; IsReady is checked again to cover an
    // empty model list.
    if (!drawing.Add(placed)) return std::nullopt;
  }
  if (!drawing.IsReady()) return std::nullopt;
  return drawing.Draw(view);
}

}  // namespace databuilder
