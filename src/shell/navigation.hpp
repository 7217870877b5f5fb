#pragma once

namespace vestrio {

struct Application;

// The main view never leaves our scheme: a link to another address, and any new window, goes to
// the opener's open_url (under its address rules) instead.
void installer_navigation(Application& application);

}  // namespace vestrio
