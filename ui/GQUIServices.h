// The services of the layers below the UI toolkit that it needs: the settings layer's and the user-message
// layer's (GUserMessageServices.h). A program that uses this layer calls GAddUIServices once before its
// first GInitializeFramework (a second call does nothing more).
#pragma once

void GAddUIServices();
