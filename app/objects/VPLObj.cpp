/*
 * A scene object drawn from a 3D model, placed through scale, rotation and translation nodes
 * interposed in the model's display tree at a named anchor or at the root. Moving sets the
 * translation node, recomputes the world position and rebuilds the bounding box from the meshes'
 * world-space vertices, which hit tests use. Colour, transparency, material and texture changes go
 * to the materials of the meshes' parts. Text and credits-page images are rendered into one
 * texture entry of a shared collection. That entry, the scene's reference and the object's tasks
 * are released when the object is destroyed.
 */
#include "app/objects/VPLObj.h"

#include "app/objects/RU3DTextureCollectionFromCreditsScript.h"
#include "app/objects/RU3DTextureCollectionFromString.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLSceneBase.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLVertexHolder.h"
#include "foundation/uu/UUOwned.h"
#include "mm/tasks/MMTaskClient.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DMaterialLambert.h"

#include <algorithm>
#include <cmath>

namespace {

// Tags of a button definition whose values name vector tables for the object's position, scale and
// rotation.
constexpr int16_t kPositionTag = 2;
constexpr int16_t kScaleTag = 3;
constexpr int16_t kRotationTag = 4;
constexpr MM3DColor kNoColor{0.0f, 0.0f, 0.0f, 0.0f};
// The blend pair of the plain layer a coloured material gets when it has none.
constexpr MM3DBlendFactors kPlainLayerBlend{kMM3DBlendOne, kMM3DBlendZero};
// A w of 1 makes it a point, so transforming it by a matrix picks up the translation.
const MM3DVector kOrigin(0.0f, 0.0f, 0.0f, 1.0f);

MM3DDisplayTreeNodeIndexedMesh& AsMesh(MM3DDisplayTreeNode* node) {
  return static_cast<MM3DDisplayTreeNodeIndexedMesh&>(*node);
}

// Calls visit(point) for every vertex of every mesh, in world space.
template <typename Visit>
void ForEachWorldPoint(const UUGrowableArray<MM3DDisplayTreeNode*>& meshes, Visit visit) {
  for (int32_t m = 0; m < meshes.Count(); ++m) {
    // Each mesh's own world matrix takes its vertices into world space; empty vertex blocks are
    // skipped.
    MM3DMatrix world = MM3DMatrixIdentity;
    meshes[m]->GetWorldMatrix(world);
    const MM3DDisplayTreeNodeIndexedMesh& mesh = AsMesh(meshes[m]);
    for (int32_t i = 0; i < mesh.GetPartCount(); ++i) {
      const MM3DVertexDataBlocks& blocks = mesh.GetPart(i).mBlocks;
      for (int32_t j = 0; j < blocks.Count(); ++j) {
        if (!blocks[j]) continue;
        const UUGrowableArray<MM3DVector>& positions = blocks[j]->mPositions;
        for (int32_t v = 0; v < positions.Count(); ++v) {
          MM3DVector p;
          world.TransformPoint(p, positions[v]);
          visit(p);
        }
      }
    }
  }
}

// Calls visit(material) for the material of every part of every mesh that
// is of the kind M.
template <typename M, typename Visit>
void ForEachMaterial(const UUGrowableArray<MM3DDisplayTreeNode*>& meshes, Visit visit) {
  for (int32_t m = 0; m < meshes.Count(); ++m) {
    const MM3DDisplayTreeNodeIndexedMesh& mesh = AsMesh(meshes[m]);
    for (int32_t i = 0; i < mesh.GetPartCount(); ++i) {
      // The dynamic_cast filters by type: a part whose material is not an M, or has none, is
      // skipped.
      if (auto* material = dynamic_cast<M*>(mesh.GetPart(i).mMaterial.Get())) visit(*material);
    }
  }
}

// Gives a material with no layers one plain untextured layer before its colour is set.
void EnsureLayer(MM3DMaterial& material) {
  if (material.GetLayerCount() == 0) {
    material.AddTextureLayer(MM3DMaterialTextureLayer(kPlainLayerBlend, MM3DTextureHandle()));
  }
}

MM3DVector ReadPlacement(const VPLScript& definition, int16_t tag, bool& found) {
  MM3DVector v(0.0f, 0.0f, 0.0f, 0.0f);
  // found is false when the tag is missing or its table cannot be read. The all-zero vector
  // returned then is ignored by the callers.
  found = definition.FindTag(tag) >= 0 && VPLReadVectorTable(definition.GetTagScriptId(tag), v);
  return v;
}

// A neutral transform node put between the parent and its children.
MM3DDisplayTreeNodeTransform* Interpose(MM3DDisplayTreeNodeWithChildren& parent) {
  auto* node = new MM3DDisplayTreeNodeTransform;
  // The parent takes ownership of the new node; the returned pointer is what the object keeps as
  // its scale, rotation or translation node.
  parent.InterposeChild(UUOwned<MM3DDisplayTreeNodeWithChildren>(node));
  return node;
}

void Remove(MM3DDisplayTreeNodeTransform*& node) {
  if (node == nullptr) return;
  // The children go back to the parent before the node is removed, so the model's own subtree
  // survives. The caller's pointer is then cleared.
  node->MoveChildrenToParent();
  if (MM3DDisplayTreeNodeWithChildren* parent = node->GetParent()) parent->RemoveChild(node);
  node = nullptr;
}

void MultiplyInto(MM3DDisplayTreeNodeTransform* node, const MM3DMatrix& by) {
  if (node == nullptr) return;
  MM3DMatrix matrix = node->GetMatrix();
  // The step is multiplied onto the current matrix, so repeated calls accumulate.
  matrix *= by;
  node->SetMatrix(matrix);
}

}  // namespace

