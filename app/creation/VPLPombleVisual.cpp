/*
 * Poses a character's body parts through the indexed blend-shape nodes of its display tree, and
 * mirrors which parts are on in a separate highlight visual. BindBlendNodes finds the blend nodes
 * once and files each one under the part that its first weight codes. SetPartPose turns a 0..1
 * pose into weights kept in per-part arrays, and Draw copies those arrays into the nodes just
 * before each draw. The head may have several nodes, which share one weight array. WritePose and
 * ReadPose store the highlight flag, then each part's pose and on state, in that order.
 */
#include "app/creation/VPLPombleVisual.h"

#include "app/creation/VPLObjCreationChar.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLObj.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm/stage/MMEnclosure.h"
#include "mm/stage/MMStage.h"
#include "mm3d/MM3DDisplayTreeNodeBlendShape.h"
#include "mm3d/MM3DDisplayTreeNodeSRTTransform.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DRefusedValues.h"

#include <algorithm>
#include <cmath>

namespace {

// First weights that mark a blend node no part poses.
constexpr float kUnposedMarks[] = {0.1f, 0.9f};
// The body part of each part code.
constexpr int32_t kPartOfCode[kVPLBodyPartCount] = {kVPLHead,  kVPLLeftArm,  kVPLRightArm,
                                                    kVPLTorso, kVPLLeftFoot, kVPLRightFoot};

// Only a damaged record brings a pose outside 0..1; it would address
// targets the node does not have.
float ClampPose(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// A pose no slider makes (outside 0..1, or no number) is refused like any
// other float of a damaged record, at rest in its place: clamped, it would
// read as whole and be written back changed.
bool ReadPartPose(UUReader& reader, float& pose) {
  if (!reader.ReadFloats(&pose, 1)) return false;
  if (pose >= 0.0f && pose <= 1.0f) return true;
  // An out-of-range pose, or NaN (which fails both comparisons), is set to 0, and whether reading
  // goes on is left to MM3DRefusedValues::Refuse.
  pose = 0.0f;
  return MM3DRefusedValues::Refuse(reader);
}

int32_t TargetCount(const MM3DDisplayTreeNodeIndexedBlendShapeArray& node) {
  return node.GetWeights().Count();
}

}  // namespace

VPLPombleVisual::VPLPombleVisual(VPLObj* owner, const UURefCount<MM3DModel>& model, int32_t depth)
    : VPLBasePombleVisual(owner, model, depth) {}

VPLPombleVisual::~VPLPombleVisual() {
  if (mHighlight != nullptr && mHighlight->GetEnclosure() != nullptr) {
    mHighlight->GetEnclosure()->RemoveVisual(mHighlight.get());
  }
}

void VPLPombleVisual::BindBlendNodes() {
  if (GetOwner() != nullptr) GetOwner()->PlayAnimation(0, 0, false);
  UUGrowableArray<MM3DDisplayTreeNode*> found;
  VPLFindAllOfTypeVisitor visitor(kMM3DNodeIndexedBlendShapeArray, found);
  // Without a display tree nothing is found, and no part gets a node.
  if (GetDisplayTree() != nullptr) GetDisplayTree()->Accept(visitor, kMM3DVisitDown);
  int32_t headsSeen = 0;
  for (MM3DDisplayTreeNode* each : found) {
    auto* node = dynamic_cast<MM3DDisplayTreeNodeIndexedBlendShapeArray*>(each);
    // A node without targets has no first weight to read a code from.
    if (node == nullptr || TargetCount(*node) == 0) continue;
    const int32_t part = PartOfCode(node->GetWeights()[0]);
    if (part < 0) continue;
    // The first head node is the eyes, which the clip blinks: never posed.
    if (part == kVPLHead && headsSeen++ == 0) continue;
    FileBlendNode(part, node, mGroups[part].mWeights);
  }
}

// The first weight is read as a code. The two marks, and anything outside -1..count (NaN too, as
// it fails the comparison), give -1. Otherwise the value is truncated, so 2.7 reads as code 2 and
// maps to kPartOfCode[2].
int32_t VPLPombleVisual::PartOfCode(float firstWeight) {
  for (float mark : kUnposedMarks) {
    if (firstWeight == mark) return -1;
  }
  if (!(firstWeight > -1.0f && firstWeight < static_cast<float>(kVPLBodyPartCount))) return -1;
  return kPartOfCode[static_cast<int32_t>(firstWeight)];
}

void VPLPombleVisual::FileBlendNode(int32_t part, MM3DDisplayTreeNodeIndexedBlendShapeArray* node,
                                    UUGrowableArray<float>& weights) {
  if (!IsBodyPart(part) || node == nullptr) return;
  if (part != kVPLHead) {
    mGroups[part].mNode = node;
    SizeWeights(*node, weights);
    return;
  }
  // A new head node may have more targets than those before it. Resizing through every head keeps
  // the shared array at least as long as the largest head, and zeroes all heads' weights, so a
  // head pose set earlier is lost.
  mHeadNodes.Append(node);
  for (MM3DDisplayTreeNodeIndexedBlendShapeArray* head : mHeadNodes) SizeWeights(*head, weights);
}

// Room for the node's targets (never less than before); the array's and
// the node's weights all 0.
void VPLPombleVisual::SizeWeights(MM3DDisplayTreeNodeIndexedBlendShapeArray& node,
                                  UUGrowableArray<float>& weights) {
  // Example: an array of 4 and a node of 6 targets leaves 6 zeros. An array of 6 and a node of 4
  // leaves 6 zeros, and only the node's 4 weights are set to 0.
  const int32_t count = std::max(weights.Count(), TargetCount(node));
  weights.EraseRange(0, weights.Count());
  weights.Insert(0, count, 0.0f);
  for (int32_t i = 0; i < TargetCount(node); ++i) node.SetWeight(i, 0.0f);
}

void VPLPombleVisual::SetPartPose(int32_t part, float value, bool redraw) {
  if (!IsBodyPart(part)) return;
  PoseGroup& group = mGroups[part];
  // The clamped pose is what GetPartPose and WritePose give back.
  group.mPose = ClampPose(value);
  if (part != kVPLHead) {
    SpreadPoseWeights(group.mNode, group.mWeights, group.mPose, redraw);
    return;
  }
  // All head nodes share the head's one array, so each pass writes into the same weights.
  for (MM3DDisplayTreeNodeIndexedBlendShapeArray* head : mHeadNodes) {
    SpreadPoseWeights(head, group.mWeights, group.mPose, redraw);
  }
}

float VPLPombleVisual::GetPartPose(int32_t part) const {
  return IsBodyPart(part) ? mGroups[part].mPose : 0.0f;
}

void VPLPombleVisual::SpreadPoseWeights(MM3DDisplayTreeNodeIndexedBlendShapeArray* node,
                                        UUGrowableArray<float>& weights, float value, bool redraw) {
  if (node == nullptr || TargetCount(*node) <= 0) return;
  const int32_t n = TargetCount(*node);
  // An array shorter than the node is grown and zeroed first, so that indexes up to n - 1 exist.
  if (weights.Count() < n) SizeWeights(*node, weights);
  // The pose picks a place among the n targets. With n = 5 and pose 0.9: d = 3.6, g = 3, f = 0.6,
  // h = 0.2, so targets 3 and 4 get 0.8 and 0.2. With pose 1: d = 4, f = 0, and target 4 gets 1. A
  // fraction at or under one half blends target g with the one below instead.
  const float d = static_cast<float>(n - 1) * ClampPose(value);
  const auto g = static_cast<int32_t>(d);
  const float f = d - static_cast<float>(g);
  // Entries past n, left by a larger head node, keep their values.
  std::fill(weights.Begin(), weights.Begin() + n, 0.0f);
  if (f > 0.5f) {
    const float h = 2.0f * (f - 0.5f);
    if (g + 1 < n) weights[g + 1] = h;
    weights[g] = 1.0f - h;
  } else {
    const float h = 2.0f * f;
    // At g = 0 there is no target below, so the share h goes nowhere and target 0 gets only 1 - h.
    if (g >= 1) weights[g - 1] = h;
    weights[g] = 1.0f - h;
  }
  // Without a redraw, the weights wait in the array until the next Draw copies them to the nodes.
  if (redraw) PlayFirstFrame();
}

void VPLPombleVisual::PlayFirstFrame() const {
  if (GetOwner() != nullptr) GetOwner()->PlayAnimation(0, 1, false);
}

void VPLPombleVisual::SetPartOn(int32_t part, bool on) {
  VPLBasePombleVisual::SetPartOn(part, on);
  // The highlight's part is on exactly when the character's part is off.
  if (mHighlight != nullptr) mHighlight->SetPartOn(part, !on);
}

void VPLPombleVisual::AllPartsOff() {
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) SetPartOn(part, false);
}

