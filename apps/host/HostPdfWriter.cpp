#include "apps/host/HostPdfWriter.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>

namespace {

// The room a mark takes beyond its offset from the trim box.
constexpr double kMarkLength = 18;
constexpr char kInfoFontName[] = "/ZZHostInfoFont";

using Rectangle = QPDFObjectHandle::Rectangle;

HostPageBox ToBox(const Rectangle& rectangle) { return {rectangle.llx, rectangle.lly, rectangle.urx, rectangle.ury}; }

Rectangle ToRectangle(const HostPageBox& box) { return {box.fLeft, box.fBottom, box.fRight, box.fTop}; }

HostPageBox Grow(const HostPageBox& box, const HostBleed& by) {
  return {box.fLeft - by.fLeft, box.fBottom - by.fBottom, box.fRight + by.fRight, box.fTop + by.fTop};
}

// The bleed that the bleed box leaves around the trim box; a bleed box inside the trim box leaves none.
HostBleed BleedBetween(const HostPageBox& trim, const HostPageBox& bleed) {
  return {std::max(0.0, bleed.fTop - trim.fTop), std::max(0.0, trim.fBottom - bleed.fBottom),
          std::max(0.0, trim.fLeft - bleed.fLeft), std::max(0.0, bleed.fRight - trim.fRight)};
}

std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Line(double x1, double y1, double x2, double y2) {
  return Number(x1) + " " + Number(y1) + " m " + Number(x2) + " " + Number(y2) + " l S\n";
}

// The drawing of the marks the layout asks for around the trim box of a page.
std::string DrawMarks(const HostPdfLayout& layout, const HostPageBox& trim, const std::string& pageInfo) {
  const double near = layout.fMarkOffset;
  const double far = near + kMarkLength;
  std::string drawing = "0.25 w 0 0 0 1 K\n";
  if (layout.fTrimMarks) {
    for (const double y : {trim.fBottom, trim.fTop}) {
      drawing += Line(trim.fLeft - far, y, trim.fLeft - near, y) + Line(trim.fRight + near, y, trim.fRight + far, y);
    }
    for (const double x : {trim.fLeft, trim.fRight}) {
      drawing += Line(x, trim.fBottom - far, x, trim.fBottom - near) + Line(x, trim.fTop + near, x, trim.fTop + far);
    }
  }
  if (layout.fRegistrationMarks) {
    const double middleX = (trim.fLeft + trim.fRight) / 2;
    const double middleY = (trim.fBottom + trim.fTop) / 2;
    const double centre = near + kMarkLength / 2;
    const double half = kMarkLength / 4;
    for (const auto& [x, y] : {std::pair{middleX, trim.fBottom - centre}, std::pair{middleX, trim.fTop + centre},
                               std::pair{trim.fLeft - centre, middleY}, std::pair{trim.fRight + centre, middleY}}) {
      drawing += Line(x - half, y, x + half, y) + Line(x, y - half, x, y + half);
      drawing += Number(x - half / 2) + " " + Number(y - half / 2) + " " + Number(half) + " " + Number(half) + " re S\n";
    }
  }
  if (layout.fColorBars) {
    const char* const colours[] = {"1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 1", "1 1 0 0", "0 1 1 0"};
    const double size = kMarkLength / 2;
    double x = trim.fLeft;
    for (const char* colour : colours) {
      drawing += std::string(colour) + " k " + Number(x) + " " + Number(trim.fTop + near) + " " + Number(size) +
                 " " + Number(size) + " re f\n";
      x += size;
    }
  }
  if (layout.fPageInfo) {
    drawing += "BT 0 0 0 1 k " + std::string(kInfoFontName) + " 6 Tf " + Number(trim.fLeft) + " " +
               Number(trim.fBottom - far) + " Td " + QPDFObjectHandle::newString(pageInfo).unparse() + " Tj ET\n";
  }
  return drawing;
}

bool HasMarks(const HostPdfLayout& layout) {
  return layout.fTrimMarks || layout.fRegistrationMarks || layout.fColorBars || layout.fPageInfo;
}

// The font of the page information, added to the page's own resources.
void AddInfoFont(QPDF& pdf, QPDFPageObjectHelper& page) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
  }
  QPDFObjectHandle fonts = resources.getKey("/Font");
  if (!fonts.isDictionary()) {
    fonts = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
  }
  fonts.replaceKey(kInfoFontName,
                   pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont "
                                                                  "/Helvetica /Encoding /WinAnsiEncoding >>")));
}

}  // namespace

