// The export's texts: the errors the export and its host part report, and the title they are shown under.
// A code is also the string ID that string files translate it under, so it keeps its number for good. The
// list has the form of ZZ_FRAMEWORK_ERRORS (core/errors/GFrameworkErrors.h): X(name, code, English text),
// in ascending order. Some codes are only registered, for translations that carry them. Besides the errors,
// the list holds the texts of the menu item and of the export's title (kText...).
#pragma once

#include <cstdint>

#include "core/errors/GFrameworkErrors.h"
#include "core/text/GString.h"

#define ZZ_SAVEAS_ERRORS(X) \
  X(kErrorCantAcquirePlugin, 30060000, "Can't acquire plug-in") \
  X(kErrorNoCurrentDocument, 30060001, "No current document") \
  X(kErrorExportAsProvenaPDF, 30060002, "Export as Provena PDF error") \
  X(kErrorCantLaunchZozuriror, 30060003, \
    "Unable to automatically launch Zozuriror. Launch the Zozuriror manually and try again.") \
  X(kErrorNoPDFSetting, 30060004, "Unable to retrieve PDF setting: %1") \
  X(kErrorPlugin, 30060005, "Plug-in Error: %1") \
  X(kErrorPDFExportCommandNotFound, 30060006, "PDF Export command not found") \
  X(kErrorCantExecutePDFExport, 30060007, "Unable to execute PDF Export command") \
  X(kErrorNoPDFExportPreferences, 30060008, "Unable to retrieve PDF Export preferences") \
  X(kErrorCantReadJobOptions, 30060009, \
    "Unable to read job options. Reselect the job options setting under the Printer tab and recreate the " \
    "Zozuriror again.") \
  X(kErrorNoSystemFileData, 30060010, "Unable to retrieve system file data") \
  X(kErrorFontMissing, 30060011, "Font is Missing! Correct the following font and try again:") \
  X(kErrorFontsMissing, 30060012, "Fonts are Missing! Correct the following fonts and try again:") \
  X(kErrorCantRetrieveFonts, 30060013, "Can't retrieve all fonts used in the document.") \
  X(kErrorExportToZozuriror, 30060014, "Export to Zozuriror error") \
  X(kErrorCreatePackageNotFound, 30060015, "Create Package command not found") \
  X(kErrorCantExecuteCreatePackage, 30060016, "Unable to execute Create Package command") \
  X(kErrorCreatePackageReportNotFound, 30060017, "Create Package Report command not found") \
  X(kErrorCantExecuteCreatePackageReport, 30060018, "Unable to execute Create Package Report command") \
  X(kErrorCantSaveDocument, 30060019, "Unable to save current document. Save the document and try again.") \
  X(kErrorInvalidDocument, 30060020, "Invalid document.") \
  X(kErrorCantOpenDocument, 30060021, "Unable to open document.") \
  X(kErrorInvalidBook, 30060022, "Book is either empty or invalid.") \
  X(kErrorNoCurrentBook, 30060023, "No current book.") \
  X(kErrorJobWaiting, 30060024, \
    "The job for %1 is waiting for the Zozuriror application, which did not answer. Check that the Zozuriror " \
    "application is running and not busy; it takes the job when it answers.") \
  X(kTextExportMenuItem, 30060025, "Export to Zozuriror...") \
  X(kTextExportTitle, 30060026, "Export to Zozuriror") \
  X(kErrorPublishAgain, 30060027, \
    "Its package cannot be read. Publish the Zozuriror again from the Zozuriror application, then export " \
    "again.") \
  X(kErrorCantExtractPDFSetting, 30060028, "The PDF setting of %1 cannot be extracted into the temporary folder: %2") \
  X(kErrorCantInstallPDFSetting, 30060029, "The PDF setting of %1 cannot be placed in the host's PDF settings: %2") \
  X(kErrorPageRangeBeyondDocument, 30060030, \
    "The document has no pages %1. Choose pages the document holds, or All, and export again.") \
  X(kErrorCantWritePDF, 30060031, "The PDF %1 cannot be written: %2") \
  X(kErrorHostDidNotWritePDF, 30060032, \
    "The host did not write the PDF %1. Check that the disk has room and the folder can be written to, then " \
    "export again.") \
  X(kTextExportNotAvailable, 30060033, "Export to Zozuriror is not available") \
  X(kErrorStartupFailed, 30060034, \
    "The plug-in could not start: %1 Correct this, then quit Illustrator and start it again.") \
  X(kErrorCantOpenLinkObjects, 30060035, \
    "The kernel objects %1 and %2, through which the plug-in reaches the Zozuriror application, cannot be " \
    "opened: %3")

enum GSaveAsError : int32_t { ZZ_SAVEAS_ERRORS(ZZ_ERROR_ENUMERATOR) };

// Registers the texts ("enUS", WinAnsi); texts already there (from string files) are kept. The plug-in's
// start-up calls it.
void RegisterSaveAsErrorTexts();

// The text of the ID in the current language; its built-in English text while the string tables have none.
GString GetSaveAsText(GSaveAsError id);