void VPLPombleVisual::AllPartsOn() {
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) SetPartOn(part, true);
}

VPLBasePombleVisual* VPLPombleVisual::CreateHighlightVisual() {
  // The highlight is made once; later calls return the same visual.
  if (mHighlight != nullptr) return mHighlight.get();
  const UURefCount<MM3DModel> model = LoadGhostModel();
  // No ghost list entry, no model, or a model without a display tree leaves no highlight and
  // returns null.
  if (!model || !model->HasDisplayTree()) return nullptr;
  mHighlight = std::make_unique<VPLBasePombleVisual>(GetOwner(), model, 1);
  if (GetEnclosure() != nullptr) GetEnclosure()->AddVisual(mHighlight.get());
  return mHighlight.get();
}

UURefCount<MM3DModel> VPLPombleVisual::LoadGhostModel() const {
  const VPLScript list(kGhostList, kVPLButtonDefinition);
  // The ghost model's resource id is tag 0 of the ghost list.
  if (list.FindTag(0) < 0) return {};
  const MMStage* stage = GetOwner() != nullptr ? GetOwner()->GetStage() : nullptr;
  MM3DDriverTextureMap* textures =
      stage != nullptr ? stage->GetTextureMap() : VPLGetServices().mTextureMap;
  return MM3DGetModel(static_cast<MMResourceId>(list.GetTagUInt32(0)), textures);
}

