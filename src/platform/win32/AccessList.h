#pragma once
// The till's access list on an object the security API names by path: the money journals' folder
// (openJournalsFolder), or a registry key, whose list Wine keeps as given where it keeps a
// folder's only as the Unix mode bits.
#include <windows.h>
#include <accctrl.h>

#include <string>

namespace fr::platform {

// As openJournalsFolder (Platform.h), on an object of the given type.
std::u16string openToTillUsers(SE_OBJECT_TYPE type, const std::u16string& name, const std::u16string& group);

}  // namespace fr::platform
