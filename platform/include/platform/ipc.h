#pragma once
// Named kernel objects shared between processes: mutexes, events and shared
// memory, with Win32 naming, lifetime and result codes.
//
// Names are UTF-8 and prefixed with the environment variable
// KYR_IPC_NAMESPACE (read at each create and open) so that separate runs,
// such as parallel tests, never meet. An object lives while at least one
// handle to it is open in a live process; once every handle is closed or
// its process has died, the name is free again.

#include "platform/ipc_codes.h"
#include "platform/named_event.h"
#include "platform/named_mutex.h"
#include "platform/shared_memory.h"
