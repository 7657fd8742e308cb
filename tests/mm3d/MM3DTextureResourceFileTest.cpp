/*
 * Checks the texture resource file against hand-built bytes from TextureFileBytes. The writer must
 * reproduce those bytes in both byte orders, and the reader must decode sizes, flags, palette
 * counts and names from either order. A wrong extension version and a cut-short extension must
 * each make Open fail with its own error code. The setters are checked on a file made by Create,
 * and before any file exists.
 */
#include "mm3d/MM3DTextureResourceFile.h"

#include "tests/mm3d/TextureTestSupport.h"
#include "tests/support/ResourceFileTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace resource_fixtures;
using namespace texture_fixtures;

class MM3DTextureResourceFileTest : public ResourceFileTest {};

// One true-colour texture with alpha and two paletted ones, of 16 and 256 entries, as the reading
// test expects; the 16 x 8 one has unequal sides.
std::vector<Texture> SampleTextures() {
  return {MakeTexture("Bricks", 32, 32, true, 0, true, 10),
          MakeTexture("grass", 8, 8, false, 16, false, 20),
          MakeTexture("Sky", 16, 8, false, 256, true, 30)};
}

TEST_F(MM3DTextureResourceFileTest, WriterMatchesTheLayoutByteForByteInEitherOrder) {
  const std::vector<Texture> textures = SampleTextures();
  // Native order is compared with the little-endian layout and swapped order with the big-endian
  // layout, so the test holds on either kind of host.
  for (bool big : {false, true}) {
    const std::string name = Name(big ? "written-big" : "written");
    WriteTextures(name, 4, textures, big ? kUUSwappedByteOrder : kUUNativeByteOrder);
    const std::vector<uint8_t> written = ReadBytes(name);
    const std::vector<uint8_t> expected = TextureFileBytes(big, 4, textures);
    ASSERT_EQ(written.size(), expected.size()) << big;
    // All but the checksum, which the hand-made bytes leave 0.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 20),
              std::vector<uint8_t>(expected.begin(), expected.begin() + 20))
        << big;
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 24, written.end()),
              std::vector<uint8_t>(expected.begin() + 24, expected.end()))
        << big;
    // The byte comparison skips bytes 20..23, so reopening the written file is the only check here
    // that covers them.
    MM3DTextureResourceFile file;
    EXPECT_TRUE(file.Open(TempDirectory(), name.c_str(), true, true)) << big;
  }
}

TEST_F(MM3DTextureResourceFileTest, BothByteOrdersReadTheSameTextures) {
  const std::vector<Texture> textures = SampleTextures();
  for (bool big : {false, true}) {
    const std::string name = Name(big ? "big" : "little");
    WriteBytes(name, TextureFileBytes(big, 4, textures));
    MM3DTextureResourceFile file;
    ASSERT_TRUE(file.Open(TempDirectory(), name.c_str(), true, false)) << big;
    ASSERT_EQ(file.GetSubfileCount(), 3);
    // Flags 0x4B: true colour with alpha, 32 x 32, 4096 bytes of texels.
    EXPECT_TRUE(file.IsTrueColor(0));
    EXPECT_TRUE(file.HasAlpha(0));
    EXPECT_EQ(file.GetSize(0), (UUPoint{32, 32}));
    EXPECT_EQ(file.GetPaletteCount(0), 0);
    // 32 x 32 texels at 4 bytes each gives 4096.
    EXPECT_EQ(file.GetSubfileSize(0), 4096);
    // Flags 0x00, palette byte 15: 8 x 8 with 16 entries, 64 + 64 bytes.
    EXPECT_FALSE(file.IsTrueColor(1));
    EXPECT_FALSE(file.HasAlpha(1));
    EXPECT_EQ(file.GetSize(1), (UUPoint{8, 8}));
    EXPECT_EQ(file.GetPaletteCount(1), 16);
    EXPECT_EQ(file.GetSubfileSize(1), 128);
    // For a paletted texture the texel data size equals the whole subfile size.
    EXPECT_EQ(file.GetTexelDataSize(1), 128);
    EXPECT_EQ(file.GetSize(2), (UUPoint{16, 8}));
    EXPECT_EQ(file.GetPaletteCount(2), 256);
    EXPECT_STREQ(file.GetSubfileName(2), "Sky");
    EXPECT_EQ(file.GetSize(3), (UUPoint{}));  // outside the table
  }
}

