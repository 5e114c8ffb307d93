// The Zozuriror link layer's part of the framework start-up: the process information and the system
// information services, which start first with the platform's services and stop last. A program that uses
// them calls GAddPlatformInfoServices once before its first GInitializeFramework (a second call does
// nothing).
#pragma once

void GAddPlatformInfoServices();
