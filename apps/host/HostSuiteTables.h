// The tables of the suites the host stand-in offers, each in the file of its suite (Host*Suite.cpp).
#pragma once

#include "hostinterface/AIHostInterface.h"

extern const HostAccessSuite kAccessSuite;
extern const HostBlocksSuite kBlocksSuite;
extern const HostUnicodeStringSuite kUnicodeStringSuite;
extern const HostMenuSuite kMenuSuite;
extern const HostContextSuite kContextSuite;
extern const HostDocumentSuite kDocumentSuite;
extern const HostActionManagerSuite kActionManagerSuite;
extern const HostFilePathSuite kFilePathSuite;
