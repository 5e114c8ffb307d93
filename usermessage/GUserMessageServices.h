// The user-message layer's part of the framework start-up: the user-message handler (GUserMessageHandler.h)
// is created at the end of every first start-up and deleted at the beginning of every last shut-down. A
// program that shows its user messages calls GAddUserMessageServices once before its first
// GInitializeFramework (a second call does nothing).
#pragma once

void GAddUserMessageServices();
