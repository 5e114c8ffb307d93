// A fixture for the plug-in entry linked into the test: the host stand-in drives it, so the plug-in's own
// state (its preferences, its presenter, the Qt application, the framework's start count) can be read
// after each message. Each test has a fresh temporary home (TempHome), in which the plug-in keeps its
// preferences folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "apps/host/StandInHost.h"
#include "illustrator/GAICSPlugin.h"
#include "tests/support/TempHome.h"

class LinkedPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fHost.UsePluginEntry(&DispatchPluginMessage);
    fHost.OpenDocument(ZZ_SAMPLE_DOCUMENT);
  }

  // The paths of the plug-in's preferences folder (special folder 36) and file.
  std::string PrefsFolder() const {
    return fHome.Root() + "/config/Talvaro Prefs Folder/Farsend_RI2024_64_Illustrator";
  }
  std::string PrefsFile() const { return PrefsFolder() + "/FarsendPlugins.pref"; }
  // The path of the Zozuriror registry that the application stand-in publishes into.
  std::string RegistryFile() const {
    return fHome.Root() + "/config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs";
  }
  // A path of the system in the framework's internal notation (on the POSIX mapping drive Z: is the root).
  static std::string Internal(const std::string& path) { return InternalPathText(path); }

  // The text of a file written in UTF-16 little-endian with a byte-order mark, for files whose text is
  // ASCII: every second byte is dropped.
  static std::string ReadAsciiUtf16File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    return text;
  }

  TempHome fHome;  // first: the plug-in's files go into it, and it goes last
  StandInHost fHost;
};
