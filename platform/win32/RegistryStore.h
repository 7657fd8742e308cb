#pragma once
// Internal to the platform layer: the registry's keys and values in memory
// and their store file.
//
// The file: "VPLREG" and a 16-bit format version 2, then records: a key
// record (byte 1, byte root 0 = current user or 1 = local machine, 16-bit
// path length, the path with backslashes between levels) and value records
// of the key before them (byte 2, 16-bit name length, name, 32-bit type,
// 32-bit data length, data); last the end record (byte 3) and the CRC-32 of
// every byte before it and of itself. Numbers are little-endian. Version 1
// stores, written before the end record existed, hold records to the end.
//
// A file whose end record or check is missing or wrong is damaged, and so
// is one longer than any store (which is then not read) and a pipe, a
// device or a socket in the store's place. The store keeps a second
// complete copy, "registry.backup", read in place of a damaged store;
// without a sound copy the store is read as far as its records are sound.
// A damaged store that was read is copied to "registry.damaged" before it
// is next replaced.

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vpl::platform {

// Windows keeps key paths to 512 levels; a deeper key is refused, and a
// store holding one is damaged.
constexpr size_t kMaxRegistryKeyDepth = 512;

// The program keeps a few dozen numbers in its store, under a kilobyte; a
// value may hold up to 1 MiB. A store holds a few of the largest values
// and is read at once; a tree that would need more is not written.
constexpr size_t kMaxRegistryStoreBytes = size_t{4} << 20;

// Orders names without regard to ASCII case.
struct RegistryNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct RegistryValue {
  uint32_t mType = 0;
  std::vector<uint8_t> mData;
};

// Copying and destroying walk the tree with a list of their own, so a deep
// key costs no stack.
struct RegistryKey {
  RegistryKey() = default;
  RegistryKey(const RegistryKey& other);
  RegistryKey(RegistryKey&& other) = default;
  RegistryKey& operator=(const RegistryKey& other);
  RegistryKey& operator=(RegistryKey&& other) = default;
  ~RegistryKey();

  std::map<std::string, RegistryKey, RegistryNameLess> mSubkeys;
  std::map<std::string, RegistryValue, RegistryNameLess> mValues;
};

constexpr int kRegistryRootCount = 2;

struct RegistryTree {
  RegistryKey mRoots[kRegistryRootCount];
};

// The bytes of a tree and the tree of bytes; reading stops at the first
// unsound record and sets damaged. Encoding answers no bytes for a tree the
// file cannot hold (a name or path over 65535 bytes, a value over 1 MiB,
// more than kMaxRegistryStoreBytes in all).
std::vector<uint8_t> EncodeRegistry(const RegistryTree& tree);
RegistryTree DecodeRegistry(const std::vector<uint8_t>& bytes, bool& damaged);

// The store file, shared by every process of the user. Readers see one
// complete store or the next, never a part: each writer writes a temporary
// file of its own and renames it into place. Changes are made one at a time
// across processes: each reads the store again under a lock, changes it and
// writes it before the lock is let go, so no writer loses another's change.
//
// A change the file refuses (its folder or the store not the user's to
// write, the store not readable, the disk full) holds in memory for the
// rest of the run: the tree is then no longer read from the store, which
// would drop it, and each later change writes the whole tree again. A
// store that cannot be read is never replaced; what the run read of it
// before stands.
class RegistryFile {
 public:
  explicit RegistryFile(std::string directory);
  ~RegistryFile();

  // The tree as the store holds it now: read again when another writer
  // has replaced the file since it was last read.
  RegistryTree& Current();

  // Holds the lock for changes while it lives; the tree then is the one the
  // store holds (or the one held since the store refused a change), and
  // Save writes it.
  class ChangeLock {
   public:
    explicit ChangeLock(RegistryFile& file);
    ~ChangeLock();
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

   private:
    int mFd;
  };
  enum class SaveResult {
    Written,
    // The file refused it: the tree is held for the run, and UnsavedError
    // tells why.
    Held,
    // The tree is more than a store holds: the change is undone.
    Refused
  };
  // Writes the tree changed under the lock for changes.
  SaveResult Save();
  // The errno of the refusal that left changes only in memory; 0 while the
  // store holds every change.
  int UnsavedError() const { return mUnsavedError; }

 private:
  struct Identity {
    dev_t mDevice = 0;
    ino_t mInode = 0;
    off_t mSize = -1;
    int64_t mModified = 0;
    bool operator==(const Identity&) const = default;
  };
  static Identity IdentityOf(const struct stat& info);
  void Load();
  // Writes what the store was found to be to standard error, once for
  // each version of the file: a damaged store is read again at every
  // change until one is saved.
  void Report(const char* finding);
  // Writes the tree to the store and its backup; errno tells why not.
  bool WriteStore(const std::vector<uint8_t>& bytes);
  std::string PathOf(const char* name) const;

  std::string mDirectory;
  RegistryTree mTree;
  bool mLoaded = false;
  Identity mIdentity;
  // The version of the store last reported.
  Identity mReported;
  // The store could not be read: it is left as it is, and the errno why.
  bool mUnreadable = false;
  int mReadError = 0;
  // The tree as it stood before the change under way, for a change undone.
  RegistryTree mBeforeChange;
  // See UnsavedError; the reason last said on standard error.
  int mUnsavedError = 0;
  int mReportedUnsavedError = 0;
  // The bytes of a damaged store, copied aside before it is replaced.
  std::vector<uint8_t> mDamagedBytes;
  // The store is longer than any the program writes: unread, it is given
  // the damaged store's name before it is replaced, or not replaced.
  bool mTooLong = false;
};

}  // namespace vpl::platform
