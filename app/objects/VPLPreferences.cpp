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
// The sketchbook's folder name, and the number written with it: a start
// whose books are listed otherwise (a book passed over, or readable again)
// finds the book by its name, unless an older program, which writes the
// number alone, chose another book since.
constexpr char kSketchbookFolderName[] = "SketchbookFolder";
constexpr char kSketchbookFolderNumberName[] = "SketchbookFolderNumber";
// A folder name of the longest a disk holds, 255 bytes, in the program's
// text, where a character outside its code page takes five, and its end.
constexpr uint16_t kFolderNameCapacity = 255 * 5 + 1;

std::unique_ptr<UURegistryKey> OpenKey() {
  char path[kKeyPathSize] = {};
  LoadStringA(nullptr, VPLPreferences::kKeyText, path, kKeyPathSize);
  return std::make_unique<UURegistryKey>(UURegistryLocation{path, HKEY_LOCAL_MACHINE});
}

// A value the registry holds already is not written again: the book is
// stored at every start and at every choice of one.
bool StoreInteger(UURegistryKey& key, const char* name, int32_t value) {
  int32_t stored = 0;
  return (key.GetInteger(name, 0, stored) && stored == value) || key.SetInteger(name, value);
}

bool StoreText(UURegistryKey& key, const char* name, const std::string& text) {
  char stored[kFolderNameCapacity] = {};
  return (key.GetStringIfPresent(name, stored, kFolderNameCapacity) && text == stored) ||
         key.SetString(name, text.c_str());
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

// The name goes first, the number last: a number written after the name
// always names it again. A write the store refuses still stands for the
// rest of the run, so each is made.
bool VPLPreferences::SetSketchbookFromAnyThread(int32_t number, const std::string& folder) {
  const std::unique_ptr<UURegistryKey> key = OpenKey();
  if (!key->IsOpen()) return false;
  const bool named = StoreText(*key, kSketchbookFolderName, folder);
  const bool numbered = StoreInteger(*key, kSketchbookFolderNumberName, number);
  return StoreInteger(*key, kSketchbookNumberName, number) && named && numbered;
}

VPLStoredSketchbook VPLPreferences::GetSketchbookFromAnyThread() {
  const std::unique_ptr<UURegistryKey> key = OpenKey();
  VPLStoredSketchbook stored;
  if (!key->IsOpen()) return stored;
  key->GetInteger(kSketchbookNumberName, 0, stored.number);
  int32_t namedNumber = -1;
  char folder[kFolderNameCapacity] = {};
  if (key->GetInteger(kSketchbookFolderNumberName, -1, namedNumber) &&
      namedNumber == stored.number &&
      key->GetStringIfPresent(kSketchbookFolderName, folder, kFolderNameCapacity)) {
    stored.folder = folder;
  }
  return stored;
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