VPLObj::VPLObj(MMScene* scene, const UURefCount<MM3DModel>& model, MMResourceId scriptId)
    : MM3DModelMolecule(scene, model) {
  // Bounds are measured from the model as loaded. A script placement applied last moves the object
  // and rebuilds them.
  VPLObj::BuildBounds();
  VPLObj::CreateTransformNodes();
  if (scriptId != kMMNoResource) VPLObj::SetScriptId(scriptId);
}

VPLObj::~VPLObj() {
  // The text texture is released first, then the scene forgets this object and the task manager
  // cancels the tasks this object owns.
  ReleaseTextTexture();
  if (auto* scene = dynamic_cast<VPLSceneBase*>(GetScene())) scene->ForgetObject(this);
  if (MMTaskClient* client = GetTaskClient()) client->GetManager()->CancelOwner(this);
}

UUGrowableArray<MM3DDisplayTreeNode*> VPLObj::Meshes() const {
  return VPLFindMeshes(HasDisplayTree() ? GetDisplayTreeRoot() : nullptr);
}

void VPLObj::SetModel(const UURefCount<MM3DModel>& model, bool rebuild) {
  // Hidden while the model is swapped, so it is not drawn half changed.
  SetVisibility(kMMHidden);
  if (rebuild) {
    RemoveTransformNodes();
  } else {
    // The nodes belong to the old model's tree, which may go with it; the
    // new model may hold nodes of this object already.
    SetTransformNodes(NodesInModel(model));
  }
  // Bounds are remeasured for the new model; with rebuild, fresh nodes are interposed after that.
  ReplaceModel(model);
  RefreshBounds();
  if (rebuild) CreateTransformNodes();
  // Re-reading the definition returns position, scale and rotation to their defined values.
  SetScriptId(mScriptId);
  SetVisibility(kMMShown);
}

void VPLObj::SetModelById(MMResourceId id, bool rebuild) {
  SetModel(LoadModel(GetScene(), id), rebuild);
}

void VPLObj::SetLocation(const MM3DVector& point) { SetPosition(point.mX, point.mY, point.mZ); }

void VPLObj::GetBounds(MM3DVector& min, MM3DVector& max) const {
  // Only x, y and z come from the box; each output keeps its own w.
  const MM3DVector low = mBounds->GetMin();
  const MM3DVector high = mBounds->GetMax();
  min = MM3DVector(low.mX, low.mY, low.mZ, min.mW);
  max = MM3DVector(high.mX, high.mY, high.mZ, max.mW);
}

