#pragma once
// The NC libraries' exports as the libraries declare them. The engine binds
// the family's library by name at run time and calls each export through a
// pointer of the type the library gives it: a call through a pointer of
// another function type is undefined, even where the arguments agree in
// layout. Only the declarations are used; the engine links neither library.

#include "entries.h"
#include "nclink/nclink32.h"
#include "xnctcp/xnctcp.h"

// The export `name` of the loaded NC library, or null when it has none.
#define ATSIF_NC_ENTRY(name) (::atsif::NcApi<decltype(&::name)>(#name))