// A true-colour texture reports 0 entries, and a paletted texture given 1 reports exactly 1, so 0
// and 1 stay distinct.
TEST_F(MM3DTextureResourceFileTest, PaletteByteZeroMeansNoneOnlyForTrueColour) {
  std::vector<Texture> textures = {MakeTexture("a", 8, 8, true), MakeTexture("b", 8, 8, false, 1)};
  const std::string name = Name("zero");
  WriteBytes(name, TextureFileBytes(false, 1, textures));
  MM3DTextureResourceFile file;
  ASSERT_TRUE(file.Open(TempDirectory(), name.c_str(), true, false));
  EXPECT_EQ(file.GetPaletteCount(0), 0);
  EXPECT_EQ(file.GetPaletteCount(1), 1);
}

TEST_F(MM3DTextureResourceFileTest, AnotherExtensionVersionFailsToOpen) {
  const std::string name = Name("version");
  // The trailing 2 makes the bytes carry an extension version other than the default one.
  WriteBytes(name, TextureFileBytes(false, 1, SampleTextures(), 2));
  MM3DTextureResourceFile file;
  EXPECT_FALSE(file.Open(TempDirectory(), name.c_str(), true, false));
  EXPECT_EQ(AFGetErrorCode(), MME_TEXTURE_RESOURCE_FILE_BAD_VERSION_NUMBER);
  // The numeric value of the error code is pinned as well as its name.
  EXPECT_EQ(static_cast<int32_t>(MME_TEXTURE_RESOURCE_FILE_BAD_VERSION_NUMBER), 39);
}

TEST_F(MM3DTextureResourceFileTest, ATruncatedExtensionIsAReadError) {
  const std::string name = Name("short");
  std::vector<uint8_t> bytes = TextureFileBytes(false, 1, {MakeTexture("a", 8, 8, true)});
  bytes.resize(42 + 40 + 3);  // the version and the flags byte only
  WriteBytes(name, bytes);
  MM3DTextureResourceFile file;
  EXPECT_FALSE(file.Open(TempDirectory(), name.c_str(), true, false));
  EXPECT_EQ(AFGetErrorCode(), MME_TEXTURE_RESOURCE_FILE_BAD_READ);
}

TEST_F(MM3DTextureResourceFileTest, SettersRoundSidesDownAndNeedAnOpenFile) {
  const std::string name = Name("setters");
  MM3DTextureResourceFile file;
  // With no file created or opened, the setter fails without raising an error of its own.
  EXPECT_FALSE(file.SetSize(0, 64, 64));
  EXPECT_EQ(AFGetErrorCode(), AFE_FAILURE_WITHOUT_ERROR);
  // Clears that code so that it cannot leak into later checks.
  AFClearError();
  ASSERT_TRUE(file.Create(TempDirectory(), name.c_str(), UUFileOptions(), 1, 1));
  // A side of 100 is rounded down to 64, while 64 stays as it is.
  ASSERT_TRUE(file.SetSize(0, 100, 64));
  EXPECT_EQ(file.GetSize(0), (UUPoint{64, 64}));
  ASSERT_TRUE(file.SetFormat(0, false, 4));
  EXPECT_EQ(file.GetPaletteCount(0), 4);
  // Switching to true colour drops the palette count to 0, even though 4 is passed.
  ASSERT_TRUE(file.SetFormat(0, true, 4));
  EXPECT_EQ(file.GetPaletteCount(0), 0);
  // Subfile 1 is rejected, while subfile 0 was accepted above.
  EXPECT_FALSE(file.SetAlpha(1, true));
  EXPECT_TRUE(file.Close(false));
}

}  // namespace