bool VPLObj::HitTest(const VPLSegment& ray) const {
  // A cheap box test runs before the model test, and a hidden object never hits.
  return GetVisibility() == kMMShown && mBounds->IntersectsSegment(ray.mStart, ray.mEnd) &&
         VPLHitsModel(*this, ray.mStart, ray.mEnd);
}

void VPLObj::RefreshBounds() {
  mBounds.reset();
  BuildBounds();
}

bool VPLObj::IntersectsBounds(const MM3DVector& a, const MM3DVector& b) const {
  return mBounds->IntersectsSegment(a, b);
}

bool VPLObj::PickRay(const MM3DVector& a, const MM3DVector& b, MM3DVector& hit,
                     VPLVertexHolder* record) const {
  return VPLPickModel(*this, a, b, hit, record);
}

void VPLObj::PlayAnimation(int32_t start, int32_t end, bool loop) {
  MM3DAnimationPlayer* player = GetAnimationPlayer();
  if (player == nullptr) return;
  // A running animation is stopped before the new range is played.
  if (player->IsPlaying()) player->Stop();
  player->Play(start, end, loop);
}

void VPLObj::SetTexture(MM3DBlendFactors blend, const MM3DTextureHandle& texture) {
  ForEachMaterial<MM3DMaterial>(Meshes(), [&](MM3DMaterial& material) {
    MM3DMaterialTextureLayer layer(blend, texture);
    // Layer 0 is replaced where SetTextureLayer accepts it; otherwise the layer is appended.
    if (!material.SetTextureLayer(0, std::move(layer))) {
      material.AddTextureLayer(MM3DMaterialTextureLayer(blend, texture));
    }
  });
}

void VPLObj::SetColor(const MM3DColor& color) {
  ForEachMaterial<MM3DMaterialWithColor>(Meshes(), [&](MM3DMaterialWithColor& material) {
    EnsureLayer(material);
    material.SetColor(color);
    material.SetTransparency(color.mA);
  });
  // mColor records the colour even when no material took it.
  mColor = color;
}

void VPLObj::SetMeshColor(const MM3DColor& color) {
  ForEachMaterial<MM3DMaterialLambert>(Meshes(), [&](MM3DMaterialLambert& material) {
    EnsureLayer(material);
    // The colour goes into incandescence and ambient is cleared; the Lambert's own colour is left
    // as it was.
    material.SetAmbient(kNoColor);
    material.SetIncandescence(color);
    material.SetTransparency(color.mA);
  });
  mColor = color;
}

MM3DColor VPLObj::GetColor() const {
  MM3DColor color = kNoColor;
  // The last matching material wins; with none, the result is all zeros.
  ForEachMaterial<MM3DMaterialWithColor>(
      Meshes(), [&](const MM3DMaterialWithColor& material) { color = material.GetColor(); });
  return color;
}

MM3DColor VPLObj::GetLambertColor() const {
  MM3DColor color = kNoColor;
  ForEachMaterial<MM3DMaterialLambert>(
      Meshes(), [&](const MM3DMaterialLambert& material) { color = material.GetColor(); });
  return color;
}

void VPLObj::ApplyMaterial(const UURefCount<MM3DMaterial>& shader, const VPLVertexHolder* hit) {
  if (hit != nullptr && hit->mNode != nullptr) {
    // With a hit node, only that part changes, and a part index out of range changes nothing.
    if (hit->mPart >= 0 && hit->mPart < hit->mNode->GetPartCount()) {
      hit->mNode->SetPartShader(hit->mPart, shader);
    }
    return;
  }
  const UUGrowableArray<MM3DDisplayTreeNode*> meshes = Meshes();
  // Without a hit, part 0 of every mesh with parts gets the shader.
  for (int32_t m = 0; m < meshes.Count(); ++m) {
    if (AsMesh(meshes[m]).GetPartCount() > 0) AsMesh(meshes[m]).SetPartShader(0, shader);
  }
}

