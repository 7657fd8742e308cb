#include "app/objects/VPLPreferences.h"

#include "app/objects/VPLScript.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UURegistryKey.h"
#include "foundation/uu/UUString.h"
#include "platform/win32/user.h"

namespace {

constexpr MMResourceId kStringList = 8;
constexpr int kKeyPathSize = 260;
constexpr char kSketchbookNumberName[] = "SketchbookNumber";

std::unique_ptr<UURegistryKey> OpenKey() {
  char path[kKeyPathSize] = {};
  LoadStringA(nullptr, VPLPreferences::kKeyText, path, kKeyPathSize);
  return std::make_unique<UURegistryKey>(UURegistryLocation{path, HKEY_LOCAL_MACHINE});
}

}  // namespace

VPLPreferences::VPLPreferences() = default;

VPLPreferences::~VPLPreferences() = default;

bool VPLPreferences::Open() {
  const VPLScript strings(kStringList, kVPLStringList);
  UUGetWindowsDirectory(mSystemFolder);
  UUCopyString(strings.GetTagString(kFileNameEntry), mFileName, sizeof mFileName);
  UUAppendString(strings.GetTagString(kFileNameSuffixEntry), mFileName, sizeof mFileName);
  mValid = mSystemFolder.IsSet() && mFileName[0] != '\0';
  if (!mValid) return true;
  mKey.reset();
  mKey = OpenKey();
  return true;
}

bool VPLPreferences::GetSketchbookNumber(int32_t& value) const {
  return Get(kSketchbookNumberName, 0, value);
}

bool VPLPreferences::SetSketchbookNumber(int32_t value) {
  return Set(kSketchbookNumberName, value);
}

bool VPLPreferences::SetSketchbookNumberFromAnyThread(int32_t value) {
  const std::unique_ptr<UURegistryKey> key = OpenKey();
  return key->IsOpen() && key->SetInteger(kSketchbookNumberName, value);
}

bool VPLPreferences::Get(const char* name, int32_t defaultValue, int32_t& value) const {
  value = defaultValue;
  return mKey != nullptr && mKey->IsOpen() && mKey->GetInteger(name, defaultValue, value);
}

uint32_t VPLPreferences::GetWriteError() const {
  return mKey != nullptr ? static_cast<uint32_t>(mKey->GetWriteError()) : ERROR_INVALID_HANDLE;
}

bool VPLPreferences::Set(const char* name, int32_t value) {
  return mKey != nullptr && mKey->IsOpen() && mKey->SetInteger(name, value);
}
