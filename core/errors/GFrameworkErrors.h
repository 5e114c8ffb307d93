// The framework's error codes: one list of every code with its name and its built-in English text. An error
// code is also the string ID of its message (GException.h), and string files translate the messages under
// these numbers, so a code keeps its number for good.
//
// ZZ_FRAMEWORK_ERRORS(X) is an X-macro: it calls X(name, code, English text) once for each code, in
// ascending order. Below it makes the enumerators of GFrameworkError; GFrameworkErrorTexts.cpp makes the
// built-in English table of it, so a code and its text stand on one line and cannot drift apart.
//
// A layer with error codes of its own keeps them in the same form: a header with its list and an enum made
// with ZZ_ERROR_ENUMERATOR, and beside its other built-in texts a GStringTableEntry table made with
// ZZ_ERROR_TEXT_ENTRY, registered at its start.
//
// The enumerators convert to int32_t for the exceptions. Where a code is a string ID, pass it as uint32_t:
// GMessageText::AddArg takes an int32_t as a number to show, not as the ID of a text.
#pragma once

#include <cstdint>

// The address of the maker's support portal, named by the text of kErrorInternal (kDefaultSupportAddress).
#define ZZ_SUPPORT_ADDRESS "https://support.example.com"

#define ZZ_FRAMEWORK_ERRORS(X) \
  /* General framework failures. */ \
  X(kErrorGeneral, 2450, "General Exception") \
  X(kErrorOutOfMemory, 2451, "Out of memory") \
  X(kErrorInvalidDataToDecode, 2452, "Invalid data to decode") \
  X(kErrorUnexpectedEndOfData, 2453, "Unexpected end of data") \
  X(kErrorInvalidDataToEncode, 2454, "Invalid data to encode") \
  X(kErrorIndexOutOfRange, 2455, "Index out of range") \
  X(kErrorInvalidArgument, 2456, "Invalid argument") \
  X(kErrorNotSupported, 2457, "Operation not supported") \
  X(kErrorNotInitialized, 2458, "Object has not been initialized") \
  X(kErrorCanceled, 2459, "Action has been canceled") \
  X(kErrorTextNotConvertible, 2460, "Text could not be converted to the requested encoding") \
  X(kErrorNumberOutOfRange, 2461, "Number out of range") \
  X(kErrorInvalidNumberFormat, 2462, "Invalid number format") \
  X(kErrorConsistencyCheck, 2463, "Internal consistency check failed") \
  X(kErrorTimedOut, 2464, "The operation timed out") \
  /* Files, folders and paths. */ \
  X(kErrorFileSystem, 40000, "File system error") \
  X(kErrorFileNotFound, 40001, "File not found") \
  X(kErrorFolderNotFound, 40002, "Folder not found") \
  X(kErrorIO, 40003, "I/O error") \
  X(kErrorFileAlreadyOpen, 40004, "File is already open") \
  X(kErrorFileNotOpen, 40005, "File is not open") \
  X(kErrorEndOfFile, 40006, "End of file reached") \
  X(kErrorDiskFull, 40007, "Disk is full") \
  X(kErrorDiskWriteProtected, 40008, "Disk is write protected") \
  X(kErrorAccessDenied, 40009, "Access denied") \
  X(kErrorPathNotFound, 40010, "File or directory not found or incomplete path name") \
  X(kErrorTooManyOpenFiles, 40011, "Too many files are open") \
  X(kErrorFileLocked, 40012, "File is locked") \
  X(kErrorFileInUse, 40013, "File is in use") \
  X(kErrorFolderNotEmpty, 40014, "Folder is not empty") \
  X(kErrorAlreadyExists, 40015, \
    "Duplicate file name and version / Destination file already exists / File found instead of folder") \
  X(kErrorVolumeNotFound, 40016, "Volume not found") \
  X(kErrorInvalidParameter, 40017, "Invalid value passed a parameter") \
  X(kErrorInvalidFileName, 40018, "Invalid file name") \
  X(kErrorFileNameTooLong, 40019, "File name is too long") \
  X(kErrorPathTooLong, 40020, "Path name is too long") \
  X(kErrorRead, 40021, "Read error") \
  X(kErrorWrite, 40022, "Write error") \
  X(kErrorSeek, 40023, "Seek error") \
  X(kErrorPositionBeforeStart, 40024, "Position before the start of the file") \
  X(kErrorFileNotCreated, 40025, "File can't be created") \
  X(kErrorFileNotDeleted, 40026, "File can't be deleted") \
  X(kErrorFileNotRenamed, 40027, "File can't be renamed") \
  X(kErrorFileNotMoved, 40028, "File can't be moved") \
  X(kErrorFileNotCopied, 40029, "File can't be copied") \
  X(kErrorFolderNotCreated, 40030, "Folder can't be created") \
  X(kErrorFolderNotDeleted, 40031, "Folder can't be deleted") \
  X(kErrorFolderIntoItself, 40032, "A folder can't be moved into itself") \
  X(kErrorDifferentVolumes, 40033, "Files on different volumes") \
  X(kErrorNetworkPathNotFound, 40034, "Network path not found") \
  X(kErrorNetwork, 40035, "Network error") \
  X(kErrorVolumeNotMounted, 40036, "Volume is not mounted") \
  X(kErrorDeviceNotReady, 40037, "Device is not ready") \
  X(kErrorFileUsedByOtherProcess, 40038, "File is used by another process") \
  X(kErrorFileReadOnly, 40039, "File is read-only") \
  X(kErrorFolderReadOnly, 40040, "Folder is read-only") \
  X(kErrorInvalidFileAttributes, 40041, "Invalid file attributes") \
  X(kErrorInvalidFileDate, 40042, "Invalid file date") \
  X(kErrorInvalidFileType, 40043, "Invalid file type") \
  X(kErrorFileDamaged, 40044, "File is damaged") \
  X(kErrorFileFormatNotSupported, 40045, "File format is not supported") \
  X(kErrorFileVersionNotSupported, 40046, "File version is not supported") \
  X(kErrorFileEmpty, 40047, "File is empty") \
  X(kErrorFileTooLarge, 40048, "File is too large") \
  X(kErrorAliasNotResolved, 40049, "Alias can't be resolved") \
  X(kErrorAliasNotCreated, 40050, "Alias can't be created") \
  X(kErrorAliasOriginalNotFound, 40051, "Original item of the alias not found") \
  X(kErrorUnknown, 40052, "An unknown error has occurred") \
  X(kErrorNotPermitted, 40053, "Operation not permitted") \
  X(kErrorNotEnoughDiskSpace, 40054, "Not enough disk space") \
  X(kErrorInvalidFileHandle, 40055, "Invalid file handle") \
  X(kErrorInvalidStream, 40056, "Invalid stream") \
  X(kErrorStreamNotReadable, 40057, "Stream can't be read") \
  X(kErrorStreamNotWritable, 40058, "Stream can't be written") \
  X(kErrorStreamNotSeekable, 40059, "Stream position can't be changed") \
  X(kErrorStreamPositionOutOfRange, 40060, "Stream position out of range") \
  X(kErrorUnexpectedEndOfStream, 40061, "Unexpected end of stream") \
  X(kErrorFolderNotListed, 40062, "Folder contents can't be listed") \
  X(kErrorUniqueItemNotCreated, 40063, "Unique file or folder can't be created") \
  X(kErrorTemporaryFileNotCreated, 40064, "Temporary file can't be created") \
  X(kErrorSpecialFolderNotFound, 40065, "Special folder not found") \
  X(kErrorPathNotRelative, 40066, "Path is not relative") \
  X(kErrorPathNotAbsolute, 40067, "Path is not absolute") \
  X(kErrorInvalidPath, 40068, "Invalid path") \
  X(kErrorPathHasNoParent, 40069, "Path has no parent folder") \
  X(kErrorPathHasNoName, 40070, "Path has no name") \
  X(kErrorHResult, 40071, "A Win32 Hresult Error has occurred") \
  X(kErrorShell, 40072, "A Win32 Shell Error has occurred") \
  X(kErrorSystem, 40073, "A Win32 System Error has occurred") \
  X(kErrorCOM, 40074, "A Win32 COM Error has occurred") \
  X(kErrorRegistry, 40075, "A Win32 Registry Error has occurred") \
  /* The messages of exception contexts (GExceptionContext.h), thrown by nothing. */ \
  X(kContextCopying, 40076, "Copying %1 to %2") \
  X(kContextMoving, 40077, "Moving %1 to %2") \
  X(kContextRenaming, 40078, "Renaming %1 to %2") \
  X(kContextReplacing, 40079, "Replacing %1 with %2") \
  /* The application. */ \
  X(kErrorApplication, 40090, "Application error") \
  X(kErrorInternal, 40091, "An internal error has occurred. Please report it at " ZZ_SUPPORT_ADDRESS) \
  X(kErrorCouldNotLock, 40092, "Internal error. Could not lock.") \
  X(kErrorCouldNotUnlock, 40093, "Internal error. Could not unlock.") \
  X(kErrorApplicationAlreadyRunning, 40094, "Application is already running") \
  X(kErrorApplicationNotFound, 40100, "Application not found") \
  X(kErrorApplicationNotLaunched, 40101, "Application can't be launched") \
  X(kErrorApplicationNotRunning, 40102, "Application is not running") \
  X(kErrorApplicationNotResponding, 40103, "Application does not respond") \
  X(kErrorApplicationVersionNotSupported, 40104, "Application version is not supported") \
  X(kErrorProcessNotFound, 40105, "Process not found") \
  X(kErrorProcessInformationNotRead, 40106, "Process information can't be read") \
  /* Inter-process messages and shared memory. */ \
  X(kErrorTargetNotListening, 40150, "Target application was not listening") \
  X(kErrorConnectionFailed, 40151, "Connection to the target application failed") \
  X(kErrorMessageNotSent, 40152, "The message could not be sent") \
  X(kErrorMessageTooLarge, 40153, "The message you tried to send was too large") \
  X(kErrorUnknownIPCVersion, 40154, "Unknown IPC version") \
  X(kErrorMessageNotReceived, 40155, "The message could not be received") \
  X(kErrorNoSpaceToWrite, 40160, "Not enough space left for the specified write operation") \
  X(kErrorNoDataToRead, 40161, "Not enough data left to read an object of the specified type") \
  X(kErrorInvalidSharedMemoryName, 40162, \
    "The specified shared memory identifier contains invalid characters") \
  X(kErrorSharedMemoryRead, 40163, "Unknown error while reading from the shared memory") \
  X(kErrorSharedMemoryWrite, 40164, "Unknown error while writing to the shared memory") \
  X(kErrorSharedMemoryNotCreated, 40165, "The shared memory could not be created") \
  X(kErrorSharedMemoryNotOpened, 40166, "The shared memory could not be opened") \
  X(kErrorSharedMemoryNotMapped, 40167, "The shared memory could not be mapped") \
  X(kErrorSharedMemorySizeMismatch, 40168, \
    "The specified shared memory was already created with another file size") \
  X(kErrorSharedMemoryNotOpen, 40169, "The shared memory is not open") \
  X(kErrorSharedMemoryNameTooLong, 40170, "The specified shared memory identifier is too long") \
  X(kErrorSharedMemoryInvalidData, 40171, "The shared memory contains invalid data") \
  /* Mutexes. */ \
  X(kErrorMutexNotCreated, 40200, "Could not create the mutex") \
  X(kErrorMutexNotOpened, 40201, "Could not open the mutex") \
  X(kErrorMutexNotLocked, 40202, "Could not lock the mutex") \
  X(kErrorMutexNotUnlocked, 40203, "Could not unlock the mutex") \
  X(kErrorMutexAbandoned, 40204, "The mutex was abandoned by its owner") \
  X(kErrorMutexTimeout, 40205, "Timeout while waiting for the mutex") \
  X(kErrorInvalidMutexName, 40206, "The specified mutex identifier contains invalid characters") \
  X(kErrorMutexNotOwned, 40207, "The mutex is not owned by the calling thread") \
  /* Threads. */ \
  X(kErrorThreadNotCreated, 40250, "Could not create the thread") \
  X(kErrorThreadNotStarted, 40251, "Could not start the thread") \
  X(kErrorThreadNotStopped, 40252, "Could not stop the thread") \
  X(kErrorThreadTimeout, 40253, "Timeout while waiting for the thread") \
  X(kErrorThreadFailed, 40254, "The thread ended with an error") \
  X(kErrorThreadAlreadyRunning, 40255, "The thread is already running") \
  X(kErrorThreadNotRunning, 40256, "The thread is not running") \
  /* Libraries. */ \
  X(kErrorLibraryLoadFailed, 40270, "Could not load the library") \
  X(kErrorLibraryNotFound, 40275, "The library was not found") \
  X(kErrorLibraryFunctionNotFound, 40276, "A function of the library was not found") \
  X(kErrorLibraryVersionNotSupported, 40277, "The library version is not supported") \
  X(kErrorLibraryInitializeFailed, 40278, "Could not initialize the library") \
  X(kErrorLibraryUnloadFailed, 40279, "Could not unload the library") \
  X(kErrorLibraryAlreadyLoaded, 40280, "The library is already loaded") \
  X(kErrorLibraryNotLoaded, 40281, "The library is not loaded")

// An enumerator of a list: name = code.
#define ZZ_ERROR_ENUMERATOR(name, code, text) name = code,
// An entry of a built-in string table (GStringTableEntry): the code and its text.
#define ZZ_ERROR_TEXT_ENTRY(name, code, text) {code, text},

enum GFrameworkError : int32_t { ZZ_FRAMEWORK_ERRORS(ZZ_ERROR_ENUMERATOR) };
