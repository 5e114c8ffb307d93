// GStreamLink: a decorator stream's link to the stream under it. The link either borrows the stream (the
// caller keeps it alive for as long as the decorator is used) or owns it and destroys it with the decorator.
// Clones of decorators always own their cloned source.
#pragma once

#include <memory>
#include <utility>

template <typename Stream>
class GStreamLink {
 public:
  explicit GStreamLink(Stream& borrowed) : fStream(&borrowed) {}
  // The stream must not be null.
  explicit GStreamLink(std::unique_ptr<Stream> owned) : fOwned(std::move(owned)), fStream(fOwned.get()) {}

  Stream& operator*() const { return *fStream; }
  Stream* operator->() const { return fStream; }

 private:
  std::unique_ptr<Stream> fOwned;  // null when borrowed
  Stream* fStream;
};
