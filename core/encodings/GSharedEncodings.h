// The process's shared encodings, the glyph tables and the platform-encoding factory, and the framework
// start-up and shut-down steps that create and release them.
//
// Start-up calls, in this order: GStartPlatformEncodings (platform services), GBuildUnicodeTables,
// GCreateSharedEncodings. Shut-down calls GFreeUnicodeTables, GReleaseSharedEncodings and finally
// GStopPlatformEncodings. The encodings and the glyph tables are made once per process and kept to its end: a
// later start-up gives the same ones again. Every getter answers null outside that span. Strings hold counted
// references, so an encoding outlives every string that uses it even after its shared reference is released.
#pragma once

class GEncoding;
class PWinPlatformEncodingFactory;

// Creates the platform-encoding factory. Answers true: the platform layer always offers code pages.
bool GStartPlatformEncodings();
// Deletes the factory, which releases the platform encodings it created.
void GStopPlatformEncodings();

// Builds and frees the glyph tables of the Unicode encoding (GGlyphTables.h).
void GBuildUnicodeTables();
void GFreeUnicodeTables();

// Creates the ASCII encoding, installs it as the default encoding, then creates the Mac Roman, PDFDoc,
// Unicode, MacExpert, Standard, UTF-8 and WinAnsi encodings, the first time; later calls share the same ones
// again. Needs the glyph tables.
void GCreateSharedEncodings();
// Releases the shared references in the order WinAnsi, UTF-8, Unicode, Standard, PDFDoc, Mac Roman,
// MacExpert, then the default encoding and the ASCII encoding.
void GReleaseSharedEncodings();

GEncoding* GetASCIIEncoding();
GEncoding* GetUTF8Encoding();
GEncoding* GetUnicodeEncoding();
GEncoding* GetWinAnsiEncoding();
GEncoding* GetMacRomanEncoding();
GEncoding* GetPDFDocEncoding();
GEncoding* GetStandardEncoding();
GEncoding* GetMacExpertEncoding();

// The encoding of new strings made from C text and numbers; the ASCII encoding after start-up. The default
// holds its own counted reference; SetDefaultEncoding(nullptr) releases it.
GEncoding* GetDefaultEncoding();
void SetDefaultEncoding(GEncoding* encoding);

// The process's platform-encoding factory.
PWinPlatformEncodingFactory* GetPlatformEncodingFactory();
