// The last step of writing a plain file durably: the folder's entries (a
// rename or a new name in it) made as lasting as the file's bytes.
#pragma once

#include <string>

namespace kit::detail {

// True when the folder's entries are on disk (in the browser: in the page's
// persistent storage). A file system that cannot flush folders keeps them
// as safe as it can, which counts as done.
bool FlushFolder(const std::string& folder);

}  // namespace kit::detail