HostPdfDocument::HostPdfDocument(const HostDocument& document) : fDocument(document) {
  if (document.fPath.empty()) return;
  auto source = std::make_unique<QPDF>();
  source->setSuppressWarnings(true);
  try {
    source->processFile(document.fPath.c_str());
    if (!QPDFPageDocumentHelper(*source).getAllPages().empty()) fSource = std::move(source);
  } catch (const std::exception&) {
    // Not a PDF: the document has the pages of its model.
  }
}

HostPdfDocument::~HostPdfDocument() = default;

int HostPdfDocument::PageCount() const {
  if (!fSource) return fDocument.fPages.fPageCount;
  return static_cast<int>(QPDFPageDocumentHelper(*fSource).getAllPages().size());
}

bool HostPdfDocument::Write(const HostPdfLayout& layout, const std::string& path, HostWrittenPdf* written,
                            std::string* error) const {
  try {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    std::vector<QPDFPageObjectHelper> sourcePages;
    if (fSource) sourcePages = QPDFPageDocumentHelper(*fSource).getAllPages();
    *written = HostWrittenPdf{path, 0, {}, {}, {}};

    for (const int number : layout.fPages) {
      HostPageBox trim;
      HostBleed documentBleed;
      if (fSource) {
        // A page named twice is written twice: its second copy is a page object of its own.
        QPDFPageObjectHelper source = sourcePages.at(static_cast<size_t>(number - 1));
        trim = ToBox(source.getTrimBox().getArrayAsRectangle());
        documentBleed = BleedBetween(trim, ToBox(source.getBleedBox().getArrayAsRectangle()));
        pages.addPage(source.shallowCopyPage(), false);
      } else {
        const HostPageModel& model = fDocument.fPages;
        trim = {0, 0, model.fWidth, model.fHeight};
        documentBleed = {model.fBleed, model.fBleed, model.fBleed, model.fBleed};
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(ToRectangle(trim)));
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0.9 g 0 0 " + Number(model.fWidth) + " " +
                                                                           Number(model.fHeight) + " re f\n"));
        pages.addPage(QPDFPageObjectHelper(page), false);
      }
      QPDFPageObjectHelper page = pages.getAllPages().back();
      const HostPageBox bleed = Grow(trim, layout.fDocumentBleed ? documentBleed : layout.fBleed);
      HostPageBox media = bleed;
      if (HasMarks(layout)) {
        const double room = layout.fMarkOffset + kMarkLength;
        media = {std::min(bleed.fLeft, trim.fLeft - room), std::min(bleed.fBottom, trim.fBottom - room),
                 std::max(bleed.fRight, trim.fRight + room), std::max(bleed.fTop, trim.fTop + room)};
        if (layout.fPageInfo) AddInfoFont(pdf, page);
        // The page's own drawing keeps its graphics state to itself; the marks come after it.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        const std::string info = layout.fDocumentName + "  page " + std::to_string(number);
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "Q\n" + DrawMarks(layout, trim, info)), false);
      }
      QPDFObjectHandle pageObject = page.getObjectHandle();
      pageObject.removeKey("/CropBox");
      pageObject.removeKey("/ArtBox");
      pageObject.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(ToRectangle(media)));
      pageObject.replaceKey("/BleedBox", QPDFObjectHandle::newFromRectangle(ToRectangle(bleed)));
      pageObject.replaceKey("/TrimBox", QPDFObjectHandle::newFromRectangle(ToRectangle(trim)));
      if (written->fPageCount++ == 0) {
        written->fTrimBox = trim;
        written->fBleedBox = bleed;
        written->fMediaBox = media;
      }
    }

    QPDFObjectHandle information = QPDFObjectHandle::newDictionary();
    information.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("host-standin"));
    for (const auto& [key, text] : layout.fInformation) {
      information.replaceKey("/" + key, QPDFObjectHandle::newUnicodeString(text));
    }
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(information));
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
    return true;
  } catch (const std::exception& failure) {
    std::remove(path.c_str());  // no half-written file
    *error = failure.what();
    return false;
  }
}
