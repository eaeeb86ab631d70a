#include "platform/posix/FileCalls.h"

namespace fr::platform::calls {

// Every call is made. A test that walks the file layer links its own definition instead.
int FileCallError(TFileCall, const char*, int) { return 0; }

}  // namespace fr::platform::calls