void VPLObj::SetScriptId(MMResourceId id) {
  mScriptId = id;
  // kMMNoResource is stored too, so a later SetModel also skips the definition.
  if (id == kMMNoResource) return;
  const VPLScript definition(id, kVPLButtonDefinition);
  bool found = false;
  const MM3DVector position = ReadPlacement(definition, kPositionTag, found);
  // Each placement value is applied only when its tag is present and its table readable.
  if (found) SetPosition(position);
  const MM3DVector scale = ReadPlacement(definition, kScaleTag, found);
  if (found) SetScale(scale);
  const MM3DVector rotation = ReadPlacement(definition, kRotationTag, found);
  if (found) SetRotation(rotation);
}

void VPLObj::SetScale(const float& x, const float& y, const float& z) {
  if (mScaleNode == nullptr) return;
  MM3DMatrix matrix;
  // Replaces the scale outright, unlike ScaleBy.
  MM3DMatrixScale(matrix, x, y, z);
  mScaleNode->SetMatrix(matrix);
}

void VPLObj::ScaleBy(const float& x, const float& y, const float& z) {
  MM3DMatrix by;
  MM3DMatrixScale(by, x, y, z);
  MultiplyInto(mScaleNode, by);
}

void VPLObj::SetRotation(const float& x, const float& y, const float& z) {
  if (mRotationNode == nullptr) return;
  MM3DMatrix matrix;
  MM3DMatrixRotationXYZ(matrix, x, y, z);
  mRotationNode->SetMatrix(matrix);
}

void VPLObj::RotateBy(const float& x, const float& y, const float& z) {
  MM3DMatrix by;
  MM3DMatrixRotationXYZ(by, x, y, z);
  MultiplyInto(mRotationNode, by);
}

void VPLObj::SetPosition(const float& x, const float& y, const float& z) {
  MM3DMatrix matrix;
  MM3DMatrixTranslation(matrix, x, y, z);
  // Goes through PlaceAt so the world position and bounds follow.
  PlaceAt(matrix);
}

void VPLObj::MoveBy(const float& x, const float& y, const float& z) {
  if (mTranslationNode == nullptr) return;
  MM3DMatrix by;
  MM3DMatrixTranslation(by, x, y, z);
  MM3DMatrix matrix = mTranslationNode->GetMatrix();
  // For example, a current translation of (1,0,0) and MoveBy(0,2,0) give (1,2,0).
  matrix *= by;
  PlaceAt(matrix);
}

void VPLObj::PlaceAt(const MM3DMatrix& translation) {
  if (mTranslationNode == nullptr) return;
  mTranslationNode->SetMatrix(translation);
  // mWorldPosition is the origin carried by the translation, which is its offset.
  translation.TransformPoint(mWorldPosition, kOrigin);
  // Bounds are rebuilt from world-space vertices, so they move with the object.
  RefreshBounds();
}

VPLObj::Placement VPLObj::GetPlacement() const {
  // Without a translation node, the matrix is left default and only the stored position is
  // reported.
  if (mTranslationNode == nullptr) return {.mPosition = mWorldPosition};
  return {.mTranslation = mTranslationNode->GetMatrix(), .mPosition = mWorldPosition};
}

void VPLObj::SetPlacement(const Placement& placement) {
  if (mTranslationNode == nullptr) return;
  mTranslationNode->SetMatrix(placement.mTranslation);
  // Unlike PlaceAt, this does not rebuild the bounds.
  mWorldPosition = placement.mPosition;
}

VPLObj::Placement VPLObj::PlacementAt(const MM3DVector& point) {
  // Builds a placement for a point without touching any object.
  Placement placement;
  MM3DMatrixTranslation(placement.mTranslation, point.mX, point.mY, point.mZ);
  placement.mTranslation.TransformPoint(placement.mPosition, kOrigin);
  return placement;
}

MM3DDisplayTreeNodeWithChildren* VPLObj::TransformParent(const MM3DModel& model) const {
  if (!model.HasDisplayTree()) return nullptr;
  // A named anchor is used only when it is found and can hold children; otherwise the tree's root
  // is used.
  if (mAnchorName != nullptr) {
    if (auto* anchor =
            dynamic_cast<MM3DDisplayTreeNodeWithChildren*>(model.FindNamedNode(mAnchorName))) {
      return anchor;
    }
  }
  return dynamic_cast<MM3DDisplayTreeNodeWithChildren*>(model.GetDisplayTree());
}

