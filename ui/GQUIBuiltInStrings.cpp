#include "ui/GQUIBuiltInStrings.h"

#include <iterator>

#include "core/messages/GStringTables.h"

namespace {

constexpr GStringTableEntry kUIStrings[] = {
    {1, "Framework DEBUG Alert\n\n%1\n\n"},
    {11, "OK"},
    {12, "Cancel"},
    {13, "Caution"},
    {14, "Warning"},
    {15, "Yes"},
    {16, "No"},
    {17, "Apply"},
    {18, "of"},
    {19, "%"},
    {20, "Browse..."},
    {21, "Yes to All"},
    {kDontShowAgainStringID, "Don't show this message again"},
    {kAllFilesStringID, "All Files"},
    {kSupportedFilesStringID, "Supported Files"},
    {2100, "Actions"},
    {2421, "Select \"%1\""},
    {2422, "untitled folder"},
    {2423, "Accept all types"},
    {2430, "Select Fork From %1"},
    {2431, "No usable data forks were found for the selected file"},
    {kPasswordStringID, "Password"},
    {kConfirmPasswordStringID, "Confirm Password"},
    {kWrongConfirmStringID, "Wrong confirm"},
    {kPasswordsDoNotMatchStringID, "Passwords do not match"},
    // colour components
    {11010000, "Cyan"},
    {11010001, "Magenta"},
    {11010002, "Yellow"},
    {11010003, "Black"},
    {11010004, "Red"},
    {11010005, "Green"},
    {11010006, "Blue"},
    {11010010, "C:"},
    {11010011, "M:"},
    {11010012, "Y:"},
    {11010013, "K:"},
    {11010015, "Gray"},
    {11010016, "RGB"},
    {11010017, "CMYK"},
    {11010018, "G:"},
    {11010019, "R:"},
    {11010020, "B:"},
    {11010021, "Hue"},
    {11010022, "deg"},
    {11010023, "Saturation"},
    {11010024, "Brightness"},
    {11010025, "L"},
    {11010026, "a"},
    {11010027, "b"},
    // page ranges and boxes
    {11010030, "Current page"},
    {11010031, "User selection"},
    {11010032, "Pages"},
    {11010033, "Complete document"},
    {11010034, "pages from current page"},
    {11010035, "(eg: 1-10,15,20-)"},
    {11010036, "Odd pages only"},
    {11010037, "Even pages only"},
    {11010038, "All pages"},
    {11010039,
     "Add pages or intervals (e.g. 1-10,15,20-).\nAdd R to count from the back (e.g. R3-R1 for the last 3 pages)."},
    {11010040, "Page Box:"},
    {11010041, "Media Box"},
    {11010042, "Crop Box"},
    {11010043, "Trim Box"},
    {11010044, "Bleed Box"},
    {11010045, "Art Box"},
    // hover help
    {11010050, "Show Help"},
    {11010051, "Hide Help"},
    // positions and sizes
    {11010070, "Anchor Point"},
    {11010071, "W:"},
    {11010072, "H:"},
    // variables
    {11010103, "Select Variable:"},
    {11010104, "Settings:"},
    {11010105, "Lower Left"},
    {11010106, "Size"},
    {11010107, "Upper Right"},
    {11010108, "X:"},
    {11010109, "Y:"},
    {11010114, "Total digits:"},
    {11010115, "Increment/Decrement page numbers with"},
    {11010116, "Use Variable"},
    {11010117, "Insert"},
    {11010119, "Present value:"},
    // list editing
    {11010140, "Add ->"},
    {11010141, "<- Remove"},
    {11010142, "<- Swap ->"},
    {11010143, "Move Up"},
    {11010144, "Move Down"},
};

static_assert(std::size(kUIStrings) == 87, "the toolkit's table has 87 entries");

}  // namespace

void RegisterUIStrings() {
  RegisterStrings("enUS", "WinAnsiEncoding", kUIStrings, static_cast<int32_t>(std::size(kUIStrings)));
}