void VPLPombleVisual::RefreshHighlight() {
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    const MM3DDisplayTreeNodeSRTTransform* node = GetPartNode(part);
    // A part without a transform node counts as off, and so it lights in the highlight.
    SetPartOn(part, node != nullptr && node->IsVisible());
  }
}

void VPLPombleVisual::HideHighlight() {
  if (mHighlight == nullptr) return;
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) mHighlight->SetPartOn(part, false);
}

// The record is one boolean for the highlight, then for each part its pose as a float followed by
// its on flag.
bool VPLPombleVisual::WritePose(UUWriter& writer) const {
  const bool hasHighlight = mHighlight != nullptr;
  bool result = writer.WriteBooleans(&hasHighlight, 1);
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    const bool on = IsPartOn(part);
    writer.WriteFloats(&mGroups[part].mPose, 1);
    result = writer.WriteBooleans(&on, 1);
  }
  return result;
}

bool VPLPombleVisual::ReadPose(UUReader& reader) {
  bool hadHighlight = false;
  bool result = reader.ReadBooleans(&hadHighlight, 1);
  // A highlight that the record had is made before the parts are set, so that SetPartOn reaches
  // it; a creation character makes it its own way.
  if (result && hadHighlight) {
    if (auto* character = dynamic_cast<VPLObjCreationChar*>(GetOwner())) {
      character->CreatePartHighlight();
    } else {
      CreateHighlightVisual();
    }
  }
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    float pose = 0.0f;
    bool on = false;
    // A read that fails part-way returns false, with the earlier parts already set.
    if (!ReadPartPose(reader, pose)) return false;
    SetPartPose(part, pose, false);
    result = reader.ReadBooleans(&on, 1);
    if (!result) return false;
    SetPartOn(part, on);
  }
  // SetPartOn turned the highlight on for every part that is off, so the highlight is hidden again
  // after reading.
  HideHighlight();
  return result;
}

void VPLPombleVisual::Draw(const MMDrawContext& context) {
  for (MM3DDisplayTreeNodeIndexedBlendShapeArray* head : mHeadNodes) {
    CopyWeights(mGroups[kVPLHead].mWeights, *head);
  }
  for (int32_t part = kVPLTorso; part < kVPLBodyPartCount; ++part) {
    if (mGroups[part].mNode != nullptr) CopyWeights(mGroups[part].mWeights, *mGroups[part].mNode);
  }
  MM3DDisplayTreeVisual::Draw(context);
}

void VPLPombleVisual::CopyWeights(const UUGrowableArray<float>& weights,
                                  MM3DDisplayTreeNodeIndexedBlendShapeArray& node) {
  // Only the targets both sides have are copied, so a node shorter than the shared head array
  // takes only the array's first weights.
  const int32_t n = std::min(TargetCount(node), weights.Count());
  for (int32_t i = 0; i < n; ++i) node.SetWeight(i, weights[i]);
}

const UUGrowableArray<float>& VPLPombleVisual::GetWeights(int32_t part) const {
  // A part out of range gives the head's array rather than failing.
  return mGroups[IsBodyPart(part) ? part : kVPLHead].mWeights;
}

MM3DDisplayTreeNodeIndexedBlendShapeArray* VPLPombleVisual::GetBlendNode(int32_t part) const {
  return IsBodyPart(part) ? mGroups[part].mNode : nullptr;
}