void VPLObj::CreateTransformNodesIn(const MM3DModel& model, TransformNodes& nodes) const {
  MM3DDisplayTreeNodeWithChildren* parent = TransformParent(model);
  if (parent == nullptr) return;
  // Each new node goes directly under the parent: scale first, then rotation above it, then
  // translation on top. Vertices are therefore scaled, then rotated, then moved, and nodes that
  // already exist are kept.
  for (MM3DDisplayTreeNodeTransform** node :
       {&nodes.mScale, &nodes.mRotation, &nodes.mTranslation}) {
    if (*node == nullptr) *node = Interpose(*parent);
  }
}

void VPLObj::RemoveTransformNodesOf(TransformNodes& nodes) {
  Remove(nodes.mScale);
  Remove(nodes.mRotation);
  Remove(nodes.mTranslation);
}

void VPLObj::CreateTransformNodes() {
  if (GetModel().Get() == nullptr) return;
  // Existing nodes are kept; only missing ones are created.
  TransformNodes nodes = GetTransformNodes();
  CreateTransformNodesIn(*GetModel(), nodes);
  SetTransformNodes(nodes);
}

void VPLObj::RemoveTransformNodes() {
  TransformNodes nodes = GetTransformNodes();
  RemoveTransformNodesOf(nodes);
  SetTransformNodes(nodes);
}

void VPLObj::SetTransformNodes(const TransformNodes& nodes) {
  mScaleNode = nodes.mScale;
  mRotationNode = nodes.mRotation;
  mTranslationNode = nodes.mTranslation;
}

void VPLObj::MeasureMeshes(MM3DVector& min, MM3DVector& max) const {
  bool any = false;
  // With no vertices, both corners stay at the origin, giving a zero-size box there.
  min = max = kOrigin;
  ForEachWorldPoint(Meshes(), [&](const MM3DVector& p) {
    // The first vertex seeds both corners, so the origin is not mixed into the box.
    if (!any) min = max = p;
    any = true;
    // For example, vertices (1,2,0) and (-1,3,5) give min (-1,2,0) and max (1,3,5).
    min = MM3DVector(std::min(min.mX, p.mX), std::min(min.mY, p.mY), std::min(min.mZ, p.mZ), 1.0f);
    max = MM3DVector(std::max(max.mX, p.mX), std::max(max.mY, p.mY), std::max(max.mZ, p.mZ), 1.0f);
  });
}

bool VPLObj::ShapeWithin(float reach) const {
  const MM3DVector place = GetWorldPosition();
  bool within = true;
  ForEachWorldPoint(Meshes(), [&](const MM3DVector& p) {
    // Every coordinate of every vertex must lie within reach of the world position on its own
    // axis. With no vertices the result is true.
    for (const float offset : {p.mX - place.mX, p.mY - place.mY, p.mZ - place.mZ}) {
      within = within && std::fabs(offset) <= reach;
    }
  });
  return within;
}

void VPLObj::BuildBounds() {
  MM3DVector min;
  MM3DVector max;
  MeasureMeshes(min, max);
  mBounds = std::make_unique<VPLBoundingBox>(min.mX, min.mY, min.mZ, max.mX, max.mY, max.mZ);
}

void VPLObj::SetAlpha(float transparency) {
  // Values above 1 are capped at 1; smaller values pass unchanged.
  const float t = std::min(transparency, 1.0f);
  bool taken = false;
  ForEachMaterial<MM3DMaterialWithColor>(Meshes(), [&](MM3DMaterialWithColor& material) {
    material.SetTransparency(t);
    taken = true;
  });
  // mTransparency changes only when at least one coloured material took the value.
  if (taken) mTransparency = t;
}

MM3DMatrix VPLObj::GetScaleMatrix() const {
  return mScaleNode != nullptr ? mScaleNode->GetMatrix() : MM3DMatrixIdentity;
}

