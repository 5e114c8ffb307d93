#include "usermessage/GUserMessage.h"

#include "core/memory/GCountedModule.h"

namespace {

// The presenter registry; used on the thread of the user interface.
struct PresenterRegistry {
  GServiceInstance<GUserMessage> presenter;
  bool isDefault = true;
};

PresenterRegistry& Registry() {
  static PresenterRegistry* const registry = new PresenterRegistry;  // outlives every static user
  return *registry;
}

}  // namespace

GUserAnswer GUserMessage::ConfirmAlt(const GString&, const GString&) { return GUserAnswer::kNotAccepted; }

void GUserMessage::Inform(const GString&, const GString&) {}

void GUserMessage::ReportError(const GString&, const GString&) {}

GUserAnswer GUserMessage::Confirm(const GString&, const GString&) { return GUserAnswer::kNotAccepted; }

GUserAnswer GUserMessage::AskYesNo(const GString&, const GString&) { return GUserAnswer::kNotAccepted; }

bool GUserMessage::PathListRequestA(const GString&, const GString&, GArray<GPathName>& list) {
  list.RemoveAll();
  return true;
}

bool GUserMessage::PathListRequestB(const GString&, const GString&, GArray<GPathName>& list) {
  list.RemoveAll();
  return true;
}

GUserAnswer GUserMessage::ChooseFileToOpen(const GString&, const GString&, GPathName&) {
  return GUserAnswer::kNotAccepted;
}

GUserAnswer GUserMessage::ChooseFileOfTypes(const GString&, const GArray<int32_t>&, GPathName&) {
  return GUserAnswer::kNotAccepted;
}

bool GUserMessage::FlagRequest() { return false; }

bool GUserMessage::ChooseFileToSave(const GString&, const GString&, const GString&, GPathName&) { return false; }

GUserAnswer GUserMessage::InformOnce(const GString&, const GString&, bool&, bool) { return GUserAnswer::kAccepted; }

bool GUserMessage::AskPassword(const GString&, const GString&, GBuffer& out) {
  out.SetSize(0);
  return false;
}

bool GUserMessage::AskNewPassword(const GString&, const GString&, GString& out) {
  out.Clear();
  return false;
}

GUserMessage* GetUserMessage() {
  PresenterRegistry& registry = Registry();
  if (!registry.presenter.IsLive()) registry.presenter.Replace(new GUserMessage);
  return registry.presenter.Get();
}

void SetUserMessage(GUserMessage* presenter) {
  PresenterRegistry& registry = Registry();
  registry.presenter.Replace(presenter);
  registry.isDefault = presenter == nullptr;
}

bool IsDefaultUserMessage() { return Registry().isDefault; }
