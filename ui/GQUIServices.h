// The UI layer's part of the framework start-up: the user-message handler is created at the end of every
// first start-up and deleted at the beginning of every last shut-down. A program that uses this layer calls
// GAddUIServices once before its first GInitializeFramework; it adds the settings layer's services too (a
// second call does nothing more).
#pragma once

void GAddUIServices();
