#pragma once

// At the first start in a catalogue folder, offers a desktop launcher and marks the folder
// with the file ado.dll, so that the offer is made once. Where the marker cannot be written
// the user's settings remember the answer, and an AppError says so after the offer.
void offerDesktopLauncher();
