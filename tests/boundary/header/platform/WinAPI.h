// The platform's declarations, as far as the tree needs them.
#pragma once

typedef void* HANDLE;
