// The modifier keys held as the system's keyboard state, for tests that press them with simulated key
// events: Qt's windows platform asks the system for that state (GetKeyState), which a simulated event does
// not reach; the offscreen platform takes it from the events themselves. The thread's state is the one asked.
#pragma once

#include <gtest/gtest.h>

#include <Qt>

#ifdef _WIN32
#include <windows.h>
#endif

inline void HoldModifiersOnTheSystemsKeyboard(Qt::KeyboardModifiers held) {
#ifdef _WIN32
  BYTE keys[256];
  ASSERT_TRUE(GetKeyboardState(keys)) << GetLastError();
  keys[VK_MENU] = (held & Qt::AltModifier) ? 0x80 : 0;  // the high bit: the key is down
  keys[VK_SHIFT] = (held & Qt::ShiftModifier) ? 0x80 : 0;
  keys[VK_CONTROL] = (held & Qt::ControlModifier) ? 0x80 : 0;
  ASSERT_TRUE(SetKeyboardState(keys)) << GetLastError();
#else
  (void)held;
#endif
}
