// The framework's built-in English string tables, registered at framework start-up.
#include <cstdint>

#include "core/errors/GFrameworkErrorTexts.h"
#include "core/messages/GStringTables.h"

namespace {

constexpr const char* kEnglish = "enUS";
constexpr const char* kWinAnsi = "WinAnsiEncoding";

// Month names and the date ("%2 %1, %3": month, day, year) and time ("%3:%2:%1") patterns.
constexpr GStringTableEntry kDateTexts[] = {
    {2401, "January"},   {2402, "February"}, {2403, "March"},    {2404, "April"},
    {2405, "May"},       {2406, "June"},     {2407, "July"},     {2408, "August"},
    {2409, "September"}, {2410, "October"},  {2411, "November"}, {2412, "December"},
    {2413, "%2 %1, %3"}, {2414, "%3:%2:%1"},
};

// Measurement unit names: plural from 1300, singular from 1400, abbreviated from 1500, in the order of the
// unit table, with the resolution unit at 1325, 1425 and 1525.
constexpr GStringTableEntry kUnitTexts[] = {
    {1300, "Points"},      {1301, "Picas"},  {1302, "Inches"}, {1303, "Centimeters"},
    {1304, "Millimeters"}, {1305, "Meters"}, {1306, "Feet"},   {1325, "Pixels per inch"},
    {1400, "Point"},       {1401, "Pica"},   {1402, "Inch"},   {1403, "Centimeter"},
    {1404, "Millimeter"},  {1405, "Meter"},  {1406, "Foot"},   {1425, "Pixel per inch"},
    {1500, "pt"},          {1501, "p"},      {1502, "in"},     {1503, "cm"},
    {1504, "mm"},          {1505, "m"},      {1506, "ft"},     {1525, "ppi"},
};

constexpr GStringTableEntry kLanguageNames[] = {
    {921032, "English"},
    {921033, "English"},
};

// Names of document kinds for the file-type registry of the file dialogs: groups of files from 7000, single
// documents from 7200.
constexpr GStringTableEntry kDocumentKindNames[] = {
    {7000, "PDF Files"},              {7001, "PostScript Files"},       {7002, "EPS Files"},
    {7003, "TIFF Files"},             {7004, "JPEG Files"},             {7005, "PNG Files"},
    {7006, "GIF Files"},              {7007, "BMP Files"},              {7008, "Photoshop Files"},
    {7009, "Illustrator Files"},      {7010, "InDesign Files"},         {7011, "SVG Files"},
    {7012, "Text Files"},             {7013, "Rich Text Files"},        {7014, "HTML Files"},
    {7015, "XML Files"},              {7016, "CSV Files"},              {7017, "Zip Archives"},
    {7018, "ICC Profiles"},           {7019, "Font Files"},             {7020, "Image Files"},
    {7021, "Vector Files"},           {7022, "Preferences Files"},      {7023, "Log Files"},
    {7024, "String Files"},           {7025, "PDF Presets"},            {7026, "Job Ticket Files"},
    {7027, "Shortcut Files"},         {7028, "Executable Files"},       {7029, "Library Files"},
    {7200, "PDF Document"},           {7201, "PostScript Document"},    {7202, "EPS Document"},
    {7203, "TIFF Image"},             {7204, "JPEG Image"},             {7205, "PNG Image"},
    {7206, "GIF Image"},              {7207, "BMP Image"},              {7208, "Photoshop Document"},
    {7209, "Illustrator Document"},   {7210, "InDesign Document"},      {7211, "SVG Document"},
    {7212, "Text Document"},          {7213, "Rich Text Document"},     {7214, "HTML Document"},
    {7215, "XML Document"},           {7216, "CSV Document"},           {7217, "Zip Archive"},
    {7218, "ICC Profile"},            {7219, "Font File"},              {7220, "TrueType Font"},
    {7221, "OpenType Font"},          {7222, "PostScript Type 1 Font"}, {7223, "Preferences File"},
    {7224, "Log File"},               {7225, "String File"},            {7226, "PDF Preset"},
    {7227, "Job Ticket"},             {7228, "Shortcut"},               {7229, "Application"},
    {7230, "Dynamic Library"},        {7231, "Temporary File"},         {7232, "Lock File"},
    {7233, "Folder"},                 {7234, "Unknown Document"},
};

template <int32_t N>
void RegisterEnglish(const GStringTableEntry (&entries)[N]) {
  RegisterStrings(kEnglish, kWinAnsi, entries, N);
}

}  // namespace

void GRegisterFrameworkStrings() {
  RegisterEnglish(kDateTexts);
  RegisterEnglish(kUnitTexts);
  RegisterStrings(kEnglish, kWinAnsi, kFrameworkErrorTexts, kFrameworkErrorTextCount);
  RegisterEnglish(kLanguageNames);
  RegisterEnglish(kDocumentKindNames);
}
