#include "core/files/GPathName.h"
#include "tests/support/ExceptionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/GException.h"
#include "tests/support/FrameworkFixture.h"

namespace {

std::string Text(const GString& text) { return Utf8Of(text); }
std::string Text(const GPathName& path) { return Text(path.GetPathString()); }

// A path stored exactly as written (no normalisation), for names that normalisation would change.
GPathName Raw(const char* text) {
  GPathName path;
  path.AssignPathString(text);
  return path;
}


using GPathNameTest = FrameworkTest;

TEST_F(GPathNameTest, NormalisationRemovesPointsAndTrailingSpacesAndPoints) {
  const struct {
    const char* input;
    const char* normalised;
  } cases[] = {
      {"C:/a/./b/../c/", "C:/a/c"},
      {"a/../../b", "../b"},
      {"//srv/share/x/..", "//srv/share"},
      {"C:/dir. /file ", "C:/dir/file"},
      {"C:/a/.../b", "C:/b"},  // three points become "..", which then removes "a"
      {"C:/a/. ./b", "C:/a/b"},
      {"C:/a/..", "C:/"},
      {"C:/", "C:/"},
      {"C:/..", "C:/.."},
      {"/x/./y/", "/x/y"},
      {"a//b", "a//b"},        // empty components stay
      {"a//../b", "a//../b"},  // ".." after an empty component stays
      {"a/b/../..", ""},
      {"C:/Mixed/CASE", "C:/Mixed/CASE"},
      {"C:\\not\\separators", "C:\\not\\separators"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(GPathName(c.input)), c.normalised) << c.input;
    GPathName set;
    set.SetPathString(c.input);
    EXPECT_EQ(Text(set), c.normalised) << c.input;
    EXPECT_EQ(Text(GPathName().CreateFromText(c.input)), c.normalised) << c.input;
  }
  EXPECT_EQ(Text(Raw("C:/a/./b/")), "C:/a/./b/");
}

TEST_F(GPathNameTest, AbsolutePathsHaveADriveANetworkRootOrAVolume) {
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:", true},    {"x:", true},        {"C:/dir", true}, {"//srv/x", true}, {"Volume:", true},
      {"/dir", false}, {"dir/file", false}, {"a", false},     {"", false},       {"../x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GPathName(c.path).IsAbsolute(), c.absolute) << c.path;
    EXPECT_EQ(GPathName(c.path).IsRelative(), !c.absolute) << c.path;
  }
}

TEST_F(GPathNameTest, NamesAndExtensions) {
  const struct {
    GPathName path;
    const char* name;
    const char* extension;
    const char* withoutExtension;
  } cases[] = {
      {"C:/x/report.txt", "report.txt", "txt", "report"},
      {"C:/x/archive.tar.gz", "archive.tar.gz", "gz", "archive.tar"},
      {"C:/x/.profile", ".profile", "", ".profile"},
      {Raw("C:/x/file."), "file.", "", "file"},
      {"C:/x/noext", "noext", "", "noext"},
      {"relative", "relative", "", "relative"},
      {"C:/", "", "", ""},
      {"//srv", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    const std::string label = Text(c.path);
    EXPECT_EQ(Text(c.path.GetName()), c.name) << label;
    EXPECT_EQ(Text(c.path.GetExtension()), c.extension) << label;
    EXPECT_EQ(Text(c.path.GetNameWithoutExtension()), c.withoutExtension) << label;
  }
}

TEST_F(GPathNameTest, SetExtensionAddsOrReplacesTheExtension) {
  for (GPathName path : {GPathName("C:/x/report"), GPathName("C:/x/report.txt"), Raw("C:/x/report.")}) {
    path.SetExtension("pdf");
    EXPECT_EQ(Text(path), "C:/x/report.pdf");
  }
  GPathName hidden("C:/x/.profile");
  hidden.SetExtension("bak");
  EXPECT_EQ(Text(hidden), "C:/x/.profile.bak");
}

TEST_F(GPathNameTest, SetNameReplacesTheNameOrAddsOne) {
  const struct {
    const char* path;
    const char* result;
  } cases[] = {{"C:/x/a.txt", "C:/x/b.pdf"}, {"C:/", "C:/b.pdf"}, {"", "b.pdf"}, {"//srv", "//srv/b.pdf"}};
  for (const auto& c : cases) {
    GPathName path(c.path);
    path.SetName("b.pdf");
    EXPECT_EQ(Text(path), c.result) << c.path;
  }
}

TEST_F(GPathNameTest, ParentKeepsTheRootSeparator) {
  const struct {
    const char* path;
    const char* parent;
  } cases[] = {
      {"C:/file", "C:/"},        {"C:/dir/file", "C:/dir"}, {"/file", "/"}, {"file", ""},     {"a/b", "a"},
      {"//srv/share", "//srv/"}, {"//srv", "//srv"},        {"C:/", "C:/"}, {"C:file", "C:"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(GPathName(c.path).GetParent()), c.parent) << c.path;
}

TEST_F(GPathNameTest, DepthCountsComponentsAfterTheRoot) {
  EXPECT_EQ(GPathName("C:/").GetDepth(), 0);
  EXPECT_EQ(GPathName("C:/a/b").GetDepth(), 2);
  EXPECT_EQ(GPathName("//srv/share/x").GetDepth(), 2);
  EXPECT_EQ(GPathName("a").GetDepth(), 1);
  EXPECT_EQ(GPathName().GetDepth(), 0);
}

TEST_F(GPathNameTest, JoiningAddsOneSeparatorAndNormalises) {
  const struct {
    const char* folder;
    const char* relative;
    const char* joined;
  } cases[] = {
      {"C:/a/", "b", "C:/a/b"}, {"C:/", "b", "C:/b"}, {"C:/a", "../b", "C:/b"},
      {"", "b/c", "b/c"},       {"C:/a", "", "C:/a"}, {"/", "x", "/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(GPathName(GPathName(c.folder), GPathName(c.relative))), c.joined) << c.folder;
    GPathName path(c.folder);
    path += GPathName(c.relative);
    EXPECT_EQ(Text(path), c.joined) << c.folder;
  }
  GPathName folder("C:/a");
  EXPECT_EQ(ErrorCodeOf([&] { GPathName(folder, GPathName("C:/b")); }), kErrorPathNotRelative);
  EXPECT_EQ(ErrorCodeOf([&] { folder.Append(GPathName("//srv/x")); }), kErrorPathNotRelative);
  EXPECT_EQ(Text(folder), "C:/a");
}

TEST_F(GPathNameTest, MakeRelativeToWalksUpFromTheBase) {
  const struct {
    const char* path;
    const char* base;
    const char* relative;
  } cases[] = {
      {"C:/a/b/c", "C:/a/x/y", "../../b/c"},
      {"c:/A/b", "C:/a", "b"},
      {"C:/a", "C:/", "a"},
      {"C:/a", "C:/a", ""},
      {"C:/a", "C:/a/b/c", "../.."},
      {"//srv/share/x", "//SRV/share/y", "../x"},
  };
  for (const auto& c : cases) {
    const GPathName relative = GPathName(c.path).MakeRelativeTo(GPathName(c.base));
    EXPECT_EQ(Text(relative), c.relative) << c.path << " against " << c.base;
  }
  EXPECT_EQ(ErrorCodeOf([] { GPathName("C:/a/b/c").MakeRelativeTo(GPathName("D:/a")); }),
            kErrorDifferentVolumes);
  EXPECT_EQ(ErrorCodeOf([] { GPathName("a/b").MakeRelativeTo(GPathName("C:/a")); }), kErrorPathNotAbsolute);
  EXPECT_EQ(ErrorCodeOf([] { GPathName("C:/a").MakeRelativeTo(GPathName("a")); }), kErrorPathNotAbsolute);
}

TEST_F(GPathNameTest, ComparisonAndContainmentIgnoreLetterCase) {
  EXPECT_TRUE(GPathName("C:/Temp/File") == GPathName("c:/temp/file"));
  EXPECT_FALSE(GPathName("C:/Temp/File") != GPathName("c:/TEMP/FILE"));
  EXPECT_TRUE(GPathName("C:/Temp/File") != GPathName("C:/Temp/File2"));
  EXPECT_TRUE(GPathName() == GPathName(""));

  EXPECT_TRUE(GPathName("C:/a/b").IsInside(GPathName("c:/A")));
  EXPECT_TRUE(GPathName("C:/a").IsInside(GPathName("C:/a")));
  EXPECT_TRUE(GPathName("C:/a").IsInside(GPathName("C:/")));
  EXPECT_FALSE(GPathName("C:/ab").IsInside(GPathName("C:/a")));
  EXPECT_FALSE(GPathName("C:/a").IsInside(GPathName("C:/a/b")));
}

TEST_F(GPathNameTest, PlatformTextUsesBackslashesAndTheLongPrefixFrom247Units) {
  EXPECT_EQ(Text(GPathName("C:/a/b").GetPlatformText()), "C:\\a\\b");
  EXPECT_EQ(Text(GPathName("C:/a/b").GetLongPlatformText()), "C:\\a\\b");

  const std::string tail(294, 'a');
  EXPECT_EQ(Text(GPathName(("C:/" + tail).c_str()).GetLongPlatformText()), "\\\\?\\C:\\" + tail);
  const std::string network = "//srv/share/" + std::string(288, 'n');
  EXPECT_EQ(Text(GPathName(network.c_str()).GetLongPlatformText()),
            "\\\\?\\UNC\\srv\\share\\" + std::string(288, 'n'));

  // 246 and 247 units: just below and at the limit.
  EXPECT_EQ(Text(GPathName(("C:/" + std::string(243, 'b')).c_str()).GetLongPlatformText()).substr(0, 3),
            "C:\\");
  EXPECT_EQ(Text(GPathName(("C:/" + std::string(244, 'b')).c_str()).GetLongPlatformText()).substr(0, 6),
            "\\\\?\\C:");
}

TEST_F(GPathNameTest, PlatformTextIsReadBackWithOrWithoutTheLongPrefix) {
  const struct {
    const char* platform;
    const char* internal;
  } cases[] = {
      {"\\\\?\\UNC\\srv\\x", "//srv/x"},
      {"\\\\?\\C:\\dir\\file", "C:/dir/file"},
      {"\\\\srv\\share\\x", "//srv/share/x"},
      {"C:\\dir\\.\\file\\", "C:/dir/file"},
  };
  for (const auto& c : cases) {
    GPathName path;
    path.SetPlatformText(c.platform);
    EXPECT_EQ(Text(path), c.internal) << c.platform;
  }
  for (const std::string& text : {"C:/" + std::string(300, 'l'), "//srv/share/" + std::string(300, 'l')}) {
    const GPathName original(text.c_str());
    GPathName back;
    back.SetPlatformText(original.GetLongPlatformText());
    EXPECT_EQ(Text(back), text);
  }
}

TEST_F(GPathNameTest, MountAndColonNotationsBecomeInternalText) {
  const GPathName converter;
  EXPECT_EQ(Text(converter.FromMountText("/Volumes/Disk/dir/file")), "Disk:/dir/file");
  EXPECT_EQ(Text(converter.FromMountText("/Volumes/Disk")), "Disk:");
  EXPECT_EQ(Text(converter.FromMountText("/usr/lib")), "/usr/lib");
  EXPECT_EQ(Text(converter.FromColonText("Disk:dir::file")), "Disk:/dir/../file");
  EXPECT_EQ(Text(GPathName(converter.FromColonText("Disk:dir::file"))), "Disk:/file");
  EXPECT_EQ(Text(converter.FromColonText(":dir:file")), "dir/file");
  EXPECT_EQ(Text(converter.FromColonText("Disk:")), "Disk:");
  EXPECT_EQ(Text(converter.FromColonText("plain")), "plain");

  GString out;
  converter.ExportText("C:/x", out);
  EXPECT_EQ(Text(out), "C:/x");
  converter.ImportText("C:/y", out);
  EXPECT_EQ(Text(out), "C:/y");
}

}  // namespace
