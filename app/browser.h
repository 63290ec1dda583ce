#pragma once

#include <QString>
#include <functional>

// The one place where the program hands an address to a browser outside itself.
namespace browser {

// True for an http or https address: only those are ever handed to a browser.
bool isWebAddress(const QString &address);

// The system web browser (the stand-in for Internet Explorer): started detached with the
// address as its one argument, never through a shell. Anything but a web address is ignored.
void openInSystemBrowser(const QString &address);
// The desktop's default browser.
void openInDefaultBrowser(const QString &address);

// Tests replace what opening does; the function gets the kind ("system" or "default")
// and the address. An empty function restores the real browsers.
using Opener = std::function<void(const QString &kind, const QString &address)>;
void setOpener(Opener opener);

} // namespace browser
