// The PDF the host's save-as event writes: the document's pages chosen by the page range, with trim, bleed
// and media boxes, simple printer's marks, and a document information dictionary that records what the
// host was asked for.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/host/HostState.h"

class QPDF;

// The bleed on each side of the trim box, in points.
struct HostBleed {
  double fTop = 0;
  double fBottom = 0;
  double fLeft = 0;
  double fRight = 0;
};

// What one save makes of the document's pages.
struct HostPdfLayout {
  std::vector<int> fPages;  // counted from 1, in the order they are written; a page may come twice
  bool fDocumentBleed = false;  // the document's own bleed instead of fBleed
  HostBleed fBleed;
  bool fTrimMarks = false;
  bool fRegistrationMarks = false;
  bool fColorBars = false;
  bool fPageInfo = false;
  double fMarkOffset = 0;  // between the trim box and the marks
  std::string fDocumentName;  // what the page information shows
  std::vector<std::pair<std::string, std::string>> fInformation;  // document information: key (no "/"), text
};

// HostPdfDocument: the pages of the current document. A document file that is a PDF gives its own pages
// (the trim box, else the media box, and the bleed box around it as the document's bleed); any other file,
// and an untitled document, gives the blank pages of its page model.
class HostPdfDocument {
 public:
  explicit HostPdfDocument(const HostDocument& document);
  ~HostPdfDocument();
  HostPdfDocument(const HostPdfDocument&) = delete;
  HostPdfDocument& operator=(const HostPdfDocument&) = delete;

  int PageCount() const;
  // Writes the pages of the layout into a new PDF at path; false with the reason when that fails.
  bool Write(const HostPdfLayout& layout, const std::string& path, HostWrittenPdf* written,
             std::string* error) const;

 private:
  const HostDocument& fDocument;
  std::unique_ptr<QPDF> fSource;  // null for a document that is no PDF
};
