// A test fixture that runs each test inside a started framework, so every test sees freshly set-up string
// tables with the built-in English texts; and helpers to read texts as UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/messages/GStringTables.h"
#include "core/text/GString.h"
#include "tests/support/FrameworkFixture.h"

class StringTablesTest : public FrameworkTest {
 protected:
  void TearDown() override {
    SetStringFileLoader(nullptr);
    FrameworkTest::TearDown();
  }
};

inline std::string Utf8(const GString& text) { return text.GetUTF8().GetCString(); }
