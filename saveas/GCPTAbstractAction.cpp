#include "saveas/GCPTAbstractAction.h"

GCPTAbstractAction::GCPTAbstractAction(const GString& menuText, const GString& title)
    : fMenuText(menuText), fTitle(title) {}

GCPTAbstractAction::~GCPTAbstractAction() = default;
