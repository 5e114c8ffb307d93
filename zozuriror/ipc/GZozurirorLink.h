// The Zozuriror link's module: its counted start and stop, which bring up the framework, the IPC identifiers
// and the process's IPC manager, and the manager itself.
#pragma once

class GPPIPCManager;
class GString;

// Counted. The first start starts the framework and the IPC identifiers, creates the manager and registers
// the module's built-in English texts; the last stop deletes the manager (which flushes what it still
// queues), then stops the identifiers and the framework. A failure of the first start raises and leaves the
// module stopped.
void StartZozurirorLink();
void StopZozurirorLink();

// The process's manager; null outside a started link.
GPPIPCManager* GetIPCManager();

// The names of the kernel objects that the first start opens for the session's directory of receivers, with
// their namespaces, as the system is given them: the directory's lock (the mutex, e.g.
// "Global\TalShLGIPC_PP") and its section. Needs the IPC identifiers.
void GetLinkDirectoryObjectNames(GString& lock, GString& section);
