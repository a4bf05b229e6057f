// In the browser the save folder lives in the page's memory until the page's
// persistent storage (IndexedDB) holds it: that write is the last step of
// making a folder's entries durable there, after the folder's own flush.
#pragma once

namespace kit::detail {

// Writes the page's save folder to its persistent storage and waits for the
// write to finish, the page running on meanwhile. True when the storage holds
// it. Only the browser build has it (platform/web/page_storage_web.cpp).
bool WriteSavesToPageStorage();

}  // namespace kit::detail
