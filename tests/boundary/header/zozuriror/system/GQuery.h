// A public header that names a platform type: refused.
#pragma once

struct GQuery {
  HANDLE process;
};