namespace {

// Text textures are not repeated across the meshes, and are shown at
// about their own size: smaller mip levels would only blur the letters.
constexpr MM3DTextureKey kTextTextureKey{.mClamp = 1, .mLinear = 1, .mMipmaps = 0};

// Whether the id names an item of the collection.
bool Belongs(MMResourceId id, const MM3DTextureCollection& collection) {
  // The id's collection number must match the collection's.
  return id != kMMNoResource && MMCollectionOf(id) == collection.GetCollectionNumber();
}

UUPoint CentreOf(const UURect& rect) {
  // Integer centre: a rect from 0 to 5 gives 2.
  return UUPoint{rect.mLeft + rect.GetWidth() / 2, rect.mTop + rect.GetHeight() / 2};
}

}  // namespace

UURect VPLObj::FaceRect(const UURect& rect) const {
  MM3DVector min;
  MM3DVector max;
  MeasureMeshes(min, max);
  const float width = max.mX - min.mX;
  const float height = max.mY - min.mY;
  // A mesh extent with no width or no height leaves the rect unchanged.
  if (!(width > 0.0f && height > 0.0f)) return rect;
  // Rows keep the mesh's aspect. A rect 256 wide on a face 2 wide and 1 high gives 128 rows,
  // clamped to 1 through kMaxFaceRows.
  const float side = static_cast<float>(rect.GetWidth()) * height / width;
  const auto rows = static_cast<int32_t>(std::lround(std::clamp(side, 1.0f, kMaxFaceRows)));
  return UURect(rect.mLeft, rect.mTop, rect.mRight, rect.mTop + rows);
}

bool VPLObj::RenderText(const UURect& rect, const char* text, const RU3DTextStyle& style) {
  RU3DTextureCollectionFromString* strings = VPLGetServices().mStringTextures;
  if (strings == nullptr) return false;
  const UURect face = FaceRect(rect);
  if (Belongs(mTextTextureId, *strings)) {
    // The old texture goes from the meshes first, so that the map loads
    // the new text rather than keeping the old one.
    SetTexture(RU3DTextureCollectionFromString::kTextBlend, MM3DTextureHandle());
    strings->ReplaceText(mTextTextureId, face, text, CentreOf(face), style);
  } else {
    // A credits page shown before is freed: the object keeps one texture.
    ReleaseTextTexture();
    mTextTextureId = strings->AddText(face, text, CentreOf(face), style);
  }
  return ShowTextTexture();
}

bool VPLObj::RenderImage(const UURect& rect, int16_t page) {
  RU3DTextureCollectionFromCreditsScript* images = VPLGetServices().mImageTextures;
  if (images == nullptr) return false;
  if (Belongs(mTextTextureId, *images)) {
    SetTexture(RU3DTextureCollectionFromString::kTextBlend, MM3DTextureHandle());
    images->SetEntry(mTextTextureId, rect, page);
  } else {
    // A text shown before is freed: the object keeps one texture.
    ReleaseTextTexture();
    mTextTextureId = images->AddEntry(rect, page);
  }
  return ShowTextTexture();
}

void VPLObj::ReleaseTextTexture() {
  if (mTextTextureId == kMMNoResource) return;
  // Off the meshes first: the map forgets the texture with its last
  // handle, so a text that takes the freed place is drawn anew.
  SetTexture(RU3DTextureCollectionFromString::kTextBlend, MM3DTextureHandle());
  const VPLServices& services = VPLGetServices();
  // The entry may come from either collection, so both are asked to release the id.
  for (RU3DTextureCollectionFromSurface* collection :
       {static_cast<RU3DTextureCollectionFromSurface*>(services.mStringTextures),
        static_cast<RU3DTextureCollectionFromSurface*>(services.mImageTextures)}) {
    if (collection != nullptr) collection->ReleaseEntry(mTextTextureId);
  }
  mTextTextureId = kMMNoResource;
}

bool VPLObj::ShowTextTexture() {
  MM3DDriverTextureMap* map = VPLGetServices().mTextureMap;
  if (mTextTextureId == kMMNoResource || map == nullptr) return false;
  // LoadAll runs after the handle is taken, so the new entry is among what the map loads before
  // the meshes get it.
  MM3DTextureHandle texture = map->GetHandle(mTextTextureId, kTextTextureKey);
  map->LoadAll();
  SetTexture(RU3DTextureCollectionFromString::kTextBlend, texture);
  return true;
}
