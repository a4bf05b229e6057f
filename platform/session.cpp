// The one session of the process (see session.h).
#include "platform/session.h"

namespace kit::detail {

Session& CurrentSession() {
  static Session session;
  return session;
}

}  // namespace kit::detail
